/*
 * Works out what stops a file from being written by asking the system, without opening or creating
 * it. whyNotWritable goes from the folder inwards and returns the first obstacle; refused() turns
 * a failed access() and its errno into the two texts. An empty result means no obstacle was found
 * at that moment.
 */
#include "platform/engine/file_access.hpp"

#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zb {
namespace {

// Returns a copy because getpwuid may reuse its buffer, and refused() can call this twice for one
// message. A uid without an account gives "user 1000".
std::string owner(uid_t uid) {
    if (const passwd* pw = getpwuid(uid)) return pw->pw_name;
    return fmt::format("user {}", uid);
}

bool onReadOnlyFileSystem(const std::string& path) {
    struct statvfs fs {};
    return statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

// `path` exists but access() refused it: say whose it is. A folder is refused for entering
// (entering) or for writing in it.
WriteProblem refused(const std::string& path, const struct stat& st, bool folder, int error,
                     bool entering = false) {
    const std::string what =
        folder ? fmt::format("the folder {}", path)
               : fmt::format("the file {}", std::filesystem::path(path).filename().string());
    if (error == EROFS)
        return {"the disk is read-only", fmt::format("{} is on a read-only file system", path)};
    if (error != EACCES && error != EPERM)
        return {fmt::format("{} cannot be written", what),
                fmt::format("{}: {}", path, std::strerror(error))};
    const char* how = !folder    ? "is read-only"
                      : entering ? "cannot be entered"
                                 : "cannot be written";
    // Another owner is named as the cause first. Otherwise it is the permissions: one's own file
    // with mode 0444 is reported as read-only.
    if (st.st_uid != geteuid())
        return {fmt::format("{} belongs to another user", what),
                fmt::format("{} belongs to {} and {} for user {} (permission denied)", path,
                            owner(st.st_uid), how, owner(geteuid()))};
    return {fmt::format("{} is read-only", what),
            fmt::format("{} {} for user {} (permission denied)", path, how, owner(geteuid()))};
}

}  // namespace

std::optional<WriteProblem> whyNotWritable(const std::filesystem::path& file,
                                           bool makesNeighbours) {
    const std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT) return std::nullopt;  // created when needed
        return WriteProblem{fmt::format("the folder {} cannot be reached", dir),
                            fmt::format("{}: {}", dir, std::strerror(error))};
    }
    if (!S_ISDIR(st.st_mode))
        return WriteProblem{fmt::format("{} is a file, not a folder", dir),
                            fmt::format("{} is not a folder", dir)};
    // Without the right to enter, the lstat calls below would fail and existing files would look
    // absent.
    if (access(dir.c_str(), X_OK) != 0) return refused(dir, st, true, errno, true);
    if (onReadOnlyFileSystem(dir))
        return WriteProblem{"the disk is read-only",
                            fmt::format("{} is on a read-only file system", dir)};
    const bool folderWritable = access(dir.c_str(), W_OK) == 0;
    // Kept now, since the calls below overwrite errno. The verdict waits until it is known whether
    // the file exists.
    const int folderError = errno;
    bool exists = false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (*suffix && !makesNeighbours) break;
        const std::string path = file.string() + suffix;
        struct stat fst {};
        if (lstat(path.c_str(), &fst) != 0) continue;
        // The empty suffix is the file itself; a leftover -wal does not make it exist.
        exists = exists || !*suffix;
        if (access(path.c_str(), W_OK) != 0) return refused(path, fst, false, errno);
    }
    // An existing file can be rewritten in a folder that refuses new entries, but not when -wal
    // and -shm may have to be created beside it.
    if (!folderWritable && (!exists || makesNeighbours)) return refused(dir, st, true, folderError);
    return std::nullopt;
}

}  // namespace zb
