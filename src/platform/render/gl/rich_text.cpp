/*
 * Splits marked-up text into runs of one style each. parseRichText() walks the bytes once and asks
 * readTag() at each '<' whether a known tag starts there; a tag changes the bold and italic
 * counters or the colour and size stacks, and restyle() then closes the current run if the style
 * really changed. Anything readTag() refuses stays in the text as typed.
 */
#include "platform/port/charconv.hpp"
#include "platform/render/gl/rich_text.hpp"

#include <charconv>

namespace zb::gl {

namespace {

struct Tag {
    size_t length = 0;  // 0: not a tag
    std::string_view name;
    std::string_view value;
    bool closing = false;
};

// The same recognition as Text::visibleText: known names only, values where they take one.
Tag readTag(std::string_view s) {
    Tag t;
    size_t close = s.find('>');
    if (close == std::string_view::npos) return t;
    // The body is what lies between the brackets. For "<size=150%>" close is 10, the body
    // "size=150%", the value "150%" and the length 11.
    std::string_view body = s.substr(1, close - 1);
    t.closing = !body.empty() && body.front() == '/';
    if (t.closing) body.remove_prefix(1);
    size_t eq = body.find('=');
    std::string_view name = body.substr(0, eq);
    bool takesValue = name == "color" || name == "size";
    bool plain = name == "b" || name == "i";
    if (plain && eq == std::string_view::npos) {
        t.length = close + 1;
    } else if (takesValue && (t.closing ? eq == std::string_view::npos
                                        : eq != std::string_view::npos && eq + 1 < body.size())) {
        t.length = close + 1;
        if (!t.closing) t.value = body.substr(eq + 1);
    }
    t.name = name;
    return t;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole value must be a number, with at most one '%' after it; zero, negative and NaN sizes
// fail the !(n > 0) test. With a base of 24, "150%" gives 36 and "30" gives 30.
std::optional<float> parseSize(std::string_view v, float base) {
    bool percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    float n = 0;
    auto r = port::fromChars(v.data(), v.data() + v.size(), n);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(n > 0)) return std::nullopt;
    return percent ? base * n / 100.0f : n;
}

}  // namespace

std::optional<Color> parseMarkupColor(std::string_view s) {
    if (!s.empty() && s.front() == '"' && s.back() == '"' && s.size() >= 2) s = s.substr(1, s.size() - 2);
    if (!s.empty() && s.front() == '#') {
        s.remove_prefix(1);
        int d[8];
        // Checks at most the eight digits d can hold; a longer string passes here but matches no
        // accepted length below.
        for (size_t i = 0; i < s.size() && i < 8; ++i)
            if ((d[i] = hexDigit(s[i])) < 0) return std::nullopt;
        if (s.size() == 3 || s.size() == 4) {
            // Dividing by 15 equals doubling the digit: 8 gives 8/15, the same as 0x88/255.
            Color c{d[0] / 15.0f, d[1] / 15.0f, d[2] / 15.0f, s.size() == 4 ? d[3] / 15.0f : 1.0f};
            return c;
        }
        if (s.size() == 6 || s.size() == 8) {
            auto byte = [&](int i) { return float(d[i] * 16 + d[i + 1]) / 255.0f; };
            return Color{byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
        }
        return std::nullopt;
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named kNames[] = {
        {"red", {1, 0, 0, 1}},          {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},
        {"orange", {1, 0.65f, 0, 1}},   {"purple", {0.5f, 0, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"lime", {0, 1, 0, 1}},         {"brown", {0.65f, 0.16f, 0.16f, 1}},
    };
    // Names match exactly, so "Red" is unknown.
    for (const auto& n : kNames)
        if (n.name == s) return n.color;
    return std::nullopt;
}

std::vector<TextRun> parseRichText(std::string_view text, bool rich, Color base, float baseSize) {
    std::vector<TextRun> runs;
    TextRun current{"", false, false, base, baseSize};
    if (!rich) {
        current.text = std::string(text);
        runs.push_back(current);
        return runs;
    }
    int bold = 0, italic = 0;
    std::vector<Color> colors{base};
    std::vector<float> sizes{baseSize};
    auto restyle = [&] {
        TextRun next{"", bold > 0, italic > 0, colors.back(), sizes.back()};
        bool same = next.bold == current.bold && next.italic == current.italic &&
                    next.color == current.color && next.size == current.size;
        if (same) return;
        // A style that received no text leaves no run: "<b><i>x" gives a single bold italic run.
        if (!current.text.empty()) runs.push_back(std::move(current));
        current = std::move(next);
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            Tag tag = readTag(text.substr(i));
            if (tag.length) {
                i += tag.length;
                // Counters let nested tags close one by one; the floor of 0 makes a stray closing
                // tag harmless to later opening ones.
                if (tag.name == "b") bold = std::max(0, bold + (tag.closing ? -1 : 1));
                else if (tag.name == "i") italic = std::max(0, italic + (tag.closing ? -1 : 1));
                else if (tag.name == "color") {
                    // An unknown colour still opens a level, so its closing tag pops the right one.
                    if (tag.closing) {
                        // The base entry stays at the bottom, so back() is valid even after
                        // surplus closing tags.
                        if (colors.size() > 1) colors.pop_back();
                    } else {
                        colors.push_back(parseMarkupColor(tag.value).value_or(colors.back()));
                    }
                } else if (tag.name == "size") {
                    if (tag.closing) {
                        if (sizes.size() > 1) sizes.pop_back();
                    } else {
                        // A percentage refers to the enclosing size: 50% inside <size=40> is 20. A
                        // bad value repeats the current size, so its closing tag still has a level
                        // to pop.
                        sizes.push_back(parseSize(tag.value, sizes.back()).value_or(sizes.back()));
                    }
                }
                restyle();
                continue;
            }
        }
        current.text += text[i++];
    }
    // Guarantees at least one run, even for empty text or text made only of tags.
    if (!current.text.empty() || runs.empty()) runs.push_back(std::move(current));
    return runs;
}

}  // namespace zb::gl
