// FASTA files of the predicted genes: nucleotide records, translated protein
// records, and the fixed-name copies that vaskel keeps in the working directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orf.h"

// Letters per line in the sequence files.
inline constexpr std::size_t SEQUENCE_LINE_LETTERS = 70;

// vaskel's fixed-name copies of the two sequence files.
inline constexpr const char* GENE_COPY_NAME = "gene_na.txt";
inline constexpr const char* PROTEIN_COPY_NAME = "protein_aa.txt";

// Whose files these are: vaskel keeps fixed-name copies of both files and
// reports errors on standard error; vaskel_v keeps no copies and writes every
// line, errors too, on standard output.
enum class GeneFileOwner { Vaskel, VaskelV };

// Replaces destination with the whole content of source. On failure prints
// "ERROR!!! Can't create the file '<destination>'." and returns false.
bool CopyFile(const std::string& source, const std::string& destination);

// Appends one nucleotide record per gene to "gene_" + resultName and prints
// its "saved in" lines; for vaskel also rewrites "gene_na.txt" from it.
// Returns false, after an error line, when a file cannot be written.
bool OutGeneSeq(const std::vector<SeedOrfType>& genes, std::string_view watson,
                std::string_view crick, const std::string& resultName, GeneFileOwner owner);
bool OutGeneSeq(const std::vector<OrfType>& genes, std::string_view watson,
                std::string_view crick, const std::string& resultName, GeneFileOwner owner);

// Appends one protein record per gene to "protein_" + resultName and prints
// its "saved in" lines; for vaskel also rewrites "protein_aa.txt" from it.
// mycoplasmaSign 'Y' reads TGA as 'W'. Returns false as OutGeneSeq does.
bool OutProteinSeq(const std::vector<SeedOrfType>& genes, std::string_view watson,
                   std::string_view crick, const std::string& resultName,
                   char mycoplasmaSign, GeneFileOwner owner);
bool OutProteinSeq(const std::vector<OrfType>& genes, std::string_view watson,
                   std::string_view crick, const std::string& resultName,
                   char mycoplasmaSign, GeneFileOwner owner);
