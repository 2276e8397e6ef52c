#include "viral/refine/phage_start_context.h"

#include "refine/start_model.h"
#include "seq/strands.h"

namespace vaskel::viral {

namespace {

// The strand base at place i of the context of a start at begin, -1 when none.
int PlaceDigit(std::string_view strand, std::size_t begin, int i) {
    const long offset = i < CONTEXT_BEFORE ? long(begin) - CONTEXT_BEFORE + i : long(begin) + 3 + (i - CONTEXT_BEFORE);
    if (offset < 0 || offset >= long(strand.size())) return -1;
    return BaseIndex(strand[std::size_t(offset)]);
}

}  // namespace

void CountStartContext(std::string_view strand, std::size_t begin, double weight,
                       std::array<std::array<double, 4>, CONTEXT_PLACES>& counts) {
    for (int i = 0; i < CONTEXT_PLACES; ++i)
        if (const int d = PlaceDigit(strand, begin, i); d >= 0) counts[i][d] += weight;
}

StartContextModel BuildStartContextModel(const StartContextCounts& counts) {
    StartContextModel model;
    for (int i = 0; i < CONTEXT_PLACES; ++i)
        model.logRatio[i] = BaseLogRatiosTowards(counts.chosen[i], counts.candidate[i], CONTEXT_PSEUDOCOUNT);
    return model;
}

double StartContextScore(const StartContextModel& model, std::string_view strand, std::size_t begin) {
    double score = 0.0;
    for (int i = 0; i < CONTEXT_PLACES; ++i)
        if (const int d = PlaceDigit(strand, begin, i); d >= 0) score += model.logRatio[i][d];
    return score;
}

}  // namespace vaskel::viral
