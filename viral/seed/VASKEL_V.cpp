#include "viral/seed/VASKEL_V.h"

namespace vaskel::viral {

CodonSet ViralCodonSet(const RunSettings& settings) {
    return ScanCodons(settings.geneticCode, settings.startType);
}

}  // namespace vaskel::viral
