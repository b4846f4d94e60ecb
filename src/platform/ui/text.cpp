/*
 * Removes the markup tags it recognises in one pass from left to right, and leaves whatever merely
 * looks like a tag visible.
 */
#include "platform/ui/text.hpp"

#include <string_view>

namespace zb {

namespace {

// Length of a markup tag starting at s[0] == '<', or 0 when it is not one: the text shows it.
size_t tagLength(std::string_view s) {
    size_t close = s.find('>');
    if (close == std::string_view::npos) return 0;
    std::string_view body = s.substr(1, close - 1);
    // Dropping the slash lets opening and closing tags share the name check.
    if (!body.empty() && body.front() == '/') body.remove_prefix(1);
    size_t eq = body.find('=');
    std::string_view name = body.substr(0, eq);
    bool takesValue = name == "color" || name == "size";
    bool plain = name == "b" || name == "i";
    bool closing = s[1] == '/';
    if (plain && eq == std::string_view::npos) return close + 1;
    // An opening tag needs a value and a closing one must have none: <color=red> and </color> are
    // tags, while <color>, <color=> and </color=red> stay in the text.
    if (takesValue && (closing ? eq == std::string_view::npos
                               : eq != std::string_view::npos && eq + 1 < body.size()))
        return close + 1;
    return 0;
}

}  // namespace

std::string Text::visibleText() const {
    if (!richText) return text;
    std::string out;
    std::string_view s = text;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<')
            if (size_t n = tagLength(s.substr(i))) {
                i += n;
                continue;
            }
        // A '<' that starts no tag is copied alone and the scan resumes right after it, so
        // "a<b<b>" shows as "a<b". Tags are not paired: a lone </b> is removed too.
        out += s[i++];
    }
    return out;
}

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("richText", &Text::richText);
    t.field("raycastTarget", &Text::raycastTarget);
}

}  // namespace zb
