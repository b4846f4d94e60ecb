#include "platform/render/gl/ui_pass.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/services/toast.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/shine.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"

namespace zb::gl {

namespace {

template <class T>
T* enabledComponent(const GameObject& obj) {
    for (auto& c : obj.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) return t;
    return nullptr;
}

Color withAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

Rect shifted(Rect r, float dx, float dy) {
    r.x += dx;
    r.y += dy;
    return r;
}

// The four offsets of an outline effect, in screen pixels (+y down).
std::array<std::pair<float, float>, 4> outlineOffsets(const Outline& o, float scale) {
    float dx = o.effectDistance.x * scale, dy = -o.effectDistance.y * scale;
    return {{{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}}};
}

}  // namespace

Color stateTint(Color c, int state) {
    switch (Selectable::State(state)) {
        case Selectable::State::Normal:
            return c;
        case Selectable::State::Hovered:
            // Lighter towards white, so dark and bright buttons both visibly light up.
            return {c.r + (1 - c.r) * 0.22f, c.g + (1 - c.g) * 0.22f, c.b + (1 - c.b) * 0.22f, c.a};
        case Selectable::State::Pressed:
            return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
        case Selectable::State::Disabled:
            return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a * 0.55f};
    }
    return c;
}

Sprite UiPass::spriteFor(const std::string& name) {
    if (auto s = spriteNamed(name)) return *s;
    if (log_ && unknownSprites_.insert(name).second)
        log_->info("the renderer has no sprite \"" + name + "\"; it draws a plain rectangle");
    return {};
}

static bool plainObject(const GameObject& o) {
    return !o.getComponent<Canvas>() && !enabledComponent<Image>(o) && !enabledComponent<Text>(o);
}

void UiPass::collectModels(Engine& engine) {
    models_.clear();
    if (!scene_) return;
    for (const MeshRenderer* r : scene_->canvasRenderers(engine)) {
        if (!r->enabled() || !r->visible) continue;
        const GameObject* top = &r->gameObject();
        while (top->parent() && plainObject(*top->parent())) top = top->parent();
        models_[top].push_back(r);
    }
}

void UiPass::draw(Engine& engine, UiSystem& ui, UiBatch& batch, FontCache* fonts, int width,
                  int height, ScenePass* scene, RenderStats* stats) {
    batch_ = &batch;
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
    if (fonts) fonts->beforeReset = [&batch] { batch.flush(); };
    InputField* focused = ui.focusedField();
    for (const UiElement& e : ui.elements()) {
        if (e.alpha <= 0.001f) continue;
        batch.setClip(e.clip);
        drawElement(engine, e, scale, focused);
        if (auto m = models_.find(e.object); m != models_.end()) {
            batch.pause();
            scene_->drawModel(m->second, e.rect, e.clip, width_, height_, *stats_);
            batch.resume();
        }
    }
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

void UiPass::drawElement(Engine&, const UiElement& e, float scale, const InputField* focused) {
    const GameObject& obj = *e.object;
    Image* image = enabledComponent<Image>(obj);
    Text* text = enabledComponent<Text>(obj);
    Outline* outline = enabledComponent<Outline>(obj);
    Shine* shine = enabledComponent<Shine>(obj);
    Selectable* widget = enabledComponent<Selectable>(obj);
    int state = widget ? int(widget->state()) : 0;
    Sprite sprite;

    if (image) {
        sprite = spriteFor(image->sprite);
        QuadStyle style{sprite.shape, sprite.variant, image->fill(), false};
        Color color = withAlpha(stateTint(image->color, state), e.alpha);
        if (outline) {
            QuadStyle sil = style;
            sil.silhouette = true;
            Color oc = withAlpha(outline->effectColor, e.alpha * image->color.a);
            for (auto [dx, dy] : outlineOffsets(*outline, scale))
                batch_->shape(shifted(e.rect, dx, dy), oc, sil);
        }
        batch_->shape(e.rect, color, style);
    } else if (auto* slider = enabledComponent<Slider>(obj); slider && !slider->fillRect) {
        // A bare slider still shows its value: a track and a fill.
        Rect track = e.rect;
        batch_->shape(track, withAlpha({0.2f, 0.22f, 0.28f, 0.55f}, e.alpha), {SpriteShape::Rounded});
        Rect fill = track;
        fill.w *= slider->normalizedValue();
        batch_->shape(fill, withAlpha({1.0f, 0.69f, 0.13f, 1}, e.alpha), {SpriteShape::Rounded});
    } else if (auto* toggle = enabledComponent<Toggle>(obj); toggle && !toggle->graphic) {
        // A toggle with no graphic of its own is drawn as a switch.
        float h = std::min(e.rect.h, e.rect.w * 0.5f);
        Rect track{e.rect.x, e.rect.center().y - h * 0.5f, h * 2, h};
        Color on{0.30f, 0.78f, 0.35f, 1}, off{0.62f, 0.64f, 0.68f, 1};
        batch_->shape(track, withAlpha(stateTint(toggle->isOn() ? on : off, state), e.alpha),
                      {SpriteShape::Rounded});
        float k = h * 0.8f;
        Rect knob{toggle->isOn() ? track.x + track.w - h * 0.1f - k : track.x + h * 0.1f,
                  track.y + h * 0.1f, k, k};
        batch_->shape(knob, withAlpha({1, 1, 1, 1}, e.alpha), {SpriteShape::Circle});
    }

    if (text) {
        bool caret = focused && focused->textComponent.get() == text;
        drawText(e, *text, withAlpha(Color{1, 1, 1, 1}, e.alpha), scale, image ? nullptr : outline,
                 caret);
    }
    if (shine) {
        float phase = shine->phase(now_);
        batch_->shine(e.rect, withAlpha(shine->color, e.alpha), phase, shine->width,
                      image ? sprite.shape : SpriteShape::Rect);
    }
}

void UiPass::drawText(const UiElement& e, const Text& text, Color tint, float scale,
                      const Outline* outline, bool caret) {
    if (!fonts_) return;
    auto runs = parseRichText(text.text, text.richText, text.color, float(text.fontSize));
    bool blank = true;
    for (const auto& r : runs)
        if (!r.text.empty()) blank = false;
    if (blank && !caret) return;
    TextLayout layout = fonts_->layout(runs, scale, e.rect, text.alignment);
    // A word too long for its label reads better a little smaller than broken in two.
    for (float shrink = 0.92f; layout.splitWord && shrink > 0.69f; shrink -= 0.08f)
        layout = fonts_->layout(runs, scale * shrink, e.rect, text.alignment);
    auto tinted = [&](Color c) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
    if (outline) {
        Color oc = tinted(outline->effectColor);
        for (auto [dx, dy] : outlineOffsets(*outline, scale))
            for (const auto& g : layout.glyphs)
                batch_->glyph(shifted(g.rect, dx, dy), g.u0, g.v0, g.u1, g.v1,
                              Color{oc.r, oc.g, oc.b, oc.a * g.color.a});
    }
    for (const auto& g : layout.glyphs) batch_->glyph(g.rect, g.u0, g.v0, g.u1, g.v1, tinted(g.color));
    // The caret blinks in unscaled time, so it keeps blinking on a paused screen.
    if (caret && std::fmod(now_, 1.0) < 0.6) batch_->shape(layout.caret, tinted(text.color), {});
}

}  // namespace zb::gl
