#include "seq/genome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seq/genome_reader.h"
#include "genomes.h"
#include "seq/input_file.h"
#include "scan/orf.h"

namespace vaskel {

namespace {

const CodonSet STANDARD{{"atg", "gtg", "ttg"}, {"taa", "tag", "tga"}};

TEST(GenomeRecords, NamesDescriptionsOffsetsAndGaps) {
    const Genome g = GenomeOf(">c1 first one\nacgt\n>c2\nAC" + std::string(12, 'N') + "GT\n>empty\n>\nnnnnaaaa\n");
    ASSERT_EQ(g.records.size(), 3u);
    EXPECT_EQ(g.records[0].name, "c1");
    EXPECT_EQ(g.records[0].description, "first one");
    EXPECT_EQ(g.records[1].offset, 4u);
    EXPECT_EQ(g.records[1].length, 16u);
    EXPECT_EQ(g.records[2].name, "record_4");  // a nameless header; the empty record is dropped
    ASSERT_EQ(g.gaps.size(), 1u);                // four n are a base call, twelve a gap
    EXPECT_EQ(g.gaps[0].start, 6u);
    EXPECT_EQ(g.gaps[0].length, 12u);
    const std::vector<Segment> s = Segments(g);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[1].end, 6u);
    EXPECT_EQ(s[2].begin, 18u);
    EXPECT_EQ(RecordAt(g, 19), 1u);
    EXPECT_EQ(g.letters.substr(20), "nnnnaaaa");
}

TEST(GenomeRecords, LettersBeforeTheFirstHeaderAreARecordAndDuplicatesAreFound) {
    const SequenceReading headless = ReadSeq("acgt\n>b\nacgt\n", 10);
    ASSERT_EQ(headless.records.size(), 2u);
    EXPECT_EQ(headless.records[0].name, "record_1");
    EXPECT_EQ(headless.records[1].offset, 4u);
    const SequenceReading r = ReadSeq(">a x\nacgt\n>b\nc\n>a y\ng\n", 10);
    EXPECT_EQ(DuplicateRecordName(r.records), "a");
    double share = 0;
    EXPECT_FALSE(HoldsNucleotides(ReadSeq(">p\nMKVLAAGIVGLLLAQSTHEWRDKPFYQ\n", 10), share));
    EXPECT_TRUE(HoldsNucleotides(ReadSeq(">d\nacgtnnnnRYacgt\n", 10), share));
}

// No ORF crosses a record end or a gap; open ends run to the segment's edge.
TEST(FindOrfsInSegments, OrfsStayInsideTheirSegment) {
    // Record a ends inside an ORF that the joined sequence would continue into record b.
    const Genome g = GenomeOf(">a\nccatgaaaaaa\n>b\naaaaaataacc\n");
    const auto joined = FindOrfWatson(g.watson, 'd', 9, STANDARD);
    ASSERT_EQ(joined.size(), 1u);  // atg ... taa across the join
    EXPECT_TRUE(FindOrfsInSegments(g.watson, 'd', Segments(g), 9, STANDARD, false).empty());
    const auto open = FindOrfsInSegments(g.watson, 'd', Segments(g), 9, STANDARD, true);
    std::vector<std::string> spans;
    for (const ScannedOrf& o : open)
        spans.push_back(std::to_string(o.start) + "-" + std::to_string(o.end) + (o.open5 ? "<" : "") +
                        (o.open3 ? ">" : ""));
    // a: frame 0 stops at once; frames 1 and 2 (even from its atg: the gene may start
    // beyond the record) run off both ends. b: frame 0 runs up to its taa.
    EXPECT_EQ(spans, (std::vector<std::string>{"2-10<>", "3-11<>", "12-20<", "13-21<>", "14-22<>"}));
}

TEST(FindOrfsInSegments, CrickOrfsGetJoinedWatsonCoordinates) {
    const std::string gene = "atgaaaaaataa";
    const Genome g = GenomeOf(">a\ncccccccccccc\n>b\ncc" + std::string(gene.rbegin(), gene.rend()) + "cc\n");
    const auto orfs = FindOrfsInSegments(g.crick, 'c', Segments(g), 12, STANDARD, false);
    ASSERT_EQ(orfs.size(), 0u);  // reversed, not complemented: no ORF
    const Genome h = GenomeOf(">a\ncccccccccccc\n>b\ncc" + CrickStrandOf(gene) + "cc\n");
    const auto found = FindOrfsInSegments(h.crick, 'c', Segments(h), 12, STANDARD, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].start, 15u);
    EXPECT_EQ(found[0].end, 26u);
}

TEST(Gunzip, MembersDamageAndTruncation) {
    // "acgt\n" compressed twice and joined, as cat joins two .gz files.
    const unsigned char member[] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x4b,
                                    0x4c, 0x4e, 0x2f, 0xe1, 0x02, 0x00, 0x44, 0x79, 0xfd, 0xad, 0x05,
                                    0x00, 0x00, 0x00};
    const std::string one(reinterpret_cast<const char*>(member), sizeof member);
    std::string text;
    ASSERT_TRUE(IsGzip(one));
    ASSERT_TRUE(Gunzip(one, text));
    EXPECT_EQ(text, "acgt\n");
    EXPECT_TRUE(Gunzip(one + one, text));
    EXPECT_EQ(text, "acgt\nacgt\n");
    EXPECT_FALSE(Gunzip(one.substr(0, one.size() - 6), text));
    EXPECT_FALSE(Gunzip(one + "junk", text));
    std::string damaged = one;
    damaged[12] ^= 0x55;
    EXPECT_FALSE(Gunzip(damaged, text));
}

}  // namespace

}  // namespace vaskel
