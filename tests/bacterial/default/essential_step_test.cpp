#include "bacterial/default/essential_step.h"

#include <gtest/gtest.h>

#include "genomes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "io/console.h"
#include "seq/strands.h"
#include "temp_folder.h"

namespace vaskel::bacterial {

namespace fs = std::filesystem;

namespace {

const std::string WATSON = "atgaaataa";
const std::string CRICK = CrickStrand(WATSON);
const std::string PROTEIN_RECORD = ">1|1..9|2_aa\nMK\n";

std::vector<GeneRecord> Genes() {
    GeneRecord gene;
    gene.start = 1;
    gene.end = 9;
    return {gene};
}

// A stand-in tool: records its argument count, its arguments and what it finds
// in the working directory into <name>.args, then ends with the given command.
const std::string RECORDING_TOOL =
    "#!/bin/sh\n"
    "out=\"${0##*/}.args\"\n"
    "after=; if [ -f python.args ] || [ -f python3.args ]; then after=after-python; fi\n"
    "printf '%s\\n' \"$#\" \"$@\" > \"$out\"\n"
    "if [ -f protein_aa.txt ]; then echo protein-ready >> \"$out\"; fi\n"
    "if [ -n \"$after\" ]; then echo \"$after\" >> \"$out\"; fi\n";

// Each test runs in a fresh working directory with a search path of one folder.
class EssentialStepTest : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        fs::create_directories(folder_ / "bin");
        const char* path = std::getenv("PATH");
        path_ = path != nullptr ? path : "";
        setenv("PATH", (folder_ / "bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", path_.c_str(), 1);
        InTempFolder::TearDown();
    }
    void Tool(const fs::path& where, const std::string& ending = "exit 0\n") {
        std::ofstream(where) << RECORDING_TOOL << ending;
        fs::permissions(where, fs::perms::owner_all);
    }
    std::string path_;
};

// The step's lines up to the tools' command line: all a failed step prints.
std::string StartLines(const std::string& name) {
    return "Starting predict essential genes, please waiting ...................\n"
           "./essential " + name + " essential_genes.txt essential_genes_result.txt\n";
}

std::string StepLines(const std::string& name) {
    return StartLines(name) + "Predicting essential genes are saved in :\n" +
           SavedName("essential_genes.txt") + "\n";
}

std::string ProteinLines(const std::string& name) {
    return "Traslated amino acid sequences of predicted genes are saved in :\n" +
           SavedName("protein_" + name) + "\n";
}

}  // namespace

TEST_F(EssentialStepTest, ArgumentsArriveExactlyWithoutAShell) {
    Tool("bin/python");
    Tool("bin/python3");
    Tool("essential");
    // Through a shell, each part would create a file with built-in commands alone.
    const std::string name = "out;:>injected$(:>injected2)`:>injected3`.txt";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(EssentialStep(Genes(), GenomeOf(WATSON), name, BacterialCode(), ProteinCopy::NotWritten));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), ProteinLines(name) + StepLines(name));
    EXPECT_EQ(Slurp("python.args"),
              "5\nkolbar.py\n-i\nprotein_aa.txt\n-o\nessential_genes.txt\nprotein-ready\n");
    EXPECT_EQ(Slurp("essential.args"), "3\n" + name +
                                           "\nessential_genes.txt\nessential_genes_result.txt\n"
                                           "protein-ready\nafter-python\n");
    EXPECT_FALSE(fs::exists("python3.args"));
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists("injected2"));
    EXPECT_FALSE(fs::exists("injected3"));
    EXPECT_EQ(Slurp("protein_aa.txt"), PROTEIN_RECORD);
    EXPECT_EQ(Slurp("protein_" + name), PROTEIN_RECORD);
}

TEST_F(EssentialStepTest, Python3WhenNoPythonIsOnThePath) {
    Tool("bin/python3");
    Tool("essential");
    EXPECT_EQ(PythonInterpreter(), "python3");
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(EssentialStep(Genes(), GenomeOf(WATSON), "out.txt", BacterialCode(), ProteinCopy::NotWritten));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Slurp("python3.args"),
              "5\nkolbar.py\n-i\nprotein_aa.txt\n-o\nessential_genes.txt\nprotein-ready\n");
    EXPECT_FALSE(fs::exists("python.args"));
}

