#include "scan/overlap.h"

#include <cmath>
#include <cstdint>

namespace vaskel::inline scan {

namespace {

double Score(const GeneRecord& r) { return r.score; }

// Positions are read as signed numbers: earlier stages may move starts without
// re-sorting, and a difference such as R.end - L.start must then stay negative
// instead of wrapping to a huge size.
template <typename Record>
std::int64_t Start(const Record& r) { return static_cast<std::int64_t>(r.start); }

template <typename Record>
std::int64_t End(const Record& r) { return static_cast<std::int64_t>(r.end); }

template <typename Record>
std::int64_t Extent(const Record& r) { return End(r) - Start(r); }

template <typename Record>
void ResetMarks(std::vector<Record>& genes) {
    for (Record& g : genes) g.state = GeneState::Kept;
}

template <typename Record>
std::size_t CountKept(const std::vector<Record>& genes) {
    std::size_t kept = 0;
    for (const Record& g : genes) kept += g.state == GeneState::Kept;
    return kept;
}

// Rules One and Three on an overlapping pair: the larger gene, if large enough, may discard the other.
template <typename Record>
void JudgePair(Record& left, Record& right, const ThresholdType& row) {
    const std::int64_t overlap = End(left) >= End(right) ? Extent(right) : End(left) - Start(right);
    const double extentLeft = static_cast<double>(Extent(left));
    const double extentRight = static_cast<double>(Extent(right));
    if (extentLeft >= row.lengthRatio * extentRight) {
        if (static_cast<double>(overlap) >= row.overlapFraction * extentRight &&
            Score(left) >= Score(right) + row.scoreMargin)
            right.state = GeneState::Discarded;
    } else if (extentRight >= row.lengthRatio * extentLeft) {
        if (static_cast<double>(overlap) >= row.overlapFraction * extentLeft &&
            Score(right) >= Score(left) + row.scoreMargin)
            left.state = GeneState::Discarded;
    }
}

// The pass of rules One and Three; boundRight adds rule Three's maxExtent bound on the right gene.
template <typename Record>
std::size_t MarkPairs(std::vector<Record>& genes, const ThresholdType& row, bool boundRight) {
    for (std::size_t i = 0; i + 1 < genes.size(); ++i) {
        Record& left = genes[i];
        Record& right = genes[i + 1];
        if (left.state != GeneState::Kept || right.state != GeneState::Kept || Start(right) > End(left)) continue;
        if (boundRight && Extent(right) > static_cast<std::int64_t>(row.maxExtent)) continue;
        JudgePair(left, right, row);
    }
    return CountKept(genes);
}

template <typename Record>
std::size_t RunSchedule(std::vector<Record>& genes, std::span<const ThresholdType> table,
                        OverlapSchedule schedule,
                        std::size_t (*pass)(std::vector<Record>&, ThresholdType)) {
    for (const ThresholdType& row : table) {
        ResetMarks(genes);
        std::size_t before = 0;
        do {
            before = genes.size();
            pass(genes, row);
        } while (schedule == OverlapSchedule::RepeatUntilStable && genes.size() < before);
    }
    return genes.size();
}

}  // namespace

template <typename Record>
std::size_t Adjust(std::vector<Record>& genes) {
    std::erase_if(genes, [](const Record& g) { return g.state != GeneState::Kept; });
    return genes.size();
}

template <typename Record>
std::size_t MarkOverlapSignOne(std::vector<Record>& genes, ThresholdType row) {
    return MarkPairs(genes, row, false);
}

template <typename Record>
std::size_t MarkOverlapSignThree(std::vector<Record>& genes, ThresholdType row) {
    return MarkPairs(genes, row, true);
}

template <typename Record>
std::size_t MarkOverlapSignTwo(std::vector<Record>& genes, ThresholdType row) {
    // The middle index stops at count - 3: the last gene is never a right
    // neighbour and the last but one never a middle.
    for (std::size_t i = 1; i + 3 <= genes.size(); ++i) {
        const Record& left = genes[i - 1];
        Record& middle = genes[i];
        const Record& right = genes[i + 1];
        if (left.state != GeneState::Kept || middle.state != GeneState::Kept || right.state != GeneState::Kept ||
            Start(middle) > End(left) || Start(right) > End(middle))
            continue;
        std::int64_t size = 0;     // the neighbours' size
        std::int64_t covered = 0;  // the part of the middle gene they cover
        if (End(left) < Start(right)) {
            size = Extent(left) + Extent(right);
            if (End(right) >= End(middle))
                covered = (End(left) - Start(middle)) + (End(middle) - Start(right));
            else
                covered = (End(left) - Start(middle)) + Extent(right);
        } else {
            size = End(right) - Start(left);
            covered = End(right) >= End(middle) ? Extent(middle) : End(right) - Start(middle);
        }
        const double extentMiddle = static_cast<double>(Extent(middle));
        if (static_cast<double>(size) > row.lengthRatio * extentMiddle &&
            static_cast<double>(covered) >= row.overlapFraction * extentMiddle &&
            Score(left) >= Score(middle) + row.scoreMargin &&
            Score(right) >= Score(middle) + row.scoreMargin)
            middle.state = GeneState::Discarded;
    }
    return CountKept(genes);
}

template <typename Record>
std::size_t OverlapOne(std::vector<Record>& genes, ThresholdType row) {
    MarkOverlapSignOne(genes, row);
    return Adjust(genes);
}

template <typename Record>
std::size_t OverlapTwo(std::vector<Record>& genes, ThresholdType row) {
    MarkOverlapSignTwo(genes, row);
    return Adjust(genes);
}

template <typename Record>
std::size_t OverlapThree(std::vector<Record>& genes, ThresholdType row) {
    MarkOverlapSignThree(genes, row);
    return Adjust(genes);
}

template <typename Record>
std::size_t OverlapDiscardOne(std::vector<Record>& genes, std::span<const ThresholdType> table,
                              OverlapSchedule schedule) {
    return RunSchedule(genes, table, schedule, &OverlapOne<Record>);
}

template <typename Record>
std::size_t OverlapDiscardTwo(std::vector<Record>& genes, std::span<const ThresholdType> table,
                              OverlapSchedule schedule) {
    return RunSchedule(genes, table, schedule, &OverlapTwo<Record>);
}

template <typename Record>
std::size_t OverlapDiscardThree(std::vector<Record>& genes, std::span<const ThresholdType> table,
                                OverlapSchedule schedule) {
    return RunSchedule(genes, table, schedule, &OverlapThree<Record>);
}

#define INSTANTIATE_OVERLAP_RULES(Record)                                                         \
    template std::size_t Adjust(std::vector<Record>&);                                            \
    template std::size_t MarkOverlapSignOne(std::vector<Record>&, ThresholdType);                 \
    template std::size_t MarkOverlapSignTwo(std::vector<Record>&, ThresholdType);                 \
    template std::size_t MarkOverlapSignThree(std::vector<Record>&, ThresholdType);               \
    template std::size_t OverlapOne(std::vector<Record>&, ThresholdType);                         \
    template std::size_t OverlapTwo(std::vector<Record>&, ThresholdType);                         \
    template std::size_t OverlapThree(std::vector<Record>&, ThresholdType);                       \
    template std::size_t OverlapDiscardOne(std::vector<Record>&, std::span<const ThresholdType>,  \
                                           OverlapSchedule);                                      \
    template std::size_t OverlapDiscardTwo(std::vector<Record>&, std::span<const ThresholdType>,  \
                                           OverlapSchedule);                                      \
    template std::size_t OverlapDiscardThree(std::vector<Record>&, std::span<const ThresholdType>, \
                                             OverlapSchedule);
INSTANTIATE_OVERLAP_RULES(GeneRecord)
#undef INSTANTIATE_OVERLAP_RULES

OverlapTables BacterialOverlapTables(double gc) {
    if (gc < 0.51) return {thresOneOverlapA, thresTwoOverlapA, thresThreeOverlapA};
    if (gc < 0.56) return {thresOneOverlapB, thresTwoOverlapB, {}};
    if (gc < 0.61) return {thresOneOverlapC, thresTwoOverlapC, {}};
    if (gc < 0.66) return {thresOneOverlapD, thresTwoOverlapD, {}};
    return {thresOneOverlapE, thresTwoOverlapE, {}};
}

OverlapTables ViralOverlapTables(double gc) {
    if (gc < 0.5) return {thresOneA, thresTwoA, {}};
    if (gc < 0.55) return {thresOneB, thresTwoB, {}};
    if (gc < 0.6) return {thresOneC, thresTwoC, {}};
    if (gc < 0.65) return {thresOneD, thresTwoD, {}};
    if (gc < 0.7) return {thresOneE, thresTwoE, {}};
    return {thresOneF, thresTwoF, {}};
}

std::size_t ResolveOverlapsBacterial(std::vector<GeneRecord>& genes, double gc) {
    const OverlapTables tables = BacterialOverlapTables(gc);
    OverlapDiscardOne(genes, tables.one, OverlapSchedule::OnePassPerRow);
    OverlapDiscardTwo(genes, tables.two, OverlapSchedule::OnePassPerRow);
    return OverlapDiscardThree(genes, tables.three, OverlapSchedule::OnePassPerRow);
}

std::size_t ResolveOverlapsViral(std::vector<GeneRecord>& genes, double gc) {
    const OverlapTables tables = ViralOverlapTables(gc);
    OverlapDiscardOne(genes, tables.one, OverlapSchedule::RepeatUntilStable);
    return OverlapDiscardTwo(genes, tables.two, OverlapSchedule::RepeatUntilStable);
}

std::size_t LengthScoreCut(std::vector<GeneRecord>& genes, double gc) {
    ResetMarks(genes);
    const double constant = gc <= 0.42 ? 105.0 : gc <= 0.56 ? 115.0 : 150.0;
    for (GeneRecord& g : genes) {
        const double length = static_cast<double>(Extent(g) + 1);
        if (g.score - 0.6 * std::exp(-length / constant) < 0) g.state = GeneState::Discarded;
    }
    return Adjust(genes);
}

}  // namespace vaskel::scan
