#pragma once
// Opening web and store links. Only http://, https:// and market:// links are opened, and never
// through a shell: the link is one argument of the opener program.

#include <string>
#include <string_view>
#include <vector>

namespace zb {

class Log;

class Links {
  public:
    // Headless runs log the link and open nothing. `opener` is looked up in PATH.
    Links(Log& log, bool headless, std::string opener = "xdg-open");

    // Logs "open link: <url>" and hands the link to the opener without waiting for it. A link of
    // another scheme, or with blanks or control characters, is refused with an error line.
    // Returns whether the link was accepted.
    bool open(std::string_view url);
    std::string lastOpened() const { return lastOpened_; }  // the last accepted link

    static bool acceptable(std::string_view url);

  private:
    Log& log_;
    bool headless_;
    std::string opener_;
    std::string lastOpened_;
};

// Starts argv[0] (looked up in PATH) with argv as its arguments, without a shell, and returns at
// once; a detached thread reaps the child so none is left a zombie. Returns the child's pid, or
// -1 with `error` saying why it could not start.
int spawnDetached(const std::vector<std::string>& argv, std::string& error);

}  // namespace zb
