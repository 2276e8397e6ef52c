// The Vaskel curve walk over a window of bases and the least-squares slope of a
// walk. Cannot fail; the caller sizes out for every base visited.
#pragma once

namespace vaskel::inline scan {

// Writes the cumulative x, y or z disparity (component 'x', 'y', 'z', either
// case) at every base visited between offsets first and last of sequence.
// frame <= 0 visits every base from first + frame; frame > 0 every third base
// from first + frame - 1 (0-based offsets, last included; nothing when last <
// first). Letters other than a, c, g, t add nothing; any other component letter writes nothing.
void Vaskel(const char* sequence, int first, int last, int* out, char component, int frame);

// Least-squares slope of values[i] against i + 1; 0 for fewer than two values.
double LineFit(const int* values, int count);

}  // namespace vaskel::scan
