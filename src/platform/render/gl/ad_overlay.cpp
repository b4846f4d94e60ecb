// The simulated ad network's ads, over the interface: banner and rectangle placeholders, and a
// full-screen test ad over everything with its countdown and close button.

#include <string>

#include "platform/adsdk/ad_service.hpp"
#include "platform/render/gl/rich_text.hpp"
#include "platform/render/gl/ui_pass.hpp"

namespace zb::gl {

namespace {

Rect toRect(const ads::AdBox& b) { return {b.x, b.y, b.w, b.h}; }

const char* sizeName(ads::AdSize s) {
    switch (s) {
        case ads::AdSize::Banner: return "320x50";
        case ads::AdSize::MediumRectangle: return "300x250";
        case ads::AdSize::AnchoredAdaptive: return "adaptive";
    }
    return "";
}

const char* titleOf(ads::Format f) {
    switch (f) {
        case ads::Format::Interstitial: return "Test interstitial ad";
        case ads::Format::Rewarded: return "Test rewarded ad";
        case ads::Format::AppOpen: return "Test app open ad";
        default: return "Test ad";
    }
}

}  // namespace

// Centres rich text in a pixel box: `size` is in interface units, and `scale` turns it into pixels
// at layout. Without fonts nothing is drawn, so the ad shapes appear unlabelled.
void UiPass::drawLabel(const std::string& text, const Rect& box, Color color, float size, float scale) {
    if (!fonts_) return;
    auto runs = parseRichText(text, false, color, size);
    TextLayout layout = fonts_->layout(runs, scale, box, TextAlignment::Center);
    for (const auto& g : layout.glyphs) batch_->glyph(g.rect, g.u0, g.v0, g.u1, g.v1, g.color);
}

// Draws banners first and the full-screen ad after them, so that the ad covers them. Returns early
// when there is no ad service or it has no simulated network.
void UiPass::drawAds(Engine& engine, float scale) {
    auto* service = engine.system<AdService>();
    ads::SimulatedAdNetwork* net = service ? service->network() : nullptr;
    if (!net) return;
    const Color frame{0.27f, 0.35f, 0.39f, 1}, paper{0.93f, 0.94f, 0.95f, 1};
    for (const auto& b : net->visibleBanners()) {
        Rect r = toRect(b.box);
        batch_->shape(r, frame, {});
        float edge = 2 * scale;
        // Painted inside the frame-coloured box, leaving a border two interface units wide.
        batch_->shape({r.x + edge, r.y + edge, r.w - 2 * edge, r.h - 2 * edge}, paper, {});
        // The box is in pixels, so its height is divided by scale before sizing the text: 100 px
        // at scale 2 gives 50 units and size 20, while 250 units would give 100 and is capped at
        // 28.
        float text = std::min(28.0f, b.box.h / scale * 0.4f);
        drawLabel(std::string("Test Ad  ") + sizeName(b.size), r, frame, text, scale);
    }

    auto view = net->fullScreen();
    if (!view) return;
    Rect screen{0, 0, float(width_), float(height_)};
    batch_->shape(screen, {0.10f, 0.14f, 0.49f, 1}, {});
    // An 840 by 400 unit card centred on the screen: at 1920x1080 and scale 1 its corner is at
    // 540, 340.
    Rect card{width_ * 0.5f - 420 * scale, height_ * 0.5f - 200 * scale, 840 * scale, 400 * scale};
    batch_->shape(card, {1, 1, 1, 1}, {SpriteShape::Rounded});
    const Color ink{0.10f, 0.14f, 0.49f, 1};
    drawLabel(titleOf(view->format), {card.x, card.y + 40 * scale, card.w, 90 * scale}, ink, 56, scale);
    drawLabel("A test ad of the simulated ad network: no real advertiser, nothing is sent.",
              {card.x + 40 * scale, card.y + 150 * scale, card.w - 80 * scale, 90 * scale},
              {0.22f, 0.28f, 0.31f, 1}, 28, scale);
    if (view->rewarded) {
        // The countdown only picks the wording here; granting the reward is not done by this
        // drawing code.
        std::string line = view->countdown > 0 ? "Reward in " + std::to_string(view->countdown)
                                               : std::string("Reward granted!");
        // Half the pill's 400 units is taken from the card's middle to centre it; it ends 360
        // units down, 40 above the card's lower edge.
        Rect pill{card.x + card.w * 0.5f - 200 * scale, card.y + 270 * scale, 400 * scale, 90 * scale};
        batch_->shape(pill, {1.0f, 0.69f, 0.13f, 1}, {SpriteShape::Rounded});
        drawLabel(line, pill, ink, 44, scale);
    }
    if (view->closable) {
        // The rectangle comes from the network rather than from the card's layout, so the button
        // is drawn where the network places it.
        Rect close = toRect(net->closeButton());
        // Red for stop, as the game's own NO buttons, on a white ring that stands out on any ad.
        float ring = 5 * scale;
        // The larger white disc must go first; the red one then covers its middle and leaves a
        // five-unit ring.
        batch_->shape({close.x - ring, close.y - ring, close.w + 2 * ring, close.h + 2 * ring},
                      {1, 1, 1, 1}, {SpriteShape::Circle});
        batch_->shape(close, {0.898f, 0.224f, 0.208f, 1}, {SpriteShape::Circle});
        drawLabel("X", close, {1, 1, 1, 1}, 60, scale);
    }
}

}  // namespace zb::gl
