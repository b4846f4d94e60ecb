#pragma once
// The sprites an Image can name: shapes the interface shader draws at any size, so no picture
// files are needed. Single-colour shapes take the Image's colour; the coin, lock, flags and
// avatars carry their own colours and are tinted by it (white shows them as drawn).
//
//   ""  plain rectangle          rounded   rectangle with round corners
//   circle, ring, star, heart, check, coin, cash, lock, arrow-left, arrow-right, arrow-up,
//   arrow-down, reset (a circular arrow), gear (a cog, for settings)
//   flag-N, avatar-N             country flags and player avatars, N counted from 0; the
//                                patterns repeat after kFlagCount and kAvatarCount
//   flag/CC                      a flag by its country code: ie fr de it hu pl ua be ro ng nl at
//   avatar/NAME                  an avatar by name: fox bear cat frog panda bunny lion robot

#include <optional>
#include <string_view>

namespace zb::gl {

enum class SpriteShape {
    Rect = 0,
    Rounded = 1,
    Circle = 2,
    Star = 3,
    Coin = 4,
    Lock = 5,
    ArrowLeft = 6,
    ArrowRight = 7,
    Check = 8,
    Heart = 9,
    Flag = 10,
    Avatar = 11,
    Ring = 12,
    ArrowUp = 13,
    ArrowDown = 14,
    Cash = 15,
    Reset = 16,
    Gear = 17,
    Text = 20,   // a glyph from the atlas
    Shine = 21,  // the light band of a Shine over another shape
};

inline constexpr int kFlagCount = 17;
inline constexpr int kAvatarCount = 8;

struct Sprite {
    SpriteShape shape = SpriteShape::Rect;
    int variant = 0;  // flags and avatars
};

// Nullopt for a name the renderer does not draw.
std::optional<Sprite> spriteNamed(std::string_view name);

}  // namespace zb::gl
