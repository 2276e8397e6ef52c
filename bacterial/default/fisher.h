// Fisher's linear discriminant of two classes of feature rows, and the linear
// solver it needs. A singular system is the one failure: false, or Agaus's 0.
#pragma once

#include <cstddef>

#include "scan/phase_features.h"

namespace vaskel::bacterial {

// Row widths of the two matrix layouts: the 765 phase features and the 6 start features.
inline constexpr std::size_t FISHER_ROW_WIDTH = XYZ189_VALUES;
inline constexpr std::size_t FISHER_START_ROW_WIDTH = 6;

// Discriminant of class A (scored high) against class B on the first paraNumber
// columns of rows of 765 doubles. Writes paraNumber weights and a constant, of
// unit length together; returns false (coefficient untouched) when it cannot.
bool Fisher(std::size_t nA, std::size_t nB, const double* xA, const double* xB,
            unsigned paraNumber, double* coefficient);

// The same discriminant on rows of 6 doubles.
bool FisherStart(std::size_t nA, std::size_t nB, const double* xA, const double* xB,
                 unsigned paraNumber, double* coefficient);

// Solves the n x n row-major system a y = b by Gaussian elimination with complete
// pivoting, leaving y in b. Returns 1, or 0 when a pivot is zero (or not a number).
// a is destroyed in either case.
int Agaus(double* a, double* b, int n);

}  // namespace vaskel::bacterial
