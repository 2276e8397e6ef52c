#include "io/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vaskel::inline io {

namespace fs = std::filesystem;

namespace {

// The temporary file being written, for the signal handler to remove.
char pendingTemporary[PATH_MAX + 1];
volatile std::sig_atomic_t temporaryPending = 0;

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (temporaryPending) unlink(pendingTemporary);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Lets the signals that end a run remove the temporary file first (signals
// that were set to be ignored stay ignored).
void WatchEndingSignals() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndDie;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Copies the whole content of the file at path into fd.
bool CopyContent(const std::string& path, int fd) {
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    char block[1 << 16];
    bool ok = true;
    while (ok) {
        const ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(fd, block, std::size_t(n));
    }
    close(in);
    return ok;
}

bool WriteToStandardOutput(std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

// A device, a pipe or a terminal: written where it is.
FileWrite WriteInPlace(const std::string& target, std::string_view text, bool append) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC));
    if (fd < 0) return FileWrite::OpenFailed;
    const bool written = WriteAll(fd, text.data(), text.size());
    const bool closed = close(fd) == 0;
    return written && closed ? FileWrite::Done : FileWrite::WriteFailed;
}

// A name for the temporary file beside target, unique to this process.
std::string TemporaryName(const std::string& target) {
    const fs::path path(target);
    std::string base = path.filename().string();
    if (base.size() > 200) base.resize(200);  // the name must stay within NAME_MAX
    static unsigned counter = 0;
    const std::string name = "." + base + "." + std::to_string(getpid()) + "." + std::to_string(++counter) + ".tmp";
    return (path.parent_path() / name).string();
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
}

std::string LinkTarget(const std::string& path) {
    fs::path current(path);
    // As the system does, give up after 40 links (a loop).
    for (int links = 0; links < 40; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) break;
        const fs::path target = fs::read_symlink(current, error);
        if (error) break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

FileWrite WriteWholeText(const std::string& name, std::string_view text, bool append) {
    if (name == "-") return WriteToStandardOutput(text) ? FileWrite::Done : FileWrite::WriteFailed;
    const std::string target = LinkTarget(name);
    struct stat status {};
    const bool exists = stat(target.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) return FileWrite::OpenFailed;
    if (exists && !S_ISREG(status.st_mode)) return WriteInPlace(target, text, append);

    const std::string temporary = TemporaryName(target);
    if (temporary.size() > PATH_MAX) return FileWrite::OpenFailed;
    WatchEndingSignals();
    std::memcpy(pendingTemporary, temporary.c_str(), temporary.size() + 1);
    temporaryPending = 1;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        temporaryPending = 0;
        return FileWrite::OpenFailed;
    }
    // The new file keeps the old one's permissions; a new one gets those of the umask.
    bool ok = !exists || fchmod(fd, status.st_mode & 07777) == 0;
    if (ok && exists && append) ok = CopyContent(target, fd);
    ok = ok && WriteAll(fd, text.data(), text.size());
    // The text is on disk before the name points to it, so a crash cannot leave an empty file.
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    temporaryPending = 0;
    return ok ? FileWrite::Done : FileWrite::WriteFailed;
}

}  // namespace vaskel::io
