#include "bacterial/default/essential_step.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "io/console.h"
#include "io/gene_files.h"

extern char** environ;

namespace vaskel::bacterial {

namespace {

// True when an executable regular file of this name lies in a folder of the search path.
bool OnSearchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    const std::string_view folders(path);
    std::size_t from = 0;
    while (from <= folders.size()) {
        std::size_t to = folders.find(':', from);
        if (to == std::string_view::npos) to = folders.size();
        std::string_view folder = folders.substr(from, to - from);
        if (folder.empty()) folder = ".";  // an empty entry is the working directory
        const std::string candidate = std::string(folder) + "/" + name;
        struct stat status;
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

// Runs one tool; a tool that cannot start or fails gives a warning and the run goes on.
// Runs one tool; false, after a warning, when it could not run or failed.
bool RunTool(const std::vector<std::string>& arguments, const std::string& toolName) {
    const int status = RunProgram(arguments);
    if (status == 0) return true;
    PrintError("Warning : the essential-gene tool '" + toolName + "' " +
               (status == PROGRAM_NOT_STARTED ? "could not be run." : "ended with a failure."));
    return false;
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int failure = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (failure != 0) return PROGRAM_NOT_STARTED;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return PROGRAM_SIGNALLED;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : PROGRAM_SIGNALLED;
}

std::string PythonInterpreter() { return OnSearchPath("python") ? "python" : "python3"; }

bool EssentialStep(const std::vector<GeneRecord>& genes, const Genome& genome,
                   const std::string& outputName, const GeneticCode& geneticCode, ProteinCopy proteins) {
    bool proteinsReady = proteins == ProteinCopy::Written;
    if (proteins == ProteinCopy::NotWritten)
        proteinsReady = OutProteinSeq(genes, genome, outputName, geneticCode, GeneFileOwner::Vaskel);
    PrintLine("Starting predict essential genes, please waiting ...................");
    // Each tool gets its arguments as they are: nothing in the output name is read by a shell.
    bool toolsDone = false;
    if (proteinsReady) {
        const std::string python = PythonInterpreter();
        toolsDone =
            RunTool({python, "kolbar.py", "-i", PROTEIN_COPY_NAME, "-o", "essential_genes.txt"},
                    python + " kolbar.py") &&
            RunTool({"./essential", outputName, "essential_genes.txt", "essential_genes_result.txt"},
                    "./essential");
    } else {
        PrintError(std::string("Warning : the essential-gene tools were not run, since '") +
                   PROTEIN_COPY_NAME + "' could not be written.");
    }
    PrintLine("./essential " + outputName + " essential_genes.txt essential_genes_result.txt");
    // Only a step whose tools both ran names its file.
    if (!toolsDone) return false;
    PrintLine("Predicting essential genes are saved in :");
    PrintLine(SavedName("essential_genes.txt"));
    return true;
}

bool WriteRequestedFiles(const std::vector<GeneRecord>& genes, const Genome& genome,
                         const std::string& outputName, const VaskelSettings& settings) {
    bool written = true;
    if (settings.outNaSequence)
        written = OutGeneSeq(genes, genome, outputName, GeneFileOwner::Vaskel) && written;
    ProteinCopy proteins = ProteinCopy::NotWritten;
    if (settings.outAaSequence) {
        const bool ok =
            OutProteinSeq(genes, genome, outputName, settings.geneticCode, GeneFileOwner::Vaskel);
        proteins = ok ? ProteinCopy::Written : ProteinCopy::WriteFailed;
        written = ok && written;
    }
    if (settings.outEssential)
        written = EssentialStep(genes, genome, outputName, settings.geneticCode, proteins) && written;
    return written;
}

}  // namespace vaskel::bacterial
