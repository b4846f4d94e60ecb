#pragma once
// The modes of the crash loop, each killing the headless game with SIGKILL over and over.

#include <filesystem>
#include <string>

namespace zb::crash {

// Purchases, payouts and rewards made through the game's screens, each killed part-way: every
// one must be in the store whole or not at all. Prints a summary line; 0 when nothing was torn
// or lost.
int purchaseLoop(const std::string& game, const std::filesystem::path& work, int trials,
                 unsigned seed);

}  // namespace zb::crash
