#pragma once
// Runs a piece of a test as a user whom permission bits stop. Tests may run as root, who writes
// through them; then the piece runs in a child process that has dropped to the user nobody.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace zb::test {

inline bool runningAsRoot() {
    return geteuid() == 0;
}

// f's text, sent back from the child; nullopt if the child could not drop root or did not end
// by itself. Folders the child must reach need permissions for others when running as root.
inline std::optional<std::string> asUnprivileged(const std::function<std::string()>& f) {
    if (!runningAsRoot()) return f();
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        close(fds[0]);
        constexpr uid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
        const std::string out = f();
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) _exit(4);
            done += size_t(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

}  // namespace zb::test
