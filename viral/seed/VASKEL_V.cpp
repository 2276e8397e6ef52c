#include "viral/seed/VASKEL_V.h"


CodonSet ViralCodonSet(const RunSettings& settings) {
    return ScanCodons(settings.geneticCode, settings.startType);
}
