/*
 * Turns a sprite's name into the shape and variant number that the interface shader draws. Fixed
 * names are looked up first, then flags and avatars by the word after a slash, and last by the
 * number after a dash. Whatever matches none of these gives nullopt, and the caller chooses what
 * to draw instead.
 */
#include "platform/port/charconv.hpp"
#include "platform/render/gl/sprites.hpp"

#include <charconv>

namespace zb::gl {

std::optional<Sprite> spriteNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        SpriteShape shape;
    };
    static const Named kShapes[] = {
        {"", SpriteShape::Rect},
        {"rounded", SpriteShape::Rounded},
        {"circle", SpriteShape::Circle},
        {"ring", SpriteShape::Ring},
        {"star", SpriteShape::Star},
        {"heart", SpriteShape::Heart},
        {"check", SpriteShape::Check},
        {"coin", SpriteShape::Coin},
        {"cash", SpriteShape::Cash},
        {"lock", SpriteShape::Lock},
        {"arrow-left", SpriteShape::ArrowLeft},
        {"arrow-right", SpriteShape::ArrowRight},
        {"arrow-up", SpriteShape::ArrowUp},
        {"arrow-down", SpriteShape::ArrowDown},
        {"reset", SpriteShape::Reset},
        {"gear", SpriteShape::Gear},
    };
    for (const auto& s : kShapes)
        if (s.name == name) return Sprite{s.shape, 0};
    // The whole rest of the name has to be one number: "flag-", "flag-3x" and a number too large
    // for an int give nullopt. The remainder wraps larger numbers round, so "flag-19" is variant
    // 19 % 17 = 2, the same flag as "flag/de".
    auto numbered = [&](std::string_view prefix, SpriteShape shape, int count) -> std::optional<Sprite> {
        if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
        std::string_view digits = name.substr(prefix.size());
        int n = 0;
        auto r = port::fromChars(digits.data(), digits.data() + digits.size(), n);
        if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() || n < 0)
            return std::nullopt;
        return Sprite{shape, n % count};
    };
    // Variants of the flag palette in the interface shader, by country code.
    static constexpr std::string_view kCountries[kFlagCount] = {
        "ie", "fr", "de", "", "", "", "it", "hu", "pl", "", "", "ua", "be", "ro", "ng", "nl", "at"};
    static constexpr std::string_view kAvatars[kAvatarCount] = {"fox",   "bear",  "cat",  "frog",
                                                                "panda", "bunny", "lion", "robot"};
    auto named = [&](std::string_view prefix, SpriteShape shape, const std::string_view* names,
                     int count) -> std::optional<Sprite> {
        // The empty entries in kCountries keep the later codes at their variant numbers, such as
        // "it" at 6. A bare "flag/" is turned away here, as its empty rest would match the first
        // of them, at index 3.
        if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) return std::nullopt;
        for (int i = 0; i < count; ++i)
            if (names[i] == name.substr(prefix.size())) return Sprite{shape, i};
        return std::nullopt;
    };
    if (auto s = named("flag/", SpriteShape::Flag, kCountries, kFlagCount)) return s;
    if (auto s = named("avatar/", SpriteShape::Avatar, kAvatars, kAvatarCount)) return s;
    if (auto s = numbered("flag-", SpriteShape::Flag, kFlagCount)) return s;
    if (auto s = numbered("avatar-", SpriteShape::Avatar, kAvatarCount)) return s;
    return std::nullopt;
}

}  // namespace zb::gl
