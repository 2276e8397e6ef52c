#include "io/output_plan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "io/file_checks.h"

namespace vaskel::inline io {

namespace fs = std::filesystem;

namespace {

// What makes two paths one file: the device and inode of an existing file,
// else the path with its folders' links resolved.
std::string FileKey(const std::string& path) {
    const std::string target = LinkTarget(path);
    struct stat status {};
    if (stat(target.c_str(), &status) == 0)
        return "inode " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    std::error_code error;
    const fs::path absolute = fs::absolute(target, error);
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    return "path " + (error ? absolute.lexically_normal().string() : resolved.string());
}

std::string CantCreate(const PlannedOutput& output, const std::string& reason) {
    return "ERROR!!! Can't create the " + output.what + " '" + output.path + "': " + reason + ".";
}

// "" when the output can be written where it is named, else the error line.
std::string CheckWritable(const PlannedOutput& output) {
    if (output.path.empty()) return "ERROR!!! The " + output.what + " has an empty name.";
    const std::string target = LinkTarget(output.path);
    struct stat status {};
    if (stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return CantCreate(output, "it is a folder");
        if (access(target.c_str(), W_OK) != 0) return CantCreate(output, "it may not be written");
        // A device or a pipe is written in place; a file is replaced from its folder.
        if (!S_ISREG(status.st_mode)) return "";
    }
    std::string folder = fs::path(target).parent_path().string();
    if (folder.empty()) folder = ".";
    std::error_code error;
    if (!fs::is_directory(folder, error)) return CantCreate(output, "its folder '" + folder + "' does not exist");
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return CantCreate(output, "its folder '" + folder + "' may not be written in");
    return "";
}

}  // namespace

std::string CheckOutputPlan(const std::vector<PlannedOutput>& outputs) {
    const PlannedOutput* standardOutput = nullptr;
    for (const PlannedOutput& output : outputs) {
        if (output.path != "-") continue;
        if (standardOutput)
            return "ERROR!!! Only one output can go to standard output ('-'): the " + standardOutput->what +
                   " and the " + output.what + " both ask for it.";
        standardOutput = &output;
    }
    std::vector<std::string> keys;
    for (const PlannedOutput& output : outputs) {
        if (output.path == "-") {
            keys.emplace_back();
            continue;
        }
        if (const std::string error = CheckWritable(output); !error.empty()) return error;
        keys.push_back(FileKey(output.path));
    }
    for (std::size_t j = 0; j < outputs.size(); ++j)
        for (std::size_t i = 0; i < j; ++i) {
            const PlannedOutput& a = outputs[i];
            const PlannedOutput& b = outputs[j];
            if (keys[i].empty() || keys[i] != keys[j] || a.copyOf == b.path || b.copyOf == a.path) continue;
            if (a.path == b.path)
                return "ERROR!!! The " + a.what + " and the " + b.what + " are both the file '" + a.path + "'.";
            return "ERROR!!! The " + a.what + " '" + a.path + "' and the " + b.what + " '" + b.path +
                   "' are one file.";
        }
    return "";
}

void AddLongOptionOutputs(const ExtraOptions& options, std::vector<PlannedOutput>& outputs) {
    const std::pair<const std::string*, const char*> files[] = {
        {&options.gffFile, "GFF3 file"},         {&options.faaFile, "protein file (--faa)"},
        {&options.fnaFile, "gene file (--fna)"}, {&options.plotFile, "picture"},
        {&options.saveModelFile, "model file"},
    };
    for (const auto& [path, what] : files)
        if (!path->empty()) outputs.push_back({*path, what, ""});
}

}  // namespace vaskel::io
