// Fuzz target: the model file parser on any bytes, given as they are and with
// a right checksum line appended (so that the fuzzer gets past the checksum).
// A text it accepts must write back to a text that reads as the same model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bacterial/default/model_file.h"

using namespace vaskel;
using namespace vaskel::bacterial;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& candidate : {text, WithChecksum(text)}) {
        VaskelModel model;
        if (!ParseModel(candidate, model).empty()) continue;
        const std::string written = ModelText(model);
        VaskelModel again;
        if (!ParseModel(written, again).empty() || ModelText(again) != written) std::abort();
    }
    return 0;
}
