// Fuzz target: every output format written for fuzzed records and names. The
// bytes are read as a FASTA file (record names of any bytes), the ORFs of both
// strands with open ends serve as genes, and the GFF3, protein and gene FASTA,
// the picture and the sequence files are written to files through the
// programs' own writers. Each is checked as a reader would take it: GFF3 of a
// validator's structure, FASTA whose IDs are the GFF3's, a picture that
// libxml2 parses as well-formed XML.
#include <libxml/parser.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "io/gene_files.h"
#include "io/gene_output.h"
#include "io/input_checks.h"
#include "scan/orf.h"
#include "seq/genetic_code.h"
#include "seq/genome.h"
#include "seq/genome_reader.h"

using namespace vaskel;

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "writers_fuzz: %s: %s\n", what, detail.substr(0, 300).c_str());
    std::abort();
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

bool SeqidChar(unsigned char c) {
    return std::isalnum(c) || std::string_view(".:^*$@!+_?|-%").find(char(c)) != std::string_view::npos;
}

bool Number(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

// A %XX escape is whole wherever a % stands.
bool EscapesWhole(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%' && (i + 2 >= text.size() || !std::isxdigit((unsigned char)text[i + 1]) ||
                               !std::isxdigit((unsigned char)text[i + 2])))
            return false;
    return true;
}

// The structure gt gff3validator asks for; returns the IDs in file order.
std::vector<std::string> CheckGff(const std::string& gff) {
    if (gff.rfind("##gff-version 3\n", 0) != 0) Broken("GFF3 version line", gff);
    if (gff.back() != '\n') Broken("GFF3 last line", gff);
    std::map<std::string, std::uint64_t> regions;
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const std::string& line : Split(gff.substr(0, gff.size() - 1), '\n')) {
        if (line.find('\r') != std::string::npos) Broken("GFF3 carriage return", line);
        if (line.rfind("##sequence-region ", 0) == 0) {
            const std::vector<std::string> w = Split(line, ' ');
            std::uint64_t first = 0, last = 0;
            if (w.size() != 4 || !Number(w[2], first) || !Number(w[3], last) || first != 1 || last < 1)
                Broken("sequence-region", line);
            if (!regions.emplace(w[1], last).second) Broken("sequence-region twice", line);
            continue;
        }
        if (line.rfind("#", 0) == 0) continue;
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() != 9) Broken("GFF3 columns", line);
        for (unsigned char c : f[0])
            if (!SeqidChar(c)) Broken("seqid character", line);
        if (f[0].empty() || !EscapesWhole(f[0]) || !regions.count(f[0])) Broken("seqid", line);
        std::uint64_t first = 0, last = 0;
        if (!Number(f[3], first) || !Number(f[4], last) || first < 1 || first > last || last > regions[f[0]])
            Broken("coordinates", line);
        if (f[2] != "CDS" || (f[6] != "+" && f[6] != "-") || f[7].size() != 1 || f[7][0] < '0' || f[7][0] > '2')
            Broken("type, strand or phase", line);
        char* end = nullptr;
        std::strtod(f[5].c_str(), &end);
        if (f[5].empty() || *end != '\0') Broken("score", line);
        std::string id;
        for (const std::string& attribute : Split(f[8], ';')) {
            const std::size_t eq = attribute.find('=');
            if (eq == 0 || eq == std::string::npos || attribute.find_first_of("=,&", eq + 1) != std::string::npos)
                Broken("attribute", line);
            for (unsigned char c : attribute)
                if (c < 0x20 || c == 0x7f) Broken("attribute control character", line);
            if (!EscapesWhole(attribute)) Broken("attribute escape", line);
            if (attribute.rfind("ID=", 0) == 0) id = attribute.substr(3);
        }
        if (id.empty() || !seen.insert(id).second) Broken("ID missing or twice", line);
        ids.push_back(id);
    }
    return ids;
}

