#pragma once
// An asset tree for a benchmark beside the real one: the real resources, tracks and scenery linked in, an
// empty scene to unload into between runs, and the scene index the benchmark writes.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_types.hpp"
#include "app/runtime.hpp"

namespace zb::bench {

inline std::filesystem::path realAssets() { return std::filesystem::path(ZB_SOURCE_DIR) / "assets"; }

// A fresh tree in the temporary folder named `name`, holding scenes/Empty.json.
inline std::filesystem::path assetTree(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / name;
    fs::create_directories(dir / "scenes");
    for (const char* sub : {"resources", "tracks", "scenery"}) {
        fs::remove(dir / sub);
        fs::create_directory_symlink(realAssets() / sub, dir / sub);
    }
    std::ofstream(dir / "scenes" / "Empty.json") << R"({ "objects": [] })";
    return dir;
}

// The index: "Empty" first, then `scenes` (each scenes/NAME.json in the tree).
inline void writeIndex(const std::filesystem::path& dir, const std::vector<std::string>& scenes) {
    std::string index = R"({ "scenes": ["Empty")";
    for (const std::string& s : scenes) index += ", \"" + s + "\"";
    std::ofstream(dir / "scenes" / "index.json") << index << "] }";
}

// The tree `make` writes, made once, after the engine's and the game's types are registered.
template <class Make>
const std::filesystem::path& preparedOnce(Make make) {
    static const std::filesystem::path dir = [&] {
        registerPlatformTypes();
        registerGameTypes();
        return make();
    }();
    return dir;
}

}  // namespace zb::bench
