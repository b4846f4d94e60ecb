/*
 * Turns relative paths into object templates and typed assets, caching each success so that a
 * later request returns the same object. Templates are built by a SceneLoader into a holder scene,
 * with the cache keeping plain pointers to their roots. Assets come from the loader registered for
 * their type, so registration has to precede the first load of that type. Failures are not cached,
 * and a repeated request tries again.
 */
#include "platform/engine/resources.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_loader.hpp"

#include <algorithm>

namespace zb {

Resources::Resources(Engine& engine)
    : engine_(engine), holder_(std::make_unique<Scene>("Resources", -1, &engine)) {}

// Defined here because destroying the holder needs the complete Scene type, which the header only
// forward-declares.
Resources::~Resources() = default;

bool Resources::safeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound includes the end of the path so that a trailing slash is caught: for "a/" the
    // second pass starts at 2, the size, and finds an empty part.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

GameObject* Resources::loadTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    if (!safeRelativePath(path)) {
        lastError_ = "a resource path is relative and stays inside the resources folder";
        engine_.log().error("template \"" + std::string(path) + "\": " + lastError_);
        return nullptr;
    }
    // A template is cached only once it has loaded, so one that includes itself, directly or
    // through others, would load forever.
    const bool cycle = std::find(loading_.begin(), loading_.end(), path) != loading_.end();
    // With "a" and "b" loading, a request for "a" reports "a -> b -> a".
    if (cycle || loading_.size() >= kMaxTemplateDepth) {
        std::string chain;
        for (const std::string& p : loading_) chain += p + " -> ";
        chain += std::string(path);
        lastError_ = (cycle ? "templates include each other: " : "templates nested too deep: ") + chain;
        return nullptr;
    }
    auto file = engine_.assetsDir() / "resources" / (std::string(path) + ".json");
    SceneLoader loader(engine_, engine_.log());
    loading_.emplace_back(path);
    GameObject* root = loader.loadTemplateFile(file, *holder_);
    loading_.pop_back();
    // A success leaves the old message in lastError_, so it is meaningful only after a null
    // result.
    if (root) templates_.emplace(std::string(path), root);
    else lastError_ = loader.error();
    return root;
}

void Resources::registerAssetLoader(std::string type, AssetLoader loader) {
    loaders_[std::move(type)] = std::move(loader);
}

std::shared_ptr<void> Resources::loadAsset(std::string_view type, std::string_view path,
                                           std::string& error) {
    // The type is part of the key, so one path can hold assets of different types.
    std::string key = std::string(type) + ":" + std::string(path);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second;
    if (!safeRelativePath(path)) {
        error = "an asset path is relative and stays inside the asset folder";
        return nullptr;
    }
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        error = "no loader for " + std::string(type) + " assets";
        return nullptr;
    }
    auto asset = loader->second(path, error);
    if (asset) assets_.emplace(std::move(key), asset);
    return asset;
}

}  // namespace zb
