#include "viral/seed/VASKEL_V.h"

#include "seq/strands.h"

CodonSet ViralCodonSet(const RunSettings& settings) {
    CodonSet codons;
    for (int i = 0; i < settings.startType && i < 3; ++i) codons.starts.emplace_back(startCodon[i]);
    for (int i = 0; i < settings.stopType && i < 3; ++i)
        if (IsStopCodon(stopCodon[i], settings.geneticCode)) codons.stops.emplace_back(stopCodon[i]);
    return codons;
}
