#pragma once
// The interface part of a frame, over the scene: the records the interface hands over
// (ui_draw.hpp), in their order, each with its clip rectangle: images with their outline
// silhouettes, stand-in bars and switches, texts with their outlines and the caret, shine bands.
//
// Meshes on a canvas are models shown in the interface, in its draw order, so a dialog opened
// over them covers them. A model is the subtree of plain objects (no Image, Text or Canvas) that
// holds the meshes; it is drawn fitted into its top object's rectangle.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/render/gl/font_cache.hpp"
#include "platform/render/gl/ui_batch.hpp"
#include "platform/ui/ui_draw.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {
class Log;
class MeshRenderer;
}

namespace zb::gl {

class ScenePass;
struct RenderStats;

class UiPass {
public:
    // `scene` draws the models; without it they are left out.
    void draw(Engine& engine, UiSystem& ui, UiBatch& batch, FontCache* fonts, int width,
              int height, ScenePass* scene = nullptr, RenderStats* stats = nullptr);

private:
    void collectModels(Engine& engine);
    void drawItem(const UiDrawItem& e, float scale);
    void drawText(const UiDrawItem& e, const UiDrawText& text, float scale);
    void drawToast(const std::string& message, float scale);
    // The simulated network's test ads, over the interface (ad_overlay.cpp).
    void drawAds(Engine& engine, float scale);
    void drawLabel(const std::string& text, const Rect& box, Color color, float size, float scale);
    Sprite spriteFor(const std::string& name);

    UiBatch* batch_ = nullptr;
    FontCache* fonts_ = nullptr;
    Log* log_ = nullptr;
    double now_ = 0;
    int width_ = 0, height_ = 0;
    ScenePass* scene_ = nullptr;
    RenderStats* stats_ = nullptr;
    std::map<const GameObject*, std::vector<const MeshRenderer*>> models_;  // by top object
    std::set<std::string, std::less<>> unknownSprites_;
};

}  // namespace zb::gl
