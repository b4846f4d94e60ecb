/*
 * Draws one frame of the interface as quads queued in a UiBatch, in draw list order, with 3D
 * models slotted in between. draw() first stores the batch, scene, fonts, log and time in members
 * that the other methods read. For each list item it sets the clip, draws the shape, text and
 * shine, then the models that collectModels() grouped under that object. Ads and then the toast
 * come last, so they lie on top.
 */
#include "platform/render/gl/ui_pass.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/services.hpp"
#include "platform/engine/time.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/services/toast.hpp"

namespace zb::gl {

namespace {

Color withAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

Rect shifted(Rect r, float dx, float dy) {
    r.x += dx;
    r.y += dy;
    return r;
}

// The four offsets of an outline, in screen pixels (+y down).
std::array<std::pair<float, float>, 4> outlineOffsets(const UiDrawOutline& o, float scale) {
    // The y distance is negated because screen y runs down: (1, -2) at scale 2 gives dx 2 and dy
    // 4.
    float dx = o.distance.x * scale, dy = -o.distance.y * scale;
    return {{{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}}};
}

}  // namespace

Sprite UiPass::spriteFor(const std::string& name) {
    if (auto s = spriteNamed(name)) return *s;
    // Each unknown name is logged once. Without a log it is not recorded either, so the message is
    // not used up.
    if (log_ && unknownSprites_.insert(name).second)
        log_->info("the renderer has no sprite \"" + name + "\"; it draws a plain rectangle");
    return {};
}

void UiPass::collectModels(Engine& engine) {
    models_.clear();
    if (!scene_) return;
    for (const MeshRenderer* r : scene_->canvasRenderers(engine)) {
        if (!r->enabled() || !r->visible) continue;
        // Climbs past parents that draw nothing themselves, so the parts of one model share a key:
        // a wheel under an empty bike under a drawn panel is filed under the bike. draw() finds
        // the group by that object and fits it into its rect.
        const GameObject* top = &r->gameObject();
        while (top->parent() && drawsNothingOfItsOwn(*top->parent())) top = top->parent();
        models_[top].push_back(r);
    }
}

void UiPass::draw(Engine& engine, UiSystem& ui, UiBatch& batch, FontCache* fonts, int width,
                  int height, ScenePass* scene, RenderStats* stats) {
    batch_ = &batch;
    // drawModel() needs the stats, so without them the scene is dropped too. models_ then stays
    // empty, and the loop below never reaches the null scene_.
    scene_ = scene && stats ? scene : nullptr;
    stats_ = stats;
    width_ = width;
    height_ = height;
    collectModels(engine);
    fonts_ = fonts;
    log_ = &engine.log();
    now_ = engine.time().unscaledTime;
    float scale = ui.scale();
    batch.begin(width, height, scale, fonts ? fonts->texture() : 0);
    // Queued glyphs hold atlas coordinates, so they have to be drawn before the font cache resets.
    // The callback refers to this call's batch and is therefore taken off again at the end.
    if (fonts) fonts->beforeReset = [&batch] { batch.flush(); };
    for (const UiDrawItem& e : uiDrawList(ui, now_)) {
        batch.setClip(e.clip);
        drawItem(e, scale);
        if (auto m = models_.find(e.object); m != models_.end()) {
            batch.pause();
            scene_->drawModel(m->second, e.rect, e.clip, width_, height_, *stats_);
            batch.resume();
        }
    }
    // The last item's clip would otherwise still crop what follows.
    batch.setClip(std::nullopt);
    drawAds(engine, scale);
    if (Toast* toast = engine.services().toast)
        if (auto message = toast->current(now_)) drawToast(*message, scale);
    batch.end();
    if (fonts) fonts->beforeReset = nullptr;
}

// The system toast, over everything near the bottom of the screen, as a phone shows it.
void UiPass::drawToast(const std::string& message, float scale) {
    if (!fonts_) return;
    Rect box{width_ * 0.5f - 420 * scale, height_ - 150 * scale, 840 * scale, 84 * scale};
    batch_->shape(box, {0.13f, 0.15f, 0.19f, 0.88f}, {SpriteShape::Rounded});
    Rect inside{box.x + 24 * scale, box.y, box.w - 48 * scale, box.h};
    auto runs = parseRichText(message, false, {1, 1, 1, 1}, 26);
    TextLayout layout = fonts_->layout(runs, scale, inside, TextAlignment::Center);
    for (const auto& g : layout.glyphs) batch_->glyph(g.rect, g.u0, g.v0, g.u1, g.v1, g.color);
}

void UiPass::drawItem(const UiDrawItem& e, float scale) {
    Sprite sprite;
    if (const auto& image = e.image) {
        sprite = spriteFor(image->sprite);
        QuadStyle style{sprite.shape, sprite.variant, image->fill, false};
        if (image->outline) {
            QuadStyle sil = style;
            sil.silhouette = true;
            for (auto [dx, dy] : outlineOffsets(*image->outline, scale))
                batch_->shape(shifted(e.rect, dx, dy), image->outline->color, sil);
        }
        batch_->shape(e.rect, image->color, style);
    } else if (const auto& bar = e.bar) {
        Rect track = e.rect;
        batch_->shape(track, bar->track, {SpriteShape::Rounded});
        Rect fill = track;
        fill.w *= bar->value;
        batch_->shape(fill, bar->fill, {SpriteShape::Rounded});
    } else if (const auto& onOff = e.onOff) {
        // The track is twice as wide as high and has to fit the rect both ways: 100 x 60 gives h
        // 50 and a knob of 40, placed 5 from the left when off and 55 when on.
        float h = std::min(e.rect.h, e.rect.w * 0.5f);
        Rect track{e.rect.x, e.rect.center().y - h * 0.5f, h * 2, h};
        batch_->shape(track, onOff->track, {SpriteShape::Rounded});
        float k = h * 0.8f;
        Rect knob{onOff->on ? track.x + track.w - h * 0.1f - k : track.x + h * 0.1f, track.y + h * 0.1f, k, k};
        batch_->shape(knob, onOff->knob, {SpriteShape::Circle});
    }
    if (e.text) drawText(e, *e.text, scale);
    if (const auto& shine = e.shine)
        batch_->shine(e.rect, shine->color, shine->phase, shine->width, e.image ? sprite.shape : SpriteShape::Rect);
}

void UiPass::drawText(const UiDrawItem& e, const UiDrawText& text, float scale) {
    if (!fonts_) return;
    auto runs = parseRichText(text.text, text.rich, text.color, text.fontSize);
    bool blank = true;
    for (const auto& r : runs)
        if (!r.text.empty()) blank = false;
    // Empty text with a caret still goes through layout, which gives the caret its place.
    if (blank && !text.caret) return;
    // A split word is retried at 0.92, 0.84 and 0.76 of the size; if it still splits, the last
    // layout is kept.
    TextLayout layout = fonts_->layout(runs, scale, e.rect, text.alignment);
    // A word too long for its label reads better a little smaller than broken in two.
    for (float shrink = 0.92f; layout.splitWord && shrink > 0.69f; shrink -= 0.08f)
        layout = fonts_->layout(runs, scale * shrink, e.rect, text.alignment);
    // The element's alpha fades the glyphs, whatever colour their markup gives them.
    auto faded = [&](Color c) { return withAlpha(c, e.alpha); };
    // All outlines go down before the letters, so one glyph's outline cannot cover its neighbour.
    if (const auto& outline = text.outline) {
        Color oc = outline->color;
        for (auto [dx, dy] : outlineOffsets(*outline, scale))
            for (const auto& g : layout.glyphs)
                batch_->glyph(shifted(g.rect, dx, dy), g.u0, g.v0, g.u1, g.v1,
                              Color{oc.r, oc.g, oc.b, oc.a * g.color.a});
    }
    for (const auto& g : layout.glyphs) batch_->glyph(g.rect, g.u0, g.v0, g.u1, g.v1, faded(g.color));
    // The caret blinks in unscaled time, so it keeps blinking on a paused screen.
    if (text.caret && std::fmod(now_, 1.0) < 0.6) batch_->shape(layout.caret, faded(text.color), {});
}

}  // namespace zb::gl
