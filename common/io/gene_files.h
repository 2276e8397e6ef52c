// FASTA files of the predicted genes: nucleotide records, translated protein
// records, and the fixed-name copies that vaskel keeps in the working directory.
// Each writer returns false, after its error line, when a file cannot be written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "seq/gene_record.h"
#include "seq/genetic_code.h"
#include "seq/genome.h"

namespace vaskel::inline io {

// Letters per line in the sequence files.
inline constexpr std::size_t SEQUENCE_LINE_LETTERS = 70;

// vaskel's fixed-name copies of the two sequence files.
inline constexpr const char* GENE_COPY_NAME = "gene_na.txt";
inline constexpr const char* PROTEIN_COPY_NAME = "protein_aa.txt";

// Whose files these are: vaskel keeps fixed-name copies of both files,
// vaskel_v none. (Which stream an error line takes is the console's rule.)
enum class GeneFileOwner { Vaskel, VaskelV };

// Replaces destination with the whole content of source. On failure prints
// "ERROR!!! Can't create the file '<destination>'." and returns false.
bool CopyFile(const std::string& source, const std::string& destination);

// The name of a sequence file beside the result file: the prefix goes before
// the file's own name, in the result file's folder ("out/gene_res.txt").
std::string PrefixedName(const std::string& prefix, const std::string& resultName);

// Appends one nucleotide record per gene (the genome's own bases, n for any
// other) to the "gene_" file of resultName and prints its "saved in" lines; for
// vaskel also rewrites "gene_na.txt" from it. Returns false, after an error
// line, when a file cannot be written.
bool OutGeneSeq(const std::vector<GeneRecord>& genes, const Genome& genome,
                const std::string& resultName, GeneFileOwner owner);

// Appends one protein record per gene (X for a codon with an unknown base) to
// the "protein_" file of resultName and prints its "saved in" lines; for
// vaskel also rewrites "protein_aa.txt" from it. Returns false as OutGeneSeq does.
bool OutProteinSeq(const std::vector<GeneRecord>& genes, const Genome& genome,
                   const std::string& resultName, const GeneticCode& geneticCode, GeneFileOwner owner);

}  // namespace vaskel::io
