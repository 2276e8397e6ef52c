/*
 * Checks complementing of single letters and whole strands, ambiguity codes included, and the
 * cutting of genes from either strand by their Watson coordinates.
 */
#include "seq/strands.h"

#include "scan/orf.h"

#include <gtest/gtest.h>

namespace vaskel {

TEST(CrickStrand, IsTheReverseComplement) {
    EXPECT_EQ(CrickStrand("atgc"), "gcat");
    EXPECT_EQ(CrickStrand("aacgn"), "ncgtt");
    EXPECT_EQ(CrickStrand("acg"), "cgt");
    EXPECT_EQ(CrickStrand("rykm"), "kmry");
}

TEST(Complement, IsLowerCaseAndNForNonCodes) {
    EXPECT_EQ(Complement('A'), 't');
    EXPECT_EQ(Complement('u'), 'n');
    EXPECT_EQ(Complement('*'), 'n');
    const std::string in = "abcdghkmnrstvwy", out = "tvghcdmknysabwr";
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(Complement(in[i]), out[i]) << in[i];
}

TEST(GeneSequence, ReadsEachStrandFiveToThree) {
    const std::string watson = "ttatttcatcc";  // Crick: ggatgaaataa
    const std::string crick = CrickStrand(watson);
    GeneRecord d{1, 1, 3, 'd', 0, 0.0, 'f'};
    // Coordinates are 1-based, inclusive and on the Watson strand: 1 to 9 of 11 bases are Crick
    // positions 3 to 11, so the first two Crick bases, gg, are left out.
    GeneRecord c{2, 1, 9, 'c', 0, 0.0, 'f'};
    EXPECT_EQ(GeneSequence(d, watson, crick), "tta");
    EXPECT_EQ(GeneSequence(c, watson, crick), "atgaaataa");
}

}  // namespace vaskel
