#pragma once
// A label. fontSize is in reference pixels and scales with the layout, never stretched; the
// renderer wraps and aligns the text inside its element.

#include <string>

#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

class Text : public Component {
    ZB_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 24;
    Color color{0.2f, 0.2f, 0.2f, 1};
    TextAlignment alignment = TextAlignment::Center;
    bool richText = true;        // <b>, <i>, <color=...> and <size=...> tags are markup
    bool raycastTarget = false;  // labels let touches through to the button they sit on

    // The characters shown: the text without its markup tags when richText is on.
    std::string visibleText() const;

    static void reflect(TypeBuilder<Text>& t);
};

}  // namespace zb

ZB_ENUM(zb::TextAlignment, {"topLeft", 0}, {"top", 1}, {"topRight", 2}, {"left", 3}, {"center", 4},
        {"right", 5}, {"bottomLeft", 6}, {"bottom", 7}, {"bottomRight", 8})
