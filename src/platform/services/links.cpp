#include "platform/services/links.hpp"

#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/engine/log.hpp"

extern char** environ;

namespace zb {

namespace {

// Folds only ASCII letters of s, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A refused link may hold control characters; the log line must not.
std::string printable(std::string_view s) {
    std::string out;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

}  // namespace

Links::Links(Log& log, bool headless, std::string opener)
    : log_(log), headless_(headless), opener_(std::move(opener)) {}

bool Links::acceptable(std::string_view url) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "market://"};
    bool known = false;
    for (const std::string_view scheme : kSchemes)
        if (url.size() > scheme.size() && startsWithNoCase(url, scheme)) known = true;
    if (!known) return false;
    for (const char c : url) {
        // Unsigned, so bytes of 0x80 and above pass instead of comparing as negative numbers.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Links::open(std::string_view url) {
    if (!acceptable(url)) {
        log_.error(
            fmt::format("open link: refused \"{}\": only http://, https:// and market:// "
                        "links without blanks or control characters are opened",
                        printable(url)));
        return false;
    }
    lastOpened_ = url;
    log_.info("open link: " + lastOpened_);
    if (headless_) return true;

#if defined(__EMSCRIPTEN__)
    // The page's own tab keeps the game; the link gets a new one, with no way back to the game.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, lastOpened_.c_str());
    return true;
#endif
    std::string error;
    if (spawnDetached({opener_, lastOpened_}, error) < 0)
        log_.error(
            fmt::format("open link: cannot start {} for {}: {}", opener_, lastOpened_, error));
    return true;
}

int spawnDetached(const std::vector<std::string>& argv, std::string& error) {
#if defined(__EMSCRIPTEN__)
    (void)argv;
    error = "a browser page starts no programs";
    return -1;
#endif
    if (argv.empty()) {
        error = "no program given";
        return -1;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child starts clean of the game's blocked and ignored signals.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = std::strerror(rc);
        return -1;
    }
    // Waits for this child only, so it cannot take another part's child; ECHILD (someone set
    // SIGCHLD to be ignored, and the kernel reaped it) just ends the wait.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

}  // namespace zb
