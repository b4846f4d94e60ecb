#pragma once
// Markup of interface texts: <b>, <i>, <color=#RRGGBB[AA]> or <color=name>, <size=N> (reference
// pixels) or <size=N%>, each closed by its </tag>. The tags recognised are exactly those
// Text::visibleText() strips, so what is drawn is what the game reads back; anything else
// shows as typed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.hpp"

namespace zb::gl {

struct TextRun {
    std::string text;  // UTF-8, markup removed
    bool bold = false;
    bool italic = false;
    Color color;
    float size = 24;  // reference pixels
};

// Runs of equal style in order; plain text (rich off) is one run.
std::vector<TextRun> parseRichText(std::string_view text, bool rich, Color base, float baseSize);

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, yellow, white,
// black, orange, purple, cyan, magenta, grey, gray, lime, brown).
std::optional<Color> parseMarkupColor(std::string_view s);

}  // namespace zb::gl
