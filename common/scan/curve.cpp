#include "scan/curve.h"

namespace vaskel::inline scan {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

void Vaskel(const char* sequence, int first, int last, int* out, char component, int frame) {
    if (last < first) return;
    const int step = frame > 0 ? 3 : 1;
    const int begin = frame > 0 ? first + frame - 1 : first + frame;
    const char kind = Lower(component);
    int na = 0, nc = 0, ng = 0, nt = 0;
    int slot = 0;
    for (int i = 0; i <= last - first; i += step, ++slot) {
        switch (Lower(sequence[begin + i])) {
            case 'a': ++na; break;
            case 'c': ++nc; break;
            case 'g': ++ng; break;
            case 't': ++nt; break;
            default: break;
        }
        switch (kind) {
            case 'x': out[slot] = na + ng - nc - nt; break;
            case 'y': out[slot] = na + nc - ng - nt; break;
            case 'z': out[slot] = na + nt - ng - nc; break;
            default: break;  // the output position still advances
        }
    }
}

double LineFit(const int* values, int count) {
    if (count < 2) return 0.0;
    // Each term is divided before adding, as the means have always been formed.
    double meanV = 0.0, meanT = 0.0;
    for (int i = 0; i < count; ++i) {
        meanV += double(values[i]) / count;
        meanT += double(i + 1) / count;
    }
    double numerator = 0.0, denominator = 0.0;
    for (int i = 0; i < count; ++i) {
        const double dt = double(i + 1) - meanT;
        numerator += (double(values[i]) - meanV) * dt;
        denominator += dt * dt;
    }
    return numerator / denominator;
}

}  // namespace vaskel::scan
