#include "svm.h"
