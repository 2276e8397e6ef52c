// Checks on output files and whole-text writes that never leave half a file.
//
// A regular file (or a new one) is written through a temporary file in its
// own folder, which is renamed over it once the whole text is on disk: a run
// that is killed meanwhile leaves the file as it was, or whole. An appended
// text is written with the old content into the temporary file, so the same
// holds for the appended result tables. A file reached through a symbolic
// link is replaced at the link's target (the link stays); a device or a pipe
// is written in place. SIGTERM, SIGINT and SIGHUP during a write remove the
// temporary file before the program ends. Failure is a FileWrite value.
#pragma once

#include <string>
#include <string_view>

namespace vaskel::inline io {

// True when both paths exist and name the same file (also through links);
// false when either cannot be found.
bool IsSameFile(const std::string& a, const std::string& b);

// Outcome of a whole-text write.
enum class FileWrite { Done, OpenFailed, WriteFailed };

// Writes text to the named file ("-": standard output), appended to its
// content or replacing it; a short write or a failing close or rename (a full
// disk) counts as WriteFailed, and the file then keeps its old content.
FileWrite WriteWholeText(const std::string& name, std::string_view text, bool append);

// The file a path leads to: the path itself, or the final target of the
// symbolic links it passes through (as a path; the target need not exist).
// Cannot fail: a link that cannot be read, or the 40th in a row, ends the walk.
std::string LinkTarget(const std::string& path);

}  // namespace vaskel::io
