#pragma once
// Interface text with SDL_ttf and the DejaVu fonts: glyphs are rasterised once per font,
// style and pixel size into one atlas texture, and laid out (kerning, word wrap, alignment)
// into quads the interface batch draws. When the atlas fills up it starts over; the batch is
// flushed first so nothing already queued reads a glyph that is overwritten.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/gl_api.hpp"
#include "platform/render/gl/rich_text.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/text.hpp"

typedef struct _TTF_Font TTF_Font;

namespace zb::gl {

struct PlacedGlyph {
    Rect rect;  // screen pixels
    float u0, v0, u1, v1;
    Color color;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Rect bounds;       // of the laid-out lines, screen pixels
    Rect caret;        // a thin bar just after the last character
    int lines = 0;
    bool splitWord = false;  // a word wider than the box was broken between its letters
};

class FontCache {
public:
    static constexpr int kAtlasSize = 2048;

    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Finds DejaVuSans.ttf and DejaVuSans-Bold.ttf in the first folder that has them.
    bool init(const GlApi& gl, const std::vector<std::filesystem::path>& fontDirs,
              std::string& error);
    void release();  // GL texture and fonts; the context must be current

    // Lays runs (sizes in reference pixels, times `scale`) out inside `box`, wrapping at its
    // width when `wrap` is on.
    TextLayout layout(const std::vector<TextRun>& runs, float scale, const Rect& box,
                      TextAlignment alignment, bool wrap = true);

    GLuint texture() const { return texture_; }
    std::function<void()> beforeReset;  // called before the atlas starts over
    int resets() const { return resets_; }
    size_t glyphCount() const { return glyphs_.size(); }

private:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;  // pixels in the atlas (0 for blank glyphs)
        int offsetX = 0, offsetY = 0;  // from the pen and the font's top
        int advance = 0;
    };
    struct Font {
        TTF_Font* font = nullptr;
        int ascent = 0, lineSkip = 0;
    };

    Font* fontFor(bool bold, bool italic, int px);
    const Glyph* glyphFor(Font& font, uint32_t key, uint32_t codepoint);
    bool place(int w, int h, int& x, int& y);
    void resetAtlas();

    const GlApi* gl_ = nullptr;
    GLuint texture_ = 0;
    std::filesystem::path regular_, bold_;
    std::map<uint32_t, Font> fonts_;  // key: style bits and pixel size
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int resets_ = 0;
    uint64_t generation_ = 0;  // moves on with every reset
    bool ttfStarted_ = false;
};

// Decodes UTF-8; a malformed byte reads as U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view s);

}  // namespace zb::gl
