/*
 * Writes the predicted genes as GFF3, as protein and nucleotide FASTA, and as an SVG picture.
 * AnnotateGenes first turns each gene's genome-wide positions into positions within its record and
 * adds the ID, phase, start type and score; the formatters then build whole documents in memory,
 * and WriteExtraOutputs saves those asked for. Genes and annotations are parallel vectors: entry k
 * of one belongs to entry k of the other.
 */
#include "io/gene_output.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "io/console.h"
#include "io/file_checks.h"
#include "plot/genome_plot.h"
#include "seq/genetic_code.h"
#include "seq/strands.h"

namespace vaskel::inline io {

namespace {

constexpr std::size_t FASTA_LINE_LETTERS = 60;

// The name serves both as a key in the FASTA header and as an attribute key in the GFF, so it
// holds no blanks.
const char* ScoreName(ScoreKind kind) {
    switch (kind) {
        case ScoreKind::ZIndex: return "z_index";
        case ScoreKind::VzScore: return "vz_score";
        case ScoreKind::LogOdds: break;
    }
    return "log_odds";
}

// The start codon of a reverse gene lies at its high end: with end 300 it covers positions 298 to
// 300. AnnotatedProtein compares the result with "Edge", so the two spellings must stay alike.
std::string StartType(const Genome& genome, const GeneRecord& gene) {
    if (gene.open5) return "Edge";
    const std::uint64_t first = gene.strand == 'd' ? gene.start : gene.end - 2;
    std::string codon = OwnBases(genome, first, first + 2, gene.strand);
    for (char& c : codon) c = char(std::toupper(static_cast<unsigned char>(c)));
    return codon;
}

// 130 letters give lines of 60, 60 and 10. A multiple of 60 leaves no empty line behind, and empty
// letters write nothing at all.
void AppendWrapped(std::string& out, const std::string& letters) {
    for (std::size_t i = 0; i < letters.size(); i += FASTA_LINE_LETTERS)
        out.append(letters, i, FASTA_LINE_LETTERS).push_back('\n');
}

// The description after a FASTA ID: record, coordinates, strand, flags and score.
std::string FastaHeader(const Genome& genome, const GeneOutputRecord& a, const OutputStyle& style) {
    return Format(">%s record=%s start=%" PRIu64 " end=%" PRIu64 " strand=%c partial=%s start_type=%s %s=%.4f\n",
                  a.id.c_str(), genome.records[a.record].name.c_str(), a.first, a.last,
                  a.strand, a.partial.c_str(), a.startType.c_str(),
                  ScoreName(style.score), a.score);
}

// Replaces a named file rather than appending to it. Text for standard output gets no "saved in"
// lines. The caller's what must end in its verb, as in "GFF3 of the predicted genes is".
bool WriteOutput(const std::string& name, const std::string& text, const char* what) {
    if (name == "-") {
        const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                        std::fflush(stdout) == 0;
        if (!ok) PrintError("ERROR!!! Can't write to standard output.");
        return ok;
    }
    if (WriteWholeText(name, text, false) != FileWrite::Done) {
        PrintError("ERROR!!! Can't create the file '" + name + "'.");
        return false;
    }
    PrintLine(std::string(what) + " saved in :");
    PrintLine(SavedName(name));
    return true;
}

}  // namespace

// The viral flag changes only the log-odds heading, which then has a blank in place of the
// underscore.
std::string ScoreColumn(ScoreKind kind, bool viral) {
    switch (kind) {
        case ScoreKind::ZIndex: return "Z_Index";
        case ScoreKind::VzScore: return "VZ Score";
        case ScoreKind::LogOdds: break;
    }
    return viral ? "Log Odds" : "Log_Odds";
}

// Gene positions are 1-based across the whole genome, while the record and segment lookups take
// 0-based ones, hence start - 1. Results keep the order of genes, one for each.
std::vector<GeneOutputRecord> AnnotateGenes(const Genome& genome, const std::vector<GeneRecord>& genes,
                                            ScoreKind score) {
    const std::vector<Segment> segments = Segments(genome);
    std::vector<std::size_t> counts(genome.records.size(), 0);
    std::vector<GeneOutputRecord> annotations;
    annotations.reserve(genes.size());
    for (const GeneRecord& gene : genes) {
        GeneOutputRecord a;
        a.record = RecordAt(genome, gene.start - 1);
        const GenomeRecord& record = genome.records[a.record];
        const Segment& segment = SegmentAt(segments, gene.start - 1);
        const bool forward = gene.strand == 'd';
        // Open ends are stored by reading direction but reported by genome side. A reverse gene
        // open only at its 5' end is therefore open on the right, and its partial text is "01".
        const bool leftOpen = forward ? gene.open5 : gene.open3;
        const bool rightOpen = forward ? gene.open3 : gene.open5;
        // An open end is stretched to the edge of its segment, so that the bases of a cut codon
        // are included. segment.begin is 0-based, and segment.end already equals the 1-based last
        // position.
        const std::uint64_t left = leftOpen ? segment.begin + 1 : gene.start;
        const std::uint64_t right = rightOpen ? segment.end : gene.end;
        a.first = left - record.offset;
        // Subtracting the offset keeps positions 1-based: in a record at offset 1000, genome
        // position 1201 becomes 201.
        a.last = right - record.offset;
        a.strand = forward ? '+' : '-';
        // The phase counts the bases gained at the 5' end before the first whole codon. A forward
        // gene starting at 1003 in a segment that begins at 1000 gets left = 1001 and phase 2.
        if (gene.open5) a.phase = int(forward ? gene.start - left : right - gene.end);
        // Numbering runs separately in each record and starts at 1, following the order of genes.
        a.id = record.name + "_" + std::to_string(++counts[a.record]);
        a.partial = std::string(1, leftOpen ? '1' : '0') + (rightOpen ? '1' : '0');
        a.startType = StartType(genome, gene);
        // The VZ score has its own field; Z index and log odds both come from gene.score.
        a.score = score == ScoreKind::VzScore ? gene.vz[0] : gene.score;
        annotations.push_back(std::move(a));
    }
    return annotations;
}

// Adds the record's offset back to reach genome positions. The range is the annotation's,
// stretched ends included, so gene supplies only the strand.
std::string AnnotatedBases(const Genome& genome, const GeneRecord& gene, const GeneOutputRecord& a) {
    const std::uint64_t offset = genome.records[a.record].offset;
    return OwnBases(genome, offset + a.first, offset + a.last, gene.strand);
}

// Expects the bases from AnnotatedBases for the same annotation, because phase counts from their
// first letter. With 11 bases and phase 1, codons start at 1, 4 and 7, and the last base is left
// out.
std::string AnnotatedProtein(const std::string& bases, const GeneOutputRecord& a, const GeneticCode& code) {
    std::string protein;
    for (std::size_t p = std::size_t(a.phase); p + 3 <= bases.size(); p += 3)
        protein += Translate(bases.data() + p, code);
    // Only a final stop is removed; one inside the protein stays visible as '*'.
    if (!protein.empty() && protein.back() == '*') protein.pop_back();
    // A start codon such as GTG or TTG is read as methionine when it begins a protein, whatever
    // the code table gives for it elsewhere. An edge gene has no start codon in view and keeps its
    // translated letter. The second emptiness test matters because a lone '*' has just been
    // removed.
    if (a.startType != "Edge" && !protein.empty()) protein.front() = 'M';
    return protein;
}

// Other bytes become % and two hex digits: "chr 1" turns into "chr%201". As '%' is not among the
// kept characters, it is written as %25 and the text can be decoded unambiguously.
std::string EscapeSeqid(const std::string& text) {
    static const std::string kept = ".:^*$@!+_?|-";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || kept.find(char(c)) != std::string::npos)
            out += char(c);
        else
            out += Format("%%%02X", c);
    }
    return out;
}

