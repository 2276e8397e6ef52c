// Checks on output files and whole-text writes that notice every write and close error.
#pragma once

#include <string>
#include <string_view>

// True when both paths exist and name the same file (also through links).
bool IsSameFile(const std::string& a, const std::string& b);

// Outcome of a whole-text write.
enum class FileWrite { Done, OpenFailed, WriteFailed };

// Writes text to the named file, appended to its content or replacing it; a
// short write or a failing close (a full disk) counts as WriteFailed.
FileWrite WriteWholeText(const std::string& name, std::string_view text, bool append);
