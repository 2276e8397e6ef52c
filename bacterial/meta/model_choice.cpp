#include "bacterial/meta/model_choice.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "bacterial/default/strand_scan.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

// Offset of the ORF's first start codon (0 at an open 5' end), or its length when it has none.
std::size_t FirstStart(const GeneRecord& orf, std::string_view seq, const CodonSet& codons) {
    if (orf.open5) return 0;
    for (std::size_t p = 0; p + 3 <= seq.size(); p += 3)
        for (const std::string& start : codons.starts)
            if (start.size() == 3 && seq.compare(p, 3, start) == 0) return p;
    return seq.size();
}

}  // namespace

double PlainGc(const Genome& genome) {
    std::size_t gc = 0, plain = 0;
    for (const char c : genome.letters) {
        gc += c == 'c' || c == 'g';
        plain += c != 'n';
    }
    return plain == 0 ? 0.5 : double(gc) / double(plain);
}

LongOrfCodons CountLongOrfCodons(const Genome& record, const VaskelSettings& settings) {
    LongOrfCodons counts;
    const CodonSet codons = ScanCodons(settings.geneticCode);
    const std::vector<GeneRecord> orfs = ScanBothStrands(record, FIT_MIN_LENGTH, codons, settings.extras.partial, 1).orfs;
    const std::size_t step = std::max<std::size_t>(1, (orfs.size() + MAX_FIT_ORFS - 1) / MAX_FIT_ORFS);
    for (std::size_t i = 0; i < orfs.size(); i += step) {
        const std::string_view whole = GeneSequence(orfs[i], record.watson, record.crick);
        const std::size_t from = FirstStart(orfs[i], whole, codons);
        if (whole.size() - from < FIT_MIN_LENGTH) continue;
        for (std::size_t p = from; p + 3 <= whole.size(); p += 3)
            if (const int c = CodonCode(whole.data() + p); c >= 0) counts.inFrame[c] += 1;
        for (std::size_t p = from + 1; p + 3 <= whole.size(); ++p)
            if ((p - from) % 3 != 0)
                if (const int c = CodonCode(whole.data() + p); c >= 0 && settings.geneticCode.aminoAcid[c] != '*')
                    counts.otherFrames[c] += 1;
    }
    return counts;
}

std::vector<double> CodingFits(const LongOrfCodons& codons, const std::vector<RefineModel>& models) {
    std::vector<double> fits(models.size(), 0.0);
    double total = 0.0;
    for (const double n : codons.inFrame) total += n;
    if (total == 0.0) return fits;
    for (std::size_t m = 0; m < models.size(); ++m) {
        for (int c = 0; c < 64; ++c)
            if (codons.inFrame[c] > 0) fits[m] += codons.inFrame[c] * std::log(models[m].codonUsage[c]);
        fits[m] /= total;
    }
    return fits;
}

std::vector<double> CodingFits(const Genome& record, const std::vector<RefineModel>& models,
                               const VaskelSettings& settings) {
    return CodingFits(CountLongOrfCodons(record, settings), models);
}

std::vector<double> FrameFits(const LongOrfCodons& codons, const std::vector<RefineModel>& models,
                              const GeneticCode& code) {
    std::vector<double> fits = CodingFits(codons, models);
    double otherTotal = 0.0;
    for (const double n : codons.otherFrames) otherTotal += n;
    if (otherTotal == 0.0) return fits;
    for (std::size_t m = 0; m < models.size(); ++m) {
        double stops = 0.0;
        for (int c = 0; c < 64; ++c)
            if (code.aminoAcid[c] == '*') stops += models[m].codonUsage[c];
        double inFit = 0.0, inTotal = 0.0, otherFit = 0.0;
        for (int c = 0; c < 64; ++c) {
            if (code.aminoAcid[c] == '*') continue;
            const double logShare = std::log(models[m].codonUsage[c] / (1 - stops));
            inFit += codons.inFrame[c] * logShare;
            inTotal += codons.inFrame[c];
            otherFit += codons.otherFrames[c] * logShare;
        }
        if (inTotal > 0) fits[m] += inFit / inTotal - otherFit / otherTotal;
    }
    return fits;
}

std::size_t ChooseModel(const std::vector<RefineModel>& models, double gc, const std::vector<double>& fits) {
    if (models.empty()) return 0;
    double nearest = HUGE_VAL;
    for (const RefineModel& m : models) nearest = std::min(nearest, std::abs(m.gc - gc));
    const double reach = std::max(MODEL_GC_REACH, nearest);
    std::size_t best = models.size();
    for (std::size_t m = 0; m < models.size(); ++m) {
        const double distance = std::abs(models[m].gc - gc);
        if (distance > reach) continue;
        if (best == models.size() || fits[m] > fits[best] ||
            (fits[m] == fits[best] && distance < std::abs(models[best].gc - gc)))
            best = m;
    }
    return best;
}


std::vector<ModelShare> StartPartners(const std::vector<RefineModel>& models, double gc, std::vector<double> fits,
                                      std::size_t chosen) {
    std::vector<ModelShare> partners;
    if (chosen >= models.size()) return partners;
    const double best = fits[chosen];
    fits[chosen] = -HUGE_VAL;
    while (partners.size() < START_BLEND_MODELS) {
        const std::size_t next = ChooseModel(models, gc, fits);
        const double gap = fits[next] - best;
        if (next == chosen || !(gap >= -START_BLEND_REACH)) break;
        partners.push_back({next, std::exp(START_BLEND_CODONS * gap)});
        fits[next] = -HUGE_VAL;
    }
    return partners;
}

}  // namespace vaskel::bacterial