// The text of a GFF3 value, its %XX escapes undone.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// FASTA whose headers begin with the GFF3's IDs, in order, and whose lines hold letters only.
void CheckFasta(const std::string& fasta, const std::vector<std::string>& ids, const char* what) {
    std::size_t k = 0;
    for (const std::string& line : Split(fasta, '\n')) {
        if (line.empty()) continue;
        if (line[0] == '>') {
            if (k >= ids.size() || line.substr(1, line.find(' ') - 1) != Unescaped(ids[k])) Broken(what, line);
            ++k;
            continue;
        }
        for (unsigned char c : line)
            if (!std::isalpha(c)) Broken(what, line);
    }
    if (k != ids.size()) Broken(what, "record count");
}

void CheckXml(const std::string& svg) {
    xmlDocPtr doc = xmlReadMemory(svg.data(), int(svg.size()), "picture.svg", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) Broken("SVG is no well-formed XML", svg);
    xmlFreeDoc(doc);
}

const std::string& Folder() {
    static const std::string folder = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string path = base + "/writers_fuzz." + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // What the programs refuse never reaches a writer: NUL bytes, names beyond their limit, twin names.
    if (!RawTextProblem(text, "the file").empty()) return 0;
    SequenceReading reading = ReadSeq(text, 1000);
    if (reading.sequence.empty() || !ReadingProblem(reading, "the file").empty() ||
        !DuplicateRecordName(reading.records).empty())
        return 0;
    const Genome genome = BuildGenome(std::move(reading), FirstLine(text));
    const GeneticCode& code = BacterialCode();
    const std::vector<Segment> segments = Segments(genome);
    const CodonSet codons = ScanCodons(code);
    std::vector<GeneRecord> genes = OrfRecords(FindOrfsInSegments(genome.watson, 'd', segments, 30, codons, true),
                                               FindOrfsInSegments(genome.crick, 'c', segments, 30, codons, true));
    if (!genes.empty()) QuickSort(genes, 0, long(genes.size()) - 1);
    for (GeneRecord& gene : genes) {
        // Scores of every size and sign, from the bytes.
        gene.score = gene.vz[0] = double(data[gene.start % size]) * std::pow(10.0, double(gene.end % 9)) - 300.0;
    }
    const std::string folder = Folder();
    ExtraOptions options;
    options.gffFile = folder + "/g.gff";
    options.faaFile = folder + "/g.faa";
    options.fnaFile = folder + "/g.fna";
    options.plotFile = folder + "/g.svg";
    const OutputStyle style{"vaskel", ScoreKind::LogOdds, genome.records.front().name, {{"seed ORFs", "1"}},
                            "vaskel g.fa out.txt --gff g.gff"};
    if (!WriteExtraOutputs(genome, genes, style, code, options)) Broken("writing", "the long options' files");
    const std::string result = folder + "/res.txt";
    std::filesystem::remove(folder + "/gene_res.txt");
    std::filesystem::remove(folder + "/protein_res.txt");
    if (!OutGeneSeq(genes, genome, result, GeneFileOwner::VaskelV) ||
        !OutProteinSeq(genes, genome, result, code, GeneFileOwner::VaskelV))
        Broken("writing", "the sequence files");

    const std::vector<std::string> ids = CheckGff(Slurp(options.gffFile));
    if (ids.size() != genes.size()) Broken("GFF3 gene count", std::to_string(ids.size()));
    CheckFasta(Slurp(options.faaFile), ids, "protein FASTA");
    CheckFasta(Slurp(options.fnaFile), ids, "gene FASTA");
    CheckXml(Slurp(options.plotFile));
    const std::string geneFile = Slurp(folder + "/gene_res.txt");
    if (std::size_t(std::count(geneFile.begin(), geneFile.end(), '>')) != genes.size()) Broken("gene file", geneFile);
    for (const char* name : {"/g.gff", "/g.faa", "/g.fna", "/g.svg"})
        if (!std::filesystem::exists(folder + name)) Broken("file missing", name);
    return 0;
}
