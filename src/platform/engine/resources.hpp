#pragma once
// Resources by path: object templates from assets/resources/<path>.json, and assets (audio
// clips, sprites...) made by loaders that platform modules register by asset type. Both are
// loaded once and cached.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

class Engine;
class GameObject;
class Scene;

class Resources {
public:
    using AssetLoader =
        std::function<std::shared_ptr<void>(std::string_view path, std::string& error)>;

    explicit Resources(Engine& engine);
    ~Resources();

    // The root of a template, kept outside every scene (never live); null with an error line.
    GameObject* loadTemplate(std::string_view path);
    const std::string& lastError() const { return lastError_; }  // why the last load failed
    void registerAssetLoader(std::string type, AssetLoader loader);
    std::shared_ptr<void> loadAsset(std::string_view type, std::string_view path,
                                    std::string& error);
    template <class A>
    std::shared_ptr<A> load(std::string_view path, std::string& error) {
        return std::static_pointer_cast<A>(loadAsset(A::kAssetType, path, error));
    }
    bool hasAssetLoader(std::string_view type) const { return loaders_.count(std::string(type)); }
    Scene& holder() { return *holder_; }

    // A path from scene data must stay inside the asset tree.
    static bool safeRelativePath(std::string_view path);

private:
    Engine& engine_;
    std::unique_ptr<Scene> holder_;
    std::map<std::string, GameObject*, std::less<>> templates_;
    std::map<std::string, AssetLoader, std::less<>> loaders_;
    std::map<std::string, std::shared_ptr<void>, std::less<>> assets_;
    static constexpr size_t kMaxTemplateDepth = 16;
    std::vector<std::string> loading_;  // the templates being loaded, outermost first
    std::string lastError_;
};

}  // namespace zb
