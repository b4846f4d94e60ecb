/*
 * Turns styled text into positioned quads that sample glyphs from one shared atlas texture.
 * layout() decodes each run, gets its font from fontFor() and its glyphs from glyphFor(), which
 * rasterises a glyph on first use and uploads it where place() finds room. Fonts and glyphs stay
 * cached until there are too many fonts or the atlas is full; then both paths call beforeReset,
 * start the atlas over and raise generation_. layout() compares that counter to notice that glyphs
 * it gathered earlier are gone. init() must succeed before any layout, with the GL context
 * current.
 */
#include "platform/render/gl/font_cache.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace zb::gl {

namespace {

constexpr int kMaxFonts = 40;  // sizes times styles kept open at once

// Packs the style into the two low bits and the pixel size above them, so each combination has its
// own key: bold italic at 24 pixels gives 1 | 2 | 96 = 99.
uint32_t fontKey(bool bold, bool italic, int px) {
    return (bold ? 1u : 0u) | (italic ? 2u : 0u) | (uint32_t(px) << 2);
}

}  // namespace

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte's high bits tell how many continuation bytes follow. Zero covers both a
        // stray continuation byte and an invalid lead, and ends up as malformed below.
        size_t extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three extra bytes. For C3 A9 this leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = c & (0x3Fu >> extra);
        bool ok = extra > 0;
        for (size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only one byte is skipped after a failure, so decoding picks up again at the very next
        // byte. A text cut off after E2 82 therefore gives two replacement characters.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

FontCache::~FontCache() { release(); }

// Looks for the font files before it touches SDL_ttf or OpenGL, so a missing font leaves no
// texture behind. Both files must be in the same folder, and earlier folders win. On false, error
// holds a message for the log.
bool FontCache::init(const GlApi& gl, const std::vector<std::filesystem::path>& dirs,
                     std::string& error) {
    gl_ = &gl;
    for (const auto& d : dirs) {
        std::error_code ec;
        if (std::filesystem::exists(d / "DejaVuSans.ttf", ec) &&
            std::filesystem::exists(d / "DejaVuSans-Bold.ttf", ec)) {
            regular_ = d / "DejaVuSans.ttf";
            bold_ = d / "DejaVuSans-Bold.ttf";
            break;
        }
    }
    if (regular_.empty()) {
        error = "no DejaVuSans.ttf and DejaVuSans-Bold.ttf in";
        for (const auto& d : dirs) error += " " + d.string();
        error += " (Debian package fonts-dejavu-core); texts will not be drawn";
        return false;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        return false;
    }
    ttfStarted_ = true;
    gl.GenTextures(1, &texture_);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    // The texture starts with zero coverage everywhere, so texels no glyph has been written to add
    // no ink when linear filtering reaches them.
    std::vector<uint8_t> zeros(size_t(kAtlasSize) * kAtlasSize, 0);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                  zeros.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Fonts are closed before TTF_Quit, which they depend on. The handles and flags are cleared on the
// way, so a second call, such as the destructor's after an explicit release, has nothing left to
// free.
void FontCache::release() {
    for (auto& [k, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    fonts_.clear();
    glyphs_.clear();
    if (gl_ && texture_) gl_->DeleteTextures(1, &texture_);
    texture_ = 0;
    if (ttfStarted_ && TTF_WasInit()) TTF_Quit();
    ttfStarted_ = false;
}

// Gives the open font for a style and pixel size, opening it on first use, or null when it cannot
// be opened. The pointer leads into fonts_, whose map nodes do not move on insertion, and it is
// valid until the fonts are cleared here or in release().
FontCache::Font* FontCache::fontFor(bool bold, bool italic, int px) {
    uint32_t key = fontKey(bold, italic, px);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.font ? &it->second : nullptr;
    if (fonts_.size() >= kMaxFonts) {
        // Many sizes after many resizes: start over rather than keep every size open.
        if (beforeReset) beforeReset();
        for (auto& [k, f] : fonts_)
            if (f.font) TTF_CloseFont(f.font);
        fonts_.clear();
        resetAtlas();
    }
    Font f;
    f.font = TTF_OpenFont((bold ? bold_ : regular_).c_str(), px);
    if (f.font) {
        if (italic) TTF_SetFontStyle(f.font, TTF_STYLE_ITALIC);
        f.ascent = TTF_FontAscent(f.font);
        f.lineSkip = TTF_FontLineSkip(f.font);
    }
    // A failed open is stored too, with a null font, so later calls for the same key return null
    // without trying the file again.
    auto& slot = fonts_[key] = f;
    return slot.font ? &slot : nullptr;
}

// Packs rectangles left to right on shelves; a shelf is as high as its tallest entry. The
// one-pixel gap keeps linear filtering from blending neighbours: after a 10x20 glyph at (0,0) the
// next goes to x = 11, and the next shelf starts at y = 21. False means that the rectangle is too
// large or the remaining height is too small.
bool FontCache::place(int w, int h, int& x, int& y) {
    if (w > kAtlasSize || h > kAtlasSize) return false;
    if (shelfX_ + w > kAtlasSize) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// Forgets the glyphs and the shelf positions but leaves the texels to be overwritten. Every Glyph
// pointer handed out before is dead afterwards; the raised generation_ is how layout() finds out.
void FontCache::resetAtlas() {
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++resets_;
    ++generation_;
}

// Returns the cached glyph or rasterises it. The id holds the font key in its high half and the
// requested code point in its low half, so equal characters in different sizes stay apart.
const FontCache::Glyph* FontCache::glyphFor(Font& font, uint32_t key, uint32_t cp) {
    uint64_t id = (uint64_t(key) << 32) | cp;
    if (auto it = glyphs_.find(id); it != glyphs_.end()) return &it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font.font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) {
        // The replacement character stands in when the metrics call fails. The id was built from
        // the requested code point, so the result is cached under that one and the failing lookup
        // is not repeated.
        cp = 0xFFFD;
        TTF_GlyphMetrics32(font.font, cp, &minx, &maxx, &miny, &maxy, &advance);
    }
    g.advance = advance;
    // These blanks need only their advance; their width stays 0, which makes layout() skip the
    // quad.
    if (cp != ' ' && cp != 0x3000 && cp != '\t') {
        // Rendered in white so that the alpha channel alone carries the shape; the text colour is
        // applied per quad, and one atlas entry serves all colours.
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(font.font, cp, SDL_Color{255, 255, 255, 255});
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (s) {
            // Keep only the rows that hold ink; the offset remembers where they sat.
            auto alphaAt = [&](int x, int y) {
                auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                              size_t(y) * size_t(s->pitch));
                return uint8_t(row[x] >> 24);
            };
            int top = s->h, bottom = -1;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    if (alphaAt(x, y)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                        break;
                    }
            if (bottom >= top) {
                // Only height is trimmed. With ink in rows 5 to 20 the entry is 16 rows high and
                // offsetY is 5, which puts it back at its place below the font's top.
                int w = s->w, h = bottom - top + 1;
                int ax = 0, ay = 0;
                // With no room left, the queued quads are flushed before the shelves restart, and
                // the glyph is then placed in the emptied atlas. This can happen in the middle of
                // a layout.
                if (!place(w, h, ax, ay)) {
                    if (beforeReset) beforeReset();
                    resetAtlas();
                    place(w, h, ax, ay);
                }
                std::vector<uint8_t> alpha(size_t(w) * size_t(h));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) alpha[size_t(y * w + x)] = alphaAt(x, y + top);
                gl_->BindTexture(GL_TEXTURE_2D, texture_);
                // Rows are packed without padding. With OpenGL's default alignment of 4, a glyph 5
                // pixels wide would be read in steps of 8 bytes and come out slanted.
                gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
                gl_->TexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RED, GL_UNSIGNED_BYTE,
                                   alpha.data());
                float inv = 1.0f / kAtlasSize;
                g.u0 = float(ax) * inv;
                g.v0 = float(ay) * inv;
                g.u1 = float(ax + w) * inv;
                g.v1 = float(ay + h) * inv;
                g.width = w;
                g.height = h;
                // Only a glyph that reaches left of the pen shifts its quad: a minx of -2 moves it
                // 2 pixels left, a minx of 3 not at all.
                g.offsetX = std::min(minx, 0);
                g.offsetY = top;
            }
            SDL_FreeSurface(s);
        }
    }
    // The pointer outlives later insertions, as unordered_map does not move its elements when it
    // rehashes, but not a reset.
    return &(glyphs_[id] = g);
}

// Breaks the runs into lines with x positions relative to each line's start, then aligns the lines
// in the box and emits the quads. Line heights come from the fonts used on them, so the second
// step needs the first one complete. If the atlas restarts during the first step, the whole text
// is laid out once more; if it happens again, the result is empty.
TextLayout FontCache::layout(const std::vector<TextRun>& runs, float scale, const Rect& box,
                             TextAlignment alignment, bool wrap) {
    struct Item {
        const Glyph* glyph;
        const Font* font;
        Color color;
        float x;
        bool space;
    };
    struct Line {
        std::vector<Item> items;
        float width = 0;  // without trailing spaces
        float pen = 0;
        int ascent = 0, height = 0;
    };

    for (int attempt = 0; attempt < 2; ++attempt) {
        uint64_t generation = generation_;
        std::vector<Line> lines(1);
        bool splitWord = false;
        int lastBreak = -1;  // index just after the last space on the current line
        Font* baseFont = nullptr;
        for (const TextRun& run : runs) {
            int px = std::max(1, int(std::lround(run.size * scale)));
            // A run whose font cannot be opened is left out, and the others are still laid out.
            Font* font = fontFor(run.bold, run.italic, px);
            if (!font) continue;
            if (!baseFont) baseFont = font;
            uint32_t key = fontKey(run.bold, run.italic, px);
            uint32_t prev = 0;
            for (uint32_t cp : decodeUtf8(run.text)) {
                Line* line = &lines.back();
                if (cp == '\n') {
                    // The line break counts with its font's height, so a blank line between two
                    // breaks is as high as text in that font.
                    line->ascent = std::max(line->ascent, font->ascent);
                    line->height = std::max(line->height, font->lineSkip);
                    lines.emplace_back();
                    lastBreak = -1;
                    prev = 0;
                    continue;
                }
                if (cp == '\r') continue;
                const Glyph* g = glyphFor(*font, key, cp);
                float kern = prev ? float(TTF_GetFontKerningSizeGlyphs32(font->font, prev, cp)) : 0;
                prev = cp;
                bool space = cp == ' ';
                float x = line->pen + kern;
                // Spaces do not cause a wrap; they may hang over the edge. The half pixel of slack
                // absorbs rounding, and a line always takes at least one character, even in a box
                // narrower than it.
                if (wrap && box.w > 0 && !space && !line->items.empty() &&
                    x + float(g->advance) > box.w + 0.5f) {
                    // Carry the unfinished word (or, for a word wider than the box, just this
                    // character) onto a new line.
                    Line next;
                    // With advances of 10 and a width of 100, "hello world" overflows at the "d".
                    // lastBreak is 6, so "worl" moves over with shift 60, the new pen is 100 - 60
                    // = 40 and "d" lands there. Without a space on the line only the new character
                    // moves, which counts as a split word.
                    size_t from = lastBreak > 0 ? size_t(lastBreak) : line->items.size();
                    splitWord = splitWord || lastBreak <= 0;
                    float shift = from < line->items.size() ? line->items[from].x : x;
                    for (size_t k = from; k < line->items.size(); ++k) {
                        Item it = line->items[k];
                        it.x -= shift;
                        next.items.push_back(it);
                        next.ascent = std::max(next.ascent, it.font->ascent);
                        next.height = std::max(next.height, it.font->lineSkip);
                    }
                    next.pen = line->pen - shift;
                    line->items.resize(from);
                    lines.push_back(std::move(next));
                    line = &lines.back();
                    lastBreak = -1;
                    x = line->pen;
                }
                line->items.push_back({g, font, run.color, x, space});
                line->pen = x + float(g->advance);
                line->ascent = std::max(line->ascent, font->ascent);
                line->height = std::max(line->height, font->lineSkip);
                if (space) lastBreak = int(line->items.size());
            }
        }
        if (generation != generation_) continue;  // the atlas started over mid-way: lay out again

        TextLayout out;
        int baseAscent = baseFont ? baseFont->ascent : int(24 * scale);
        int baseHeight = baseFont ? baseFont->lineSkip : int(28 * scale);
        float total = 0;
        for (Line& l : lines) {
            // An empty text, or a final line after a break, has no height of its own and borrows
            // the first usable font's, so the caret still gets a sensible bar. Without any font,
            // fixed sizes times scale are used.
            if (!l.height) {
                l.height = baseHeight;
                l.ascent = baseAscent;
            }
            l.width = 0;
            for (const Item& it : l.items)
                if (!it.space) l.width = std::max(l.width, it.x + float(it.glyph->advance));
            total += float(l.height);
        }
        // The alignment value is read as a 3x3 grid, columns first: 5 gives column 2 and row 1,
        // which is right-aligned and vertically centred.
        int col = int(alignment) % 3, row = int(alignment) / 3;
        float y = box.y + (row == 0 ? 0 : row == 1 ? (box.h - total) * 0.5f : box.h - total);
        y = std::round(y);
        float top = y;
        float minX = box.x + box.w, maxX = box.x;
        for (const Line& l : lines) {
            float x0 = box.x + (col == 0 ? 0 : col == 1 ? (box.w - l.width) * 0.5f : box.w - l.width);
            // Whole-pixel line starts keep atlas texels on screen pixels, so linear filtering does
            // not blur the letters.
            x0 = std::round(x0);
            minX = std::min(minX, x0);
            maxX = std::max(maxX, x0 + l.width);
            for (const Item& it : l.items) {
                const Glyph& g = *it.glyph;
                if (!g.width) continue;
                float gx = x0 + it.x + float(g.offsetX);
                // Puts all fonts of a line on one baseline: in a line with ascent 40, a font with
                // ascent 25 starts 15 pixels lower.
                float gy = y + float(l.ascent - it.font->ascent + g.offsetY);
                out.glyphs.push_back({{gx, gy, float(g.width), float(g.height)}, g.u0, g.v0, g.u1,
                                      g.v1, it.color});
            }
            // Overwritten for each line, so the last one wins. It uses the pen rather than the
            // width, so trailing spaces move the caret.
            out.caret = {x0 + l.pen, y, std::max(2.0f, scale * 2.5f), float(l.height)};
            y += float(l.height);
        }
        out.lines = int(lines.size());
        out.splitWord = splitWord;
        out.bounds = {minX, top, std::max(0.0f, maxX - minX), total};
        return out;
    }
    return {};
}

}  // namespace zb::gl
