#include "viral/refine/phage_model_set_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>

namespace vaskel::viral {

namespace {

void AppendNumbers(std::string& out, const char* key, const double* values, std::size_t count) {
    out += key;
    char buffer[32];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, " %#.6g", values[i]);
        out += buffer;
    }
    out += '\n';
}

// The numbers of a line "key n1 n2 ..." into values; false when the key or the count differs.
bool ReadNumbers(std::istringstream& lines, const char* key, float* values, std::size_t count,
                 std::string& error) {
    std::string line;
    if (!std::getline(lines, line)) {
        error = std::string("the line '") + key + "' is missing";
        return false;
    }
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word != key) {
        error = std::string("expected the line '") + key + "', found '" + line.substr(0, 40) + "'";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!(words >> word)) {
            error = std::string("the line '") + key + "' holds too few numbers";
            return false;
        }
        char* end = nullptr;
        const float v = std::strtof(word.c_str(), &end);
        if (*end != '\0' || !std::isfinite(v)) {
            error = std::string("the line '") + key + "' holds '" + word.substr(0, 40) + "', not a finite number";
            return false;
        }
        values[i] = v;
    }
    if (words >> word) {
        error = std::string("the line '") + key + "' holds too many numbers";
        return false;
    }
    return true;
}

}  // namespace

std::string PhageModelText(const std::string& name, double gc, const PhageModel& model) {
    char head[64];
    std::snprintf(head, sizeof head, " %.6g\n", gc);
    std::string out = "model " + name + head;
    AppendNumbers(out, "coding", model.coding.logRatio.data(), HEXAMER_COUNT);
    AppendNumbers(out, "kinds", model.starts.codon.data(), START_KINDS);
    const MotifModel& motif = model.starts.motif;
    std::vector<double> weights;
    for (const auto& place : MotifRows(motif)) weights.insert(weights.end(), place.begin(), place.end());
    AppendNumbers(out, "motif", weights.data(), weights.size());
    AppendNumbers(out, "places", PlaceChances(motif).data(), MOTIF_PLACES);
    AppendNumbers(out, "share", &motif.share, 1);
    AppendNumbers(out, "bases", motif.background.data(), 4);
    AppendNumbers(out, "lengths", model.geneLengths.data(), GENE_LENGTH_CLASSES);
    AppendNumbers(out, "layout", ShippedLayout(model.rules).data(), LAYOUT_TERMS);
    return out;
}

std::unique_ptr<PhageModelSet> ParsePhageModelSet(const std::string& text, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != PHAGE_MODEL_SET_HEADER) {
        error = std::string("not a phage model set (the first line is not '") + PHAGE_MODEL_SET_HEADER + "')";
        return nullptr;
    }
    auto set = std::make_unique<PhageModelSet>();
    std::vector<ShippedModel> read;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string key, name, extra;
        double gc = -1;
        if (!(words >> key >> name >> gc) || key != "model" || (words >> extra) || !(gc >= 0 && gc <= 1)) {
            error = "expected 'model NAME GC' with a GC of 0 to 1, found '" + line.substr(0, 40) + "'";
            return nullptr;
        }
        ShippedModel m{};
        m.gc = gc;
        std::vector<float> ratios(HEXAMER_COUNT);
        float motif[MOTIF_WIDTH * 4];
        if (!ReadNumbers(lines, "coding", ratios.data(), HEXAMER_COUNT, error) ||
            !ReadNumbers(lines, "kinds", m.kindScore, START_KINDS, error) ||
            !ReadNumbers(lines, "motif", motif, MOTIF_WIDTH * 4, error) ||
            !ReadNumbers(lines, "places", m.placeChance, MOTIF_PLACES, error) ||
            !ReadNumbers(lines, "share", &m.motifShare, 1, error) ||
            !ReadNumbers(lines, "bases", m.background, 4, error) ||
            !ReadNumbers(lines, "lengths", m.geneLengths, GENE_LENGTH_CLASSES, error) ||
            !ReadNumbers(lines, "layout", m.layout, LAYOUT_TERMS, error)) {
            error = "model " + name + ": " + error;
            return nullptr;
        }
        for (int k = 0; k < MOTIF_WIDTH; ++k)
            for (int b = 0; b < 4; ++b) m.motifWeights[k][b] = motif[4 * k + b];
        set->names.push_back(name);
        set->ratios.push_back(std::move(ratios));
        read.push_back(m);
    }
    if (read.empty()) {
        error = "the set holds no model";
        return nullptr;
    }
    // The strings and vectors have their final places now.
    std::vector<std::size_t> order(read.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return read[a].gc < read[b].gc; });
    for (std::size_t i : order) {
        read[i].name = set->names[i].c_str();
        read[i].logRatio = set->ratios[i].data();
        set->models.push_back(read[i]);
    }
    return set;
}

std::unique_ptr<PhageModelSet> ReadPhageModelSet(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the phage model set " + path;
        return nullptr;
    }
    // A set of many models is a few megabytes: a longer file is no set, and
    // is not read whole (a device that never ends).
    constexpr std::size_t LIMIT = std::size_t(64) << 20;
    std::string text(LIMIT + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    if (text.size() > LIMIT) {
        error = path + ": longer than any phage model set";
        return nullptr;
    }
    std::unique_ptr<PhageModelSet> set = ParsePhageModelSet(text, error);
    if (!set) error = path + ": " + error;
    return set;
}

}  // namespace vaskel::viral
