#pragma once
// The modes of the crash loop, each killing the headless game with SIGKILL over and over.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zb::crash {

// The headless game started with these arguments after "--headless", its standard output on a
// pipe and its standard error silenced; pid -1 when it cannot be started.
struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of its standard output
};
Child startHeadless(const std::string& game, const std::vector<std::string>& args);

// Purchases, payouts and rewards made through the game's screens, each killed part-way: every
// one must be in the store whole or not at all. Prints a summary line; 0 when nothing was torn
// or lost.
int purchaseLoop(const std::string& game, const std::filesystem::path& work, int trials,
                 unsigned seed);

}  // namespace zb::crash
