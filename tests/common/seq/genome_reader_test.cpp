/*
 * Tests the way from FASTA text to a genome with two strands. ReadSeq turns the text into
 * lower-case letters, records and a report of replaced letters, and BuildGenome makes the strands
 * from that reading and the header line that FirstLine returns. Small texts pin single rules about
 * headers, names, counts and letters. Two large generated texts then check that the number of
 * threads changes nothing, comparing the threaded results with a run on one thread, which is
 * itself checked against a simple calculation in the test.
 */
#include "seq/genome_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "seq/strands.h"

namespace vaskel {

namespace {

struct ReaderCase {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* text;
    const char* sequence;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ReaderCase's namespace;
// without it a failure would show the struct's raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

class ReaderRules : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderRules, LoadsTheSequenceLetters) {
    const ReaderCase& c = GetParam();
    const SequenceReading r = ReadSeq(c.text, 1000);
    EXPECT_EQ(r.sequence, c.sequence);
    // CheckSeqLen works from the text alone, so it has to skip the same headers, digits and blanks
    // as ReadSeq to reach the same count.
    EXPECT_EQ(CheckSeqLen(c.text), r.sequence.size());
}

// A > opens a header just when nothing but blanks precedes it on its line, so "aa>ga" gives aaga.
// Records are joined with nothing between them.
INSTANTIATE_TEST_SUITE_P(
    Fasta, ReaderRules,
    ::testing::Values(
        ReaderCase{"MixedCase", ">g1 header\nACgt\naCGT\n", "acgtacgt"},
        ReaderCase{"DigitsAndBlanks", "1 acgta cgtac\n11 gg 12\n", "acgtacgtacgg"},
        ReaderCase{"NoHeader", "acgt\nac\n", "acgtac"},
        ReaderCase{"TwoHeadersAtTop", ">one\n>two gattaca\nccc\n", "ccc"},
        ReaderCase{"HeaderBetweenRecords", ">r1\naaaa\n>r2 gattaca\ncccc\n", "aaaacccc"},
        ReaderCase{"IndentedHeaderBetweenRecords", ">r1\naaaa\n  >r2 gattaca\ncccc\n", "aaaacccc"},
        ReaderCase{"GreaterThanInsideALine", "aa>ga\n", "aaga"},
        ReaderCase{"CrLf", ">h\r\nacg\r\ntta\r\n", "acgtta"},
        ReaderCase{"HeaderWithoutLineEnd", "acgt\n>last", "acgt"},
        ReaderCase{"NStaysN", "acNNgt", "acnngt"},
        ReaderCase{"IupacKept", "RYKMSWBDHV", "rykmswbdhv"},
        ReaderCase{"UIsReadAsThymine", "acgUu", "acgtt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadSeq, LongHeaderIsSkippedWhole) {
    // The header is filled with g, a base letter, so any part of it taken for sequence would show
    // up in front of acgt.
    const std::string text = ">" + std::string(5000, 'g') + "\nacgt\n";
    EXPECT_EQ(ReadSeq(text, 10).sequence, "acgt");
}

// Positions count from 1 and letters are reported in lower case: E is letter 2 and x letter 5. The
// N at 4 is a standard code, so it stays n without a report entry.
TEST(ReadSeq, ReportsNonStandardLettersInFileOrder) {
    const SequenceReading r = ReadSeq("aEcNxg", 1000);
    EXPECT_EQ(r.sequence, "ancnng");
    ASSERT_EQ(r.report.size(), 2u);
    EXPECT_EQ(r.report[0].position, 2u);
    EXPECT_EQ(r.report[0].letter, 'e');
    EXPECT_EQ(r.report[1].position, 5u);
    EXPECT_EQ(r.report[1].letter, 'x');
}

TEST(ReadSeq, ReadsUAsT) {
    const SequenceReading r = ReadSeq(">rna\nAUGuuc\n", 1000);
    EXPECT_EQ(r.sequence, "atgttc");
    EXPECT_TRUE(r.report.empty());
}

TEST(ReadSeq, GeneratedNamesNeverClashWithRealOnes) {
    // Letters before the first header make a nameless record 1, beside a real record_1.
    const SequenceReading r = ReadSeq("acgt\n>record_1\nacgt\n>\nacgt\n", 1000);
    ASSERT_EQ(r.records.size(), 3u);
    // The generated record_1 is taken by a real header, so a further number is added. The last
    // record is the third, hence record_3.
    EXPECT_EQ(r.records[0].name, "record_1_2");
    EXPECT_EQ(r.records[1].name, "record_1");
    EXPECT_EQ(r.records[2].name, "record_3");
    // An empty string means that no name occurs twice.
    EXPECT_EQ(DuplicateRecordName(r.records), "");
}

TEST(ReadSeq, CountsHeadersWithoutSequenceAndTheLongestHeader) {
    const SequenceReading r = ReadSeq(">a desc\n>bb\nacgt\n>c\n", 1000);
    EXPECT_EQ(r.records.size(), 1u);
    // Headers a and c are followed by no letters, so they yield no record and are counted here
    // instead.
    EXPECT_EQ(r.emptyRecords, 2u);
    // Counts "a desc" without its >, although that record is empty; the longest name, bb, comes
    // from another header.
    EXPECT_EQ(r.longestHeader, 6u);
    EXPECT_EQ(r.longestName, 2u);
}

// The capacity of 1000 limits just the report entries: all 1500 letters are still counted and
// replaced.
TEST(ReadSeq, ReplacesEveryNonStandardLetterBeyondTheReportCapacity) {
    const SequenceReading r = ReadSeq(std::string(1500, 'x') + "acg", 1000);
    EXPECT_EQ(r.report.size(), 1000u);
    EXPECT_EQ(r.nonStandardTotal, 1500u);
    EXPECT_EQ(r.sequence, std::string(1500, 'n') + "acg");
}

TEST(ReadSeq, GcCountsOnlyCAndG) {
    // S stands for C or G, yet it adds nothing to the share, which runs from 0 to 1.
    EXPECT_DOUBLE_EQ(ReadSeq("SSSS", 10).gc, 0.0);
    EXPECT_DOUBLE_EQ(ReadSeq("acgt", 10).gc, 0.5);
    EXPECT_DOUBLE_EQ(ReadSeq("GGGC", 10).gc, 1.0);
}

// Filter leaves plain bases in their case, maps d and w to a, k and r to g, and the rest of this
// input to c. That includes u, so u has to become t before filtering, as ReadSeq does.
TEST(Filter, MapsAmbiguityCodes) {
    const std::string in = "acgtdwkrbhmnsvyACGTu*";
    std::string out;
    for (char c : in) out.push_back(Filter(c));
    EXPECT_EQ(out, "acgtaagg" "ccccccc" "ACGT" "cc");
}

TEST(FirstLine, StopsAtTheLineEnd) {
    EXPECT_EQ(FirstLine(">gi|1 x\nacgt\n"), ">gi|1 x");
    EXPECT_EQ(FirstLine("acgt"), "acgt");
}

// Strands longer than many chunks of the threads: the Crick strand reads the
// Watson bases before they are filtered, wherever the chunks end.
TEST(BuildGenome, ThreadsBuildTheSameStrands) {
    const std::string alphabet = "acgtnrykmswbdhv";
    std::string raw;
    std::uint32_t state = 7;
    for (int i = 0; i < 300001; ++i) {
        // A fixed seed and wrapping 32-bit arithmetic give the same letters on every run. The
        // letter is picked from the upper bits, since the low bits of such a generator repeat
        // after short periods.
        state = state * 1664525u + 1013904223u;
        raw.push_back(alphabet[(state >> 16) % alphabet.size()]);
    }
    const std::string fasta = ">g\n" + raw + "\n";
    const Genome serial = BuildGenome(ReadSeq(fasta, 10), FirstLine(fasta), 1);
    const std::size_t n = raw.size();
    for (std::size_t i : {std::size_t(0), std::size_t(65535), std::size_t(65536), n - 1}) {
        // Complementing must come before filtering: n stays n and then becomes c, while filtering
        // first would give c and then g.
        EXPECT_EQ(serial.crick[i], Filter(Complement(raw[n - 1 - i]))) << i;
        EXPECT_EQ(serial.watson[i], Filter(raw[i])) << i;
    }
    for (int threads : {2, 5}) {
        const Genome parallel = BuildGenome(ReadSeq(fasta, 10), FirstLine(fasta), threads);
        EXPECT_EQ(parallel.watson, serial.watson) << threads;
        EXPECT_EQ(parallel.crick, serial.crick) << threads;
        EXPECT_EQ(parallel.letters, serial.letters) << threads;
    }
}

// A text of many reading pieces, lines of every kind among them (some long
// enough to straddle where a piece would end), read whole on one thread and in
// pieces on several: the same letters, records, report and counts; and the
// letters those of a plain reading, character by character.
TEST(ReadSeq, PiecesOnThreadsReadAsOne) {
    // Includes a bare >, an empty line, an indented header, a > inside a line and letters that get
    // replaced, so piece borders can meet any of these.
    const std::vector<std::string> lines = {
        ">rec description", "ACGTacgtNNnn", "  >indented header", "acgt>not a header",
        "1 acgt 2 ggcc", "\tacgt\r", "XEJacgu", ">", "", ">empty one", ">r after empty",
        std::string(70000, 'g') + "t", std::string(3000, 'z'), ">" + std::string(200000, 'h')};
    std::string text, expected;
    std::uint32_t state = 11;
    while (text.size() < (std::size_t(5) << 20)) {
        state = state * 1664525u + 1013904223u;
        const std::string& line = lines[(state >> 16) % lines.size()];
        text += line + "\n";
    }
    text += "ac>gt";  // no line end at the close
    // The plain reading: a line's first character but blanks decides whether it is a header.
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') { lineStart = true; continue; }
        // Blanks leave lineStart as it is, so an indented > still counts as a header, while a
        // digit or letter clears it.
        if (c == ' ' || c == '\t' || c == '\r') continue;
        // Stops one short of the line end so that the loop's ++i lands on it and lineStart is set
        // again. Without a line end, min turns npos into the text's size and the loop finishes.
        if (c == '>' && lineStart) { i = std::min(text.find('\n', i), text.size()) - 1; continue; }
        lineStart = false;
        if (std::isalpha(static_cast<unsigned char>(c))) expected.push_back(c == 'u' || c == 'U' ? 't' : char(std::tolower(c)));
    }
    const SequenceReading one = ReadSeq(text, 5000, 1);
    EXPECT_EQ(CheckSeqLen(text, 1), one.sequence.size());
    EXPECT_EQ(one.sequence.size(), expected.size());
    for (int threads : {2, 4, 9}) {
        const SequenceReading many = ReadSeq(text, 5000, threads);
        EXPECT_EQ(many.sequence, one.sequence) << threads;
        EXPECT_EQ(CheckSeqLen(text, threads), one.sequence.size()) << threads;
        // Fatal, because the loop below indexes both lists by the same k.
        ASSERT_EQ(many.records.size(), one.records.size()) << threads;
        for (std::size_t k = 0; k < one.records.size(); ++k) {
            EXPECT_EQ(many.records[k].name, one.records[k].name) << k;
            EXPECT_EQ(many.records[k].offset, one.records[k].offset) << k;
            EXPECT_EQ(many.records[k].length, one.records[k].length) << k;
        }
        ASSERT_EQ(many.report.size(), one.report.size()) << threads;
        for (std::size_t k = 0; k < one.report.size(); ++k) EXPECT_EQ(many.report[k].position, one.report[k].position);
        EXPECT_EQ(many.nonStandardTotal, one.nonStandardTotal);
        EXPECT_EQ(many.plainBases, one.plainBases);
        EXPECT_EQ(many.headerLines, one.headerLines);
        EXPECT_EQ(many.emptyRecords, one.emptyRecords);
        EXPECT_EQ(many.longestHeader, one.longestHeader);
        EXPECT_EQ(many.gc, one.gc);
    }
    // Every letter but the replaced ones as read.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (one.sequence[i] != expected[i]) {
            EXPECT_EQ(one.sequence[i], 'n') << i;
            // These ten are the letters left of the alphabet without the fifteen nucleotide codes
            // and u, so no other letter may have become n.
            EXPECT_NE(std::string("efijlopqxz").find(expected[i]), std::string::npos) << i;
        }
    // A single line of 3000 z already brings many replacements, so the report fills up, and the
    // comparison above also covers reports cut off at their capacity.
    EXPECT_EQ(one.report.size(), 5000u);
}

}  // namespace

}  // namespace vaskel
