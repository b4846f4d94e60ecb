#pragma once
// Text tweens reveal their target left to right. The part not yet revealed shows either the
// rest of the starting text or scrambled characters; rich-text tags (<b>, <color=#FFB020>)
// are whole tokens that are never split or scrambled.

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };

struct TextToken {
    std::string text;
    bool tag = false;  // a rich-text tag; otherwise one character (one UTF-8 sequence)
};

std::vector<TextToken> splitText(std::string_view text, bool richText);

// The characters a mode scrambles with: Custom takes the characters of custom (each UTF-8
// sequence one choice); every other mode ignores it. Empty for None, or Custom without any.
std::vector<std::string> scrambleSet(ScrambleMode mode, std::string_view custom);

// The text at progress 0..1: the first floor(progress * characters of `to`) characters of
// `to`, then, without a scramble set, the characters of `from` from that position on, or with
// one, a random choice from it for every later character of `to` (spaces stay spaces).
// Tags of `to` keep their places in the scrambled form.
std::string revealText(const std::vector<TextToken>& from, const std::vector<TextToken>& to,
                       float progress, const std::vector<std::string>& scramble, std::mt19937& rng);

}  // namespace zb
