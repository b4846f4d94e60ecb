#pragma once
// Command-line options of the zembrala program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/clock.hpp"

namespace zb {

struct Options {
    bool headless = false;
    bool demo = false;
    bool help = false;
    bool listNotifications = false;
    bool verbose = false;  // the log on standard error too, not only in zembrala.log
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assets;
    std::optional<TimePoint> startUtc;
    std::optional<std::string> scene;
    std::optional<uint64_t> frames;
    std::optional<std::filesystem::path> adsConfig;
    std::optional<std::filesystem::path> replay;  // a recorded ride to play from its level's start
    bool debugAds = false;
    uint64_t seed = 0;
    std::optional<double> screenshotAfter;
    std::filesystem::path screenshotFile;
    std::optional<uint64_t> benchmarkFrames;
    // The 3D scene's share of the window's resolution; nullopt follows the frame cost.
    std::optional<float> renderScale;
    bool renderScaleGiven = false;
    std::optional<std::filesystem::path> frameTimes;  // one line a frame shown, when set
    // Where the log is kept; zembrala.log in the data directory when not set (the demo keeps
    // its log there although its progress lives elsewhere).
    std::optional<std::filesystem::path> logFile;
};

// Nullopt with an error naming the option when the command line is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usageText();

// $XDG_DATA_HOME/zembrala, else ~/.local/share/zembrala.
std::filesystem::path defaultDataDir();

}  // namespace zb
