/*
 * Builds the intermediate texts of a text tween. splitText cuts a string into tokens, either a
 * whole tag or one character, and revealText counts only the characters, so markup never uses up
 * progress. The caller keeps the token lists, the scramble set and the generator between calls;
 * revealText changes nothing but the generator, and that only while scrambling.
 */
#include "platform/tween/text_reveal.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zb {

namespace {

// The lead byte alone decides the length; the bytes after it are not checked.
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;  // a stray continuation byte stands alone
}

// "<b>", "</b>", "<color=#FFB020>", "<size=40>": a name after '<' or "</", up to the next '>'.
size_t tagLength(std::string_view s, size_t at) {
    // Returns 0 when no tag starts here, which leaves the '<' as an ordinary character: "a<3" has
    // no letter after it and stays plain text.
    size_t i = at + 1;
    if (i < s.size() && s[i] == '/') ++i;
    if (i >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i]))) return 0;
    for (; i < s.size(); ++i) {
        if (s[i] == '>') return i - at + 1;
        // A second '<' before any '>' means the first opened nothing: in "<b <i>" only "<i>" is a
        // tag.
        if (s[i] == '<') return 0;
    }
    return 0;
}

bool isSpace(const std::string& glyph) {
    return glyph == " " || glyph == "\t" || glyph == "\n" || glyph == "\r";
}

size_t glyphCount(const std::vector<TextToken>& tokens) {
    return size_t(std::count_if(tokens.begin(), tokens.end(), [](auto& t) { return !t.tag; }));
}

}  // namespace

std::vector<TextToken> splitText(std::string_view text, bool richText) {
    std::vector<TextToken> out;
    for (size_t i = 0; i < text.size();) {
        if (richText && text[i] == '<')
            if (size_t n = tagLength(text, i)) {
                out.push_back({std::string(text.substr(i, n)), true});
                i += n;
                continue;
            }
        // A sequence cut off by the end of the text is clamped to the bytes that are left.
        size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back({std::string(text.substr(i, n)), false});
        i += n;
    }
    return out;
}

std::vector<std::string> scrambleSet(ScrambleMode mode, std::string_view custom) {
    auto chars = [](std::string_view s) {
        std::vector<std::string> out;
        for (auto& t : splitText(s, false)) out.push_back(t.text);
        return out;
    };
    switch (mode) {
        case ScrambleMode::None:
            return {};
        case ScrambleMode::All:
            return chars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        case ScrambleMode::Uppercase:
            return chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        case ScrambleMode::Lowercase:
            return chars("abcdefghijklmnopqrstuvwxyz");
        case ScrambleMode::Numerals:
            return chars("0123456789");
        case ScrambleMode::Custom:
            return chars(custom);
    }
    return {};
}

std::string revealText(const std::vector<TextToken>& from, const std::vector<TextToken>& to,
                       float progress, const std::vector<std::string>& scramble,
                       std::mt19937& rng) {
    size_t total = glyphCount(to);
    // clamp would pass NaN through, and converting that to size_t is undefined, so NaN counts as
    // no progress.
    float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    // Rounds down, so a character appears only once its full share is reached: 0.5 of 5 characters
    // shows 2.
    size_t shown = std::min(total, size_t(std::floor(p * float(total))));
    std::string out;
    size_t glyph = 0;
    if (!scramble.empty()) {
        for (auto& t : to) {
            if (t.tag) {
                out += t.text;
                continue;
            }
            // Plain modulo on the seeded generator keeps runs identical across libraries.
            bool keep = glyph < shown || isSpace(t.text);
            // The generator is drawn from only for hidden characters that are not spaces, so the
            // number of draws depends on progress.
            out += keep ? t.text : scramble[rng() % scramble.size()];
            ++glyph;
        }
        return out;
    }
    // The revealed part with the tags up to the first hidden character, then the rest of from.
    for (auto& t : to) {
        // Tags do not advance the count, so a tag just before the first hidden character is still
        // written.
        if (!t.tag && glyph++ == shown) break;
        out += t.text;
    }
    glyph = 0;
    // Skips as many characters as were revealed, along with the tags among them: "abcd" to "WXYZ"
    // at 0.5 gives "WXcd".
    for (auto& t : from) {
        if (glyph >= shown) out += t.text;
        if (!t.tag) ++glyph;
    }
    return out;
}

}  // namespace zb
