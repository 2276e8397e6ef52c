/*
 * Checks CheckOutputPlan, which looks at the planned output files together and returns an error
 * message, or an empty string when the plan can go ahead. The tests set up files, links and
 * folders in a temporary folder and pass their plans through Check. They cover two outputs that
 * are one file, the fixed-name copy that is allowed, and places that cannot be written.
 */
#include "io/output_plan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"

namespace vaskel {
namespace {

class OutputPlan : public InTempFolder {};

// An entry gives the file name, the words a message uses for it and, for a copy, the name of the
// file it is copied from.
std::string Check(std::vector<PlannedOutput> outputs) { return CheckOutputPlan(outputs); }

TEST_F(OutputPlan, OutputsOfTheirOwnInFoldersThatExistPass) {
    std::filesystem::create_directory("sub");
    std::ofstream("old.txt") << "earlier\n";
    EXPECT_EQ(Check({{"old.txt", "result file", ""}, {"sub/x.gff", "GFF3 file", ""}, {"-", "gene file", ""},
                     {"/dev/null", "picture", ""}}),
              "");
}

TEST_F(OutputPlan, EveryWayTwoOutputsAreOneFileIsFound) {
    std::ofstream("a.txt") << "a\n";
    std::filesystem::create_symlink("a.txt", "link.txt");
    std::filesystem::create_hard_link("a.txt", "hard.txt");
    // Neither name leads to an existing file yet, so comparing existing files cannot find this
    // clash; the link has to be followed to the name new.txt.
    std::filesystem::create_symlink("new.txt", "dangling.txt");
    std::filesystem::create_directory("sub");
    const struct {
        const char* name;
        const char* first;
        const char* second;
        // May be a part of the message, as it is searched for and not compared whole.
        const char* message;
    } cases[] = {
        {"same name", "t.txt", "t.txt", "ERROR!!! The result file and the GFF3 file are both the file 't.txt'."},
        {"symbolic link", "a.txt", "link.txt", "ERROR!!! The result file 'a.txt' and the GFF3 file 'link.txt' are one file."},
        {"hard link", "hard.txt", "a.txt", "are one file"},
        {"link to a file not yet there", "dangling.txt", "new.txt", "are one file"},
        {"folder on the way", "sub/../n.txt", "n.txt", "are one file"},
        {"two on standard output", "-", "-", "ERROR!!! Only one output can go to standard output ('-')"},
    };
    for (const auto& c : cases)
        EXPECT_NE(Check({{c.first, "result file", ""}, {c.second, "GFF3 file", ""}}).find(c.message), std::string::npos)
            << c.name << ": " << Check({{c.first, "result file", ""}, {c.second, "GFF3 file", ""}});
}

TEST_F(OutputPlan, AFixedNameCopyMayBeTheFileItCopies) {
    EXPECT_EQ(Check({{"gene_na.txt", "gene file", ""}, {"gene_na.txt", "copy", "gene_na.txt"}}), "");
    // This copy comes from gene_x.txt, so it would overwrite the GFF3 file rather than coincide
    // with its own source.
    EXPECT_NE(Check({{"gene_na.txt", "GFF3 file", ""}, {"gene_na.txt", "copy", "gene_x.txt"}}), "");
}

TEST_F(OutputPlan, FilesThatCannotBeWrittenAreNamed) {
    std::filesystem::create_directory("folder");
    EXPECT_EQ(Check({{"none/x.txt", "result file", ""}}),
              "ERROR!!! Can't create the result file 'none/x.txt': its folder 'none' does not exist.");
    EXPECT_EQ(Check({{"folder", "picture", ""}}), "ERROR!!! Can't create the picture 'folder': it is a folder.");
    EXPECT_EQ(Check({{"", "GFF3 file", ""}}), "ERROR!!! The GFF3 file has an empty name.");
    // Permissions bind all but the superuser.
    if (geteuid() != 0) {
        std::filesystem::create_directory("locked");
        // Reading and searching stay allowed, so the folder can be looked into and creating a file
        // in it is what fails.
        std::filesystem::permissions("locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(Check({{"locked/x.txt", "result file", ""}}),
                  "ERROR!!! Can't create the result file 'locked/x.txt': its folder 'locked' may not be written in.");
        std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
    }
}

}  // namespace
}  // namespace vaskel
