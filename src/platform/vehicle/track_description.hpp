#pragma once
// The short JSON a Track is built from (format in docs/tracks.md): road segments one after the
// other, each with the items placed along it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.hpp"

namespace zb {

enum class SegmentType { Straight, Ramp, Gap, Curve, Bank, Up, Down };
// Plus to Egg are the classic levels' score items; a Guide is a volume across the road that the
// classic guide arrow counts.
enum class ItemType {
    Coin,
    Star,
    Coca,
    Football,
    Checkpoint,
    Hazard,
    Plus,
    Bottle,
    BottlePref,
    Plan,
    Box,
    Block,
    Egg,
    Guide
};

struct TrackItem {
    ItemType type = ItemType::Coin;
    float at = 0;   // m from the segment's start
    int count = 1;  // a row of this many, `spacing` apart
    float spacing = 3;
    float offset = 0;   // m right of the centre line
    float height = -1;  // above the road; below 0: the item's usual height
    float length = 3;   // hazards: along the road
    float width = 0;    // hazards: across it; 0 is the road's width
    std::string pointer;
};

struct TrackSegment {
    SegmentType type = SegmentType::Straight;
    float length = 0;  // m, measured flat; a curve's is its arc
    float rise = 0;    // height gained: ramp and up; lost (negative): down; a gap's landing
    float angle = 0;   // curve: degrees turned, + right; bank: degrees, + right edge down
    float radius = 0;  // curve
    std::optional<Color> color;
    std::vector<TrackItem> items;
    std::string pointer;
};

struct TrackDescription {
    float width = 8;
    bool rails = true;
    float railHeight = 0.8f;
    float spawn = 5;    // m from the start: where the bike starts
    float runout = 40;  // m of road after the finish line
    Color roadColor{0.30f, 0.32f, 0.35f, 1};
    Color rampColor{0.86f, 0.55f, 0.18f, 1};
    Color kerbColor{0.92f, 0.92f, 0.92f, 1};
    Color kerbAltColor{0.80f, 0.16f, 0.13f, 1};
    Color railColor{0.55f, 0.60f, 0.66f, 1};
    std::vector<TrackSegment> segments;
};

// The speed a bike must leave the take-off at to land `margin` metres past a gap; nullopt when
// no speed does (a flat take-off onto a landing that is not lower).
std::optional<float> jumpSpeed(float launchSlope, float gapLength, float drop, float margin);
inline constexpr float kLandingMargin = 3;
inline constexpr float kFastestJump = 32;  // m/s; beyond this no bike clears the gap

// Reads and checks a description. On failure: nullopt and error = "<JSON pointer>: <problem>".
std::optional<TrackDescription> parseTrackDescription(std::string_view text, std::string& error);

const char* segmentTypeName(SegmentType t);
const char* itemTypeName(ItemType t);

}  // namespace zb
