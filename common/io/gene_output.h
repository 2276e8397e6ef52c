// The outputs that annotation pipelines read, for both programs: GFF3 and
// FASTA files whose IDs match, with coordinates local to each record. The
// builders cannot fail; WriteExtraOutputs returns false after an error line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "seq/gene_place.h"
#include "seq/gene_record.h"
#include "seq/genetic_code.h"
#include "seq/genome.h"
#include "io/run_options.h"

namespace vaskel::inline io {

// The score a gene carries: the default methods' Z index and VZ score, or the
// log odds of coding that --refine gives (GFF3 attribute log_odds=).
enum class ScoreKind { ZIndex, VzScore, LogOdds };

// The score's column name in the programs' tables ("Z_Index", "VZ Score", "Log_Odds" / "Log Odds").
std::string ScoreColumn(ScoreKind kind, bool viral);

// What differs between the two programs' outputs.
struct OutputStyle {
    std::string source;           // GFF3 column 2: the program's name
    ScoreKind score = ScoreKind::ZIndex;
    std::string genomeName;             // the picture's title
    std::vector<std::pair<std::string, std::string>> trainingSummary;  // the picture's header lines
    std::string commandLine;  // the run's command line, for a GFF3 comment ("" for none)
};

// A gene as the output formats write it (GFF3, FASTA, the Python module's
// genes): its place in its record (local to the record; an open end reaches
// to the edge of its segment) and what the formats name and say of it.
struct GeneOutputRecord : GenePlace {
    std::size_t record = 0;     // index into the genome's records
    int phase = 0;              // bases before the first whole codon (a 5'-open gene)
    std::string id;             // <record name>_<n>, n counting the genes of the record
    std::string partial;        // "00" .. "11": left and right ends open, along the record
    std::string startType;      // ATG, GTG, TTG (any start codon, upper case) or Edge
    double score = 0.0;         // the program's own score
};

// The annotations of the genes, in their order (1-based, inclusive, local to each record).
std::vector<GeneOutputRecord> AnnotateGenes(const Genome& genome, const std::vector<GeneRecord>& genes,
                                            ScoreKind score);

// The genome's own bases of an annotated gene, 5' to 3', open ends included.
std::string AnnotatedBases(const Genome& genome, const GeneRecord& gene, const GeneOutputRecord& a);

// The protein of an annotated gene: M first when it has its own start, X for
// a codon with an unknown base, no final stop.
std::string AnnotatedProtein(const std::string& bases, const GeneOutputRecord& a, const GeneticCode& code);

// The whole GFF3 document: one sequence-region per record, one CDS per gene.
std::string GffDocument(const Genome& genome, const std::vector<GeneOutputRecord>& genes,
                        const OutputStyle& style);

// FASTA of the proteins / of the gene sequences; each header's first word is the GFF3 ID.
std::string ProteinFasta(const Genome& genome, const std::vector<GeneRecord>& genes,
                         const std::vector<GeneOutputRecord>& annotations, const OutputStyle& style,
                         const GeneticCode& code);
std::string GeneFasta(const Genome& genome, const std::vector<GeneRecord>& genes,
                      const std::vector<GeneOutputRecord>& annotations, const OutputStyle& style);

// GFF3 escapes: a seqid keeps [A-Za-z0-9.:^*$@!+_?|-]; an attribute value
// loses its ; = & , % and control characters to %XX.
std::string EscapeSeqid(const std::string& text);
std::string EscapeAttribute(const std::string& text);

// Writes the outputs that the long options ask for (--gff, --faa, --fna, --plot),
// replacing each file, or to standard output for "-". False, after an error
// line, when one cannot be written; the others are still written.
bool WriteExtraOutputs(const Genome& genome, const std::vector<GeneRecord>& genes,
                       const OutputStyle& style, const GeneticCode& code, const ExtraOptions& options);

}  // namespace vaskel::io