std::string EscapeAttribute(const std::string& text) {
    std::string out;
    // The unsigned type keeps bytes above 0x7f from turning negative, which would make them pass
    // the test for control characters.
    for (unsigned char c : text) {
        // The characters ; = & and , structure the attribute column, so they cannot stand for
        // themselves inside a value. Blanks may stay.
        if (c < 0x20 || c == 0x7f || c == ';' || c == '=' || c == '&' || c == ',' || c == '%')
            out += Format("%%%02X", c);
        else
            out += char(c);
    }
    return out;
}

// The command line goes into a comment line and must hold no line end, or its remainder would be
// read as GFF; CommandLineText escapes such characters.
std::string GffDocument(const Genome& genome, const std::vector<GeneOutputRecord>& genes,
                        const OutputStyle& style) {
    std::string out = "##gff-version 3\n";
    // Which program, of which version, wrote the file, and how it was called.
    if (!style.commandLine.empty())
        out += "# " + style.source + " " + VASKEL_VERSION + ", command line: " + style.commandLine + "\n";
    // Records without genes are listed too.
    for (const GenomeRecord& record : genome.records)
        out += Format("##sequence-region %s 1 %" PRIu64 "\n", EscapeSeqid(record.name).c_str(),
                      record.length);
    for (const GeneOutputRecord& a : genes) {
        const std::string& name = genome.records[a.record].name;
        out += Format("%s\t%s\tCDS\t%" PRIu64 "\t%" PRIu64 "\t%.4f\t%c\t", EscapeSeqid(name).c_str(),
                      EscapeSeqid(style.source).c_str(), a.first, a.last, a.score, a.strand);
        out += Format("%d\tID=%s;partial=%s;start_type=%s;%s=%.4f\n", a.phase,
                      EscapeAttribute(a.id).c_str(), a.partial.c_str(), a.startType.c_str(),
                      ScoreName(style.score), a.score);
    }
    return out;
}

