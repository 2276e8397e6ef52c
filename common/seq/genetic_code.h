// The genetic code of a run: one value, made once by the option parser from an
// NCBI translation table number, that every stage asks for its stop codons,
// its start codons and the translation of a codon. An unknown table number is
// the one failure: FindGeneticCode gives nullopt.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vaskel::inline seq {

// The start codons of prokaryotes and phages in order of their use; both
// programs' start codons are those of these that the genetic code allows.
inline constexpr std::array<const char*, 3> START_CODONS = {"atg", "gtg", "ttg"};

// One NCBI translation table. Codons are indexed by CodonCode (a, c, g, t;
// first base highest).
struct GeneticCode {
    int number = 11;                   // the NCBI table number
    std::array<char, 64> aminoAcid{};  // upper-case letter, '*' for a stop codon
    std::array<bool, 64> start{};      // a start codon of the table (NCBI's list)
};

// The table numbers that exist: 1 to 6, 9 to 16, 21 to 33.
std::vector<int> GeneticCodeNumbers();

// The table of an NCBI number; nullopt for a number without a table (7, 8, 17
// to 20, anything outside 1 to 33). A codon that the table gives both as a stop
// and as an amino acid (tables 27, 28 and 31) counts as a stop: a gene ends there.
std::optional<GeneticCode> FindGeneticCode(int number);

// Table 11, the default of both programs, and table 4 (-m: TGA is tryptophan).
const GeneticCode& BacterialCode();
const GeneticCode& MycoplasmaCode();

// The amino-acid letter of the three bases at codon, in either case: '*' for a
// stop codon, 'X' when a base is not a, c, g or t.
char Translate(const char* codon, const GeneticCode& code);

// True when the three bases at codon are a stop codon of the table.
bool IsStopCodon(const char* codon, const GeneticCode& code);

// The stop codons of the table, lower case, in NCBI's codon order (t, c, a, g).
std::vector<std::string> StopCodons(const GeneticCode& code);

// The start codons both programs scan for: the first `count` of ATG, GTG, TTG
// (vaskel: all three; vaskel_v: -i), less those the table does not list as a
// start. ATG is always kept. Tables 11 and 4 keep all three.
std::vector<std::string> ScanStartCodons(const GeneticCode& code, int count = 3);

}  // namespace vaskel::seq