TEST_F(EssentialStepTest, ProteinsOfTheWriterAreNotWrittenAgain) {
    Tool("bin/python");
    Tool("essential");
    std::ofstream("protein_aa.txt") << PROTEIN_RECORD;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(EssentialStep(Genes(), GenomeOf(WATSON), "out.txt", BacterialCode(), ProteinCopy::Written));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), StepLines("out.txt"));
    EXPECT_FALSE(fs::exists("protein_out.txt"));
    EXPECT_TRUE(fs::exists("essential.args"));
}

// A tool that cannot run or fails ends the step: the next tool is not run, no
// line names a result that was not made, and the step reports the failure.
TEST_F(EssentialStepTest, ToolsThatCannotRunOrFailEndTheStep) {
    struct Case {
        bool tools;
        std::string pythonEnding;
        std::string essentialEnding;
        std::string warnings;
        bool essentialRan;
    };
    const std::vector<Case> cases = {
        {false, "", "", "Warning : the essential-gene tool 'python3 kolbar.py' could not be run.\n", false},
        {true, "exit 3\n", "exit 0\n",
         "Warning : the essential-gene tool 'python kolbar.py' ended with a failure.\n", false},
        {true, "exit 0\n", "kill -9 $$\n",
         "Warning : the essential-gene tool './essential' ended with a failure.\n", true},
    };
    for (const Case& c : cases) {
        fs::remove("essential.args");
        if (c.tools) {
            Tool("bin/python", c.pythonEnding);
            Tool("essential", c.essentialEnding);
        }
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(EssentialStep(Genes(), GenomeOf(WATSON), "out.txt", BacterialCode(), ProteinCopy::NotWritten));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.warnings);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  ProteinLines("out.txt") + StartLines("out.txt"));
        EXPECT_EQ(fs::exists("essential.args"), c.essentialRan);
    }
}

TEST_F(EssentialStepTest, UnwrittenProteinFileRunsNoTool) {
    Tool("bin/python");
    Tool("essential");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(EssentialStep(Genes(), GenomeOf(WATSON), "missing/out.txt", BacterialCode(), ProteinCopy::NotWritten));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ERROR!!! Can't create the file 'missing/protein_out.txt'.\n"
              "Warning : the essential-gene tools were not run, since 'protein_aa.txt' could not be written.\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), StartLines("missing/out.txt"));
    EXPECT_FALSE(fs::exists("python.args"));
    EXPECT_FALSE(fs::exists("essential.args"));
}

TEST_F(EssentialStepTest, RequestedFilesWriteTheProteinsOnce) {
    Tool("bin/python");
    Tool("essential");
    struct Case {
        bool na;
        bool aa;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, true}}) {
        VaskelSettings settings;
        settings.outNaSequence = c.na;
        settings.outAaSequence = c.aa;
        settings.outEssential = true;
        const std::string name = std::string(c.na ? "n" : "") + (c.aa ? "p" : "") + "e.txt";
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(WriteRequestedFiles(Genes(), GenomeOf(WATSON), name, settings));
        const std::string gene = c.na ? "Nuclotide acid sequences of predicted genes are saved in :\n" +
                                            SavedName("gene_" + name) + "\n"
                                      : "";
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  gene + ProteinLines(name) + StepLines(name));
        EXPECT_EQ(Slurp("protein_" + name), PROTEIN_RECORD);
        EXPECT_EQ(Slurp("protein_aa.txt"), PROTEIN_RECORD);
        EXPECT_EQ(fs::exists("gene_" + name), c.na);
    }
}

TEST_F(EssentialStepTest, RequestedFilesReportAFailedWriter) {
    VaskelSettings settings;
    settings.outNaSequence = true;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteRequestedFiles(Genes(), GenomeOf(WATSON), "missing/out.txt", settings));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ERROR!!! Can't create the file 'missing/gene_out.txt'.\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(EssentialStepTest, RunProgramStatus) {
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exit 7"}), 7);
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "kill -9 $$"}), PROGRAM_SIGNALLED);
    EXPECT_EQ(RunProgram({"no-such-tool"}), PROGRAM_NOT_STARTED);
    EXPECT_EQ(RunProgram({"./no-such-tool"}), PROGRAM_NOT_STARTED);
}

}  // namespace vaskel::bacterial