// The annotations must come from AnnotateGenes with these same genes in the same order, as they
// are matched by index alone.
std::string ProteinFasta(const Genome& genome, const std::vector<GeneRecord>& genes,
                         const std::vector<GeneOutputRecord>& annotations, const OutputStyle& style,
                         const GeneticCode& code) {
    std::string out;
    for (std::size_t k = 0; k < genes.size(); ++k) {
        const GeneOutputRecord& a = annotations[k];
        out += FastaHeader(genome, a, style);
        AppendWrapped(out, AnnotatedProtein(AnnotatedBases(genome, genes[k], a), a, code));
    }
    return out;
}

std::string GeneFasta(const Genome& genome, const std::vector<GeneRecord>& genes,
                      const std::vector<GeneOutputRecord>& annotations, const OutputStyle& style) {
    std::string out;
    for (std::size_t k = 0; k < genes.size(); ++k) {
        out += FastaHeader(genome, annotations[k], style);
        AppendWrapped(out, AnnotatedBases(genome, genes[k], annotations[k]));
    }
    return out;
}

namespace {

// For a genome name without a slash, rfind gives npos, and npos + 1 wraps to 0, so the title is
// the whole name.
PlotInput PictureOf(const Genome& genome, const std::vector<GeneRecord>& genes,
                    const std::vector<GeneOutputRecord>& annotations, const OutputStyle& style) {
    PlotInput input;
    // The file's own name, without its folder.
    input.title = style.genomeName.substr(style.genomeName.rfind('/') + 1);
    input.sequence = genome.letters;
    for (const GenomeRecord& r : genome.records) input.records.push_back({r.name, r.offset, r.length});
    for (const BaseRun& gap : genome.gaps) input.gaps.push_back({gap.start, gap.length});
    for (std::size_t k = 0; k < genes.size(); ++k) {
        const GeneRecord& g = genes[k];
        // The picture takes the gene's own genome-wide start and end, not the record positions or
        // the stretched ends of the annotation.
        input.genes.push_back({g.start, g.end, g.strand == 'd', annotations[k].score, g.open5, g.open3,
                               annotations[k].startType});
    }
    input.scoreName = style.score == ScoreKind::ZIndex    ? "Z index"
                      : style.score == ScoreKind::VzScore ? "VZ score"
                                                          : "log odds of coding";
    input.extraSummary = style.trainingSummary;
    return input;
}

}  // namespace

// Returns true when nothing was asked for, and false when at least one requested output failed.
bool WriteExtraOutputs(const Genome& genome, const std::vector<GeneRecord>& genes,
                       const OutputStyle& style, const GeneticCode& code, const ExtraOptions& options) {
    if (options.gffFile.empty() && options.faaFile.empty() && options.fnaFile.empty() &&
        options.plotFile.empty())
        return true;
    const std::vector<GeneOutputRecord> annotations = AnnotateGenes(genome, genes, style.score);
    // Each step below calls WriteOutput before it looks at written. With the operands swapped, one
    // failure would keep the remaining outputs from being tried.
    bool written = true;
    if (!options.gffFile.empty())
        written = WriteOutput(options.gffFile, GffDocument(genome, annotations, style),
                              "GFF3 of the predicted genes is") && written;
    if (!options.faaFile.empty())
        written = WriteOutput(options.faaFile, ProteinFasta(genome, genes, annotations, style, code),
                              "Proteins of the predicted genes (FASTA) are") && written;
    if (!options.fnaFile.empty())
        written = WriteOutput(options.fnaFile, GeneFasta(genome, genes, annotations, style),
                              "Sequences of the predicted genes (FASTA) are") && written;
    if (!options.plotFile.empty())
        written = WriteOutput(options.plotFile,
                              RenderGenomeSvg(PictureOf(genome, genes, annotations, style)),
                              "Picture of the genome and its genes (SVG) is") && written;
    return written;
}

}  // namespace vaskel::io
