/*
 * Turns the JSON text of a track into a TrackDescription, or stops at the first problem with a
 * message that says where it is. parseTrackDescription reads the top-level settings, then the
 * segments in order, then applies the rules that span segments. That order matters: items are
 * checked against their segment's length and the road's width, so both must be known by then. One
 * Reader wraps each JSON object, and all of them write to the same error string. jumpSpeed gives
 * the take-off speed by which a gap is accepted or refused.
 */
#include "platform/vehicle/track_description.hpp"

#include "platform/engine/scene_loader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <vector>

namespace zb {

using nlohmann::json;

namespace {

// Pairs a JSON name with its enum's number. The tables are read two ways: choice() hands out
// `value` to be cast, while segmentTypeName and itemTypeName index by position, so row order,
// `value` and the enum's order must all agree.
struct Names {
    const char* name;
    int value;
};
constexpr Names kSegments[] = {{"straight", 0}, {"ramp", 1}, {"gap", 2}, {"curve", 3},
                               {"bank", 4},     {"up", 5},   {"down", 6}};
constexpr Names kItems[] = {{"coin", 0},   {"star", 1},        {"coca", 2},   {"football", 3},
                            {"checkpoint", 4}, {"hazard", 5},  {"plus", 6},   {"bottle", 7},
                            {"bottlePref", 8}, {"plan", 9},    {"box", 10},   {"block", 11},
                            {"egg", 12},       {"guide", 13}};

template <size_t N>
std::string list(const Names (&names)[N]) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + std::string(n.name);
    return out;
}

std::string shown(const json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Every distance and height of a track, in metres: far beyond any level, yet small enough that
// the road's mesh and the centre line stay a few megabytes.
constexpr double kMaxMetres = 2000;
// Caps the sum of the segments, since a curve's derived length can pass kMaxMetres: 360 degrees at
// radius 2000 is about 12566 m.
constexpr float kMaxTrackLength = 20000;

std::string number(float v) {
    return fmt::format("{:g}", v);
}

// Reading one JSON object, with the pointer of each value for error messages.
class Reader {
public:
    // Keeps references to `j` and `error`, so both must outlive the Reader. The methods below test
    // contains() before j_[key], because indexing a const json with an absent key is undefined.
    Reader(const json& j, std::string pointer, std::string& error)
        : j_(j), pointer_(std::move(pointer)), error_(error) {}

    // Only the first error is kept, hence parseTrackDescription clears the string before it
    // starts. The constant false lets a caller report and give up in one statement.
    bool fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = where + ": " + what;
        return false;
    }
    bool fail(const std::string& what) { return fail(pointer_, what); }

    // Refuses a misspelt key, which would otherwise leave a default in force unnoticed.
    bool onlyKeys(const std::vector<const char*>& keys, const std::string& what) {
        for (const auto& entry : j_.items()) {
            const std::string& key = entry.key();  // not a structured binding: the lambda uses it
            bool known =
                std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
            if (known) continue;
            std::string allowed;
            for (const char* k : keys) allowed += (allowed.empty() ? "" : ", ") + std::string(k);
            return fail(pointer_ + "/" + key, "unknown key for " + what + " (" + allowed + ")");
        }
        return true;
    }

    // A number that must be given, or that may be left out and then keeps `out`.
    bool num(const char* key, float& out, bool required, const std::string& missing = {}) {
        if (!j_.contains(key)) {
            if (required)
                return fail(missing.empty() ? std::string("needs \"") + key + "\"" : missing);
            return true;
        }
        const json& v = j_[key];
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            return fail(pointer_ + "/" + key, "expected a number, got " + shown(v));
        if (std::fabs(v.get<double>()) > kMaxMetres)
            return fail(pointer_ + "/" + key, "expected a number from -" + number(kMaxMetres) +
                                                  " to " + number(kMaxMetres) + ", got " +
                                                  shown(v));
        out = v.get<float>();
        return true;
    }
    // The check uses the stored float, so 1e-60 counts as 0 and is refused. An absent key skips
    // it, because a default may itself be 0: a hazard's width of 0 means the road's width.
    bool positive(const char* key, float& out, bool required, const std::string& missing = {}) {
        if (!num(key, out, required, missing)) return false;
        if (j_.contains(key) && !(out > 0))
            return fail(pointer_ + "/" + key, "expected a positive number, got " + shown(j_[key]));
        return true;
    }
    // Call this after num() or positive() has accepted the same key, as get<float>() relies on the
    // value being a number. Both ends are allowed.
    bool within(const char* key, float lo, float hi) {
        if (!j_.contains(key)) return true;
        float v = j_[key].get<float>();
        if (v < lo || v > hi)
            return fail(pointer_ + "/" + key,
                        "expected " + number(lo) + " to " + number(hi) + ", got " + shown(j_[key]));
        return true;
    }
    bool integer(const char* key, int& out) {
        if (!j_.contains(key)) return true;
        const json& v = j_[key];
        // Compares as int64_t before narrowing to int, so a huge count cannot wrap into the range.
        // 3.0 is refused too, since the library stores it as a float.
        if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 1000)
            return fail(pointer_ + "/" + key,
                        "expected a whole number from 1 to 1000, got " + shown(v));
        out = v.get<int>();
        return true;
    }
    bool flag(const char* key, bool& out) {
        if (!j_.contains(key)) return true;
        if (!j_[key].is_boolean())
            return fail(pointer_ + "/" + key, "expected true or false, got " + shown(j_[key]));
        out = j_[key].get<bool>();
        return true;
    }
    // Takes # and six or eight hex digits; the last two of eight are alpha, which is otherwise 1.
    // Each pair is one channel: "1A" is 1 * 16 + 10 = 26, and 26 / 255 is about 0.10. `out` is
    // written only when every digit is good, so a failure leaves it as it was.
    bool color(const char* key, Color& out) {
        if (!j_.contains(key)) return true;
        const json& v = j_[key];
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                float ch[4] = {1, 1, 1, 1};
                bool good = true;
                const size_t channels = (s.size() - 1) / 2;
                for (size_t i = 0; i < channels; ++i) {
                    int hi = hex(s[1 + i * 2]), lo = hex(s[2 + i * 2]);
                    if (hi < 0 || lo < 0)
                        good = false;
                    else
                        ch[i] = float(hi * 16 + lo) / 255.0f;
                }
                if (good) {
                    out = {ch[0], ch[1], ch[2], ch[3]};
                    return true;
                }
            }
        }
        return fail(pointer_ + "/" + key, "expected a colour \"#RRGGBB\", got " + shown(v));
    }
    template <size_t N>
    bool choice(const char* key, const Names (&names)[N], int& out, const std::string& what) {
        if (!j_.contains(key) || !j_[key].is_string())
            return fail("needs a \"type\" (" + list(names) + ")");
        std::string s = j_[key].get<std::string>();
        for (auto& n : names)
            if (s == n.name) {
                out = n.value;
                return true;
            }
        return fail(pointer_ + "/" + key,
                    "unknown " + what + " \"" + s + "\" (" + list(names) + ")");
    }

private:
    const json& j_;
    std::string pointer_;
    std::string& error_;
};

// Appends the item to `seg` only after every check has passed. `seg.type`, `seg.length` and
// `d.width` must be final by now, as the limits below are measured against them.
bool readItem(const json& j, const std::string& p, const TrackDescription& d, TrackSegment& seg,
              std::string& error) {
    Reader r(j, p, error);
    if (!j.is_object())
        return r.fail("expected an item {\"type\": ..., \"at\": ...}, got " + shown(j));
    TrackItem item;
    item.pointer = p;
    int type = 0;
    if (!r.choice("type", kItems, type, "item")) return false;
    item.type = ItemType(type);
    const bool hazard = item.type == ItemType::Hazard;
    // Hazards take a length and width but no height, the other items the reverse. With the wrong
    // keys turned away here, the shared reads below can name them all: an absent optional key
    // keeps TrackItem's default.
    if (hazard) {
        if (!r.onlyKeys({"type", "at", "count", "spacing", "offset", "length", "width", "comment"},
                        "a hazard"))
            return false;
    } else if (!r.onlyKeys({"type", "at", "count", "spacing", "offset", "height", "comment"},
                           std::string("a ") + itemTypeName(item.type))) {
        return false;
    }
    if (!r.num("at", item.at, true, "needs \"at\": metres from the segment's start") ||
        !r.integer("count", item.count) || !r.positive("spacing", item.spacing, false) ||
        !r.num("offset", item.offset, false) || !r.num("height", item.height, false) ||
        !r.positive("length", item.length, false) || !r.positive("width", item.width, false))
        return false;
    if (item.at < 0)
        return r.fail(p + "/at",
                      "expected metres from the segment's start, got " + number(item.at));
    // A row runs forward from `at`, so checking its last item covers the rest: 5 items from 10 m,
    // 3 m apart, end at 10 + 4 * 3 = 22 m. The millimetre of slack lets an item sit on the
    // segment's very end despite float rounding.
    float last = item.at + float(item.count - 1) * item.spacing;
    if (last > seg.length + 1e-3f) {
        std::string which = item.count > 1 ? "the last of " + std::to_string(item.count) + " at " +
                                                 number(last) + " m"
                                           : number(last) + " m";
        return r.fail(p, which + " lies beyond the segment's " + number(seg.length) + " m");
    }
    if (std::fabs(item.offset) > d.width / 2)
        return r.fail(p + "/offset", "the road is " + number(d.width) + " m wide: keep within " +
                                         number(d.width / 2) + " m of the centre");
    // Pick-ups that float (coins, stars, pluses) may hang over a gap; the rest stand on the road.
    bool needsRoad = item.type != ItemType::Coin && item.type != ItemType::Star &&
                     item.type != ItemType::Plus;
    if (needsRoad && seg.type == SegmentType::Gap)
        return r.fail(
            p, std::string("a ") + itemTypeName(item.type) + " needs road under it, not a gap");
    seg.items.push_back(item);
    return true;
}

// The type decides which keys are allowed and required; items come last, once the length is known.
// Any change of height ends up in `rise`, positive for up, so a drop of 2 is stored as -2.
bool readSegment(const json& j, const std::string& p, const TrackDescription& d, TrackSegment& seg,
                 std::string& error) {
    Reader r(j, p, error);
    if (!j.is_object()) return r.fail("expected a segment {\"type\": ..., ...}, got " + shown(j));
    seg.pointer = p;
    int type = 0;
    if (!r.choice("type", kSegments, type, "segment")) return false;
    seg.type = SegmentType(type);
    const std::string name = segmentTypeName(seg.type);
    // Adds the keys that all segments share. Each case calls this before reading values, so a
    // misspelt "length" is named as an unknown key and not reported as missing.
    auto keys = [&](std::initializer_list<const char*> own) {
        std::vector<const char*> all{"type"};
        all.insert(all.end(), own.begin(), own.end());
        all.insert(all.end(), {"color", "items", "comment"});
        return r.onlyKeys(all, "a " + name);
    };
    float drop = 0;
    switch (seg.type) {
        case SegmentType::Straight:
            if (!keys({"length"}) ||
                !r.positive("length", seg.length, true, "a straight needs a length"))
                return false;
            break;
        case SegmentType::Ramp:
            if (!keys({"length", "rise"}) ||
                !r.positive("length", seg.length, true, "a ramp needs a length") ||
                !r.positive("rise", seg.rise, true, "ramp needs a rise"))
                return false;
            // A ramp's height grows with the square of the distance, so its slope is steepest at
            // the end, 2 * rise / length. A ramp 10 m long and 5 m high ends at slope 1, which is
            // 45 degrees.
            if (seg.rise > seg.length / 2)
                return r.fail(p + "/rise",
                              "a ramp " + number(seg.length) + " m long may rise at most " +
                                  number(seg.length / 2) + " m (45 degrees at its lip)");
            break;
        case SegmentType::Gap:
            if (!keys({"length", "drop"}) ||
                !r.positive("length", seg.length, true, "a gap needs a length") ||
                !r.num("drop", drop, false))
                return false;
            // `drop` may be negative here, unlike a down's, which puts the landing above the
            // take-off.
            seg.rise = -drop;
            break;
        case SegmentType::Curve:
            if (!keys({"angle", "radius"}) ||
                !r.num("angle", seg.angle, true, "a curve needs an angle (degrees, + right)") ||
                !r.positive("radius", seg.radius, true, "a curve needs a radius") ||
                !r.within("angle", -360, 360))
                return false;
            if (seg.angle == 0)
                return r.fail(p + "/angle", "a curve must turn: use a straight instead");
            // The inner edge runs at the radius less half the width and must stay clear of the
            // pivot. An 8 m road needs 4 + 1 = 5 m, which leaves that edge a radius of 1 m.
            if (seg.radius < d.width / 2 + 1)
                return r.fail(p + "/radius", "a road " + number(d.width) +
                                                 " m wide needs a radius of at least " +
                                                 number(d.width / 2 + 1) + " m");
            seg.length = std::fabs(seg.angle) * kDegToRad * seg.radius;
            break;
        case SegmentType::Bank:
            // Set before the read, because positive() leaves an absent length alone. An angle of 0
            // is valid: the tilt carries over to later segments, and a bank of 0 levels the road
            // again.
            seg.length = 10;
            if (!keys({"angle", "length"}) ||
                !r.num("angle", seg.angle, true, "a bank needs an angle (degrees)") ||
                !r.within("angle", -45, 45) || !r.positive("length", seg.length, false))
                return false;
            break;
        case SegmentType::Up:
            if (!keys({"length", "rise"}) ||
                !r.positive("length", seg.length, true, "an up needs a length") ||
                !r.positive("rise", seg.rise, true, "an up needs a rise"))
                return false;
            break;
        case SegmentType::Down:
            if (!keys({"length", "drop"}) ||
                !r.positive("length", seg.length, true, "a down needs a length") ||
                !r.positive("drop", drop, true, "a down needs a drop"))
                return false;
            seg.rise = -drop;
            break;
    }
    // color() needs a Color to write to, so one is emplaced first and removed again if the key is
    // absent. An empty optional thus marks a segment with no colour of its own.
    if (!r.color("color", seg.color.emplace())) return false;
    if (!j.contains("color")) seg.color.reset();
    if (j.contains("items")) {
        const json& items = j["items"];
        if (!items.is_array())
            return r.fail(p + "/items", "expected a list of items, got " + shown(items));
        for (size_t i = 0; i < items.size(); ++i)
            if (!readItem(items[i], p + "/items/" + std::to_string(i), d, seg, error)) return false;
    }
    return true;
}

// Whole-track rules: gaps need road around them and a take-off that can clear them.
bool checkLayout(const TrackDescription& d, std::string& error) {
    const auto& s = d.segments;
    float total = 0;
    for (const TrackSegment& seg : s) {
        total += seg.length;
        // The comma operator stores the message, then makes the function return false; the gap and
        // spawn checks below do the same.
        if (total > kMaxTrackLength)
            return error = seg.pointer + ": the track grows longer than " +
                           number(kMaxTrackLength) + " m here",
                   false;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i].type != SegmentType::Gap) continue;
        const std::string& p = s[i].pointer;
        if (i == 0) return error = p + ": a track cannot begin with a gap", false;
        if (i + 1 == s.size())
            return error = p + ": the finish needs road: the last segment cannot be a gap", false;
        if (s[i - 1].type == SegmentType::Gap)
            return error = p + ": two gaps in a row; make them one", false;
        // Only a ramp launches upwards, at twice its average slope: 4 m over 10 m gives 0.8. Other
        // take-offs count as flat. The rise is negated because jumpSpeed wants how far the landing
        // lies below the lip.
        float slope = s[i - 1].type == SegmentType::Ramp ? 2 * s[i - 1].rise / s[i - 1].length : 0;
        auto v = jumpSpeed(slope, s[i].length, -s[i].rise, kLandingMargin);
        if (!v) return error = p + ": nothing can jump this gap: put a ramp before it", false;
        if (*v > kFastestJump)
            return error = p + ": this gap needs " + number(std::round(*v)) +
                           " m/s at the take-off; make it "
                           "shorter or the ramp before it steeper",
                   false;
    }
    // front() relies on the parser having refused an empty list. The default spawn of 5 is tested
    // as well, so a first segment of 4 m needs a spawn of its own.
    const TrackSegment& first = s.front();
    if (d.spawn < 0 || d.spawn > first.length)
        return error = "/spawn: the spawn point must lie on the first segment, 0 to " +
                       number(first.length) + " m",
               false;
    return true;
}

}  // namespace

const char* segmentTypeName(SegmentType t) {
    return kSegments[int(t)].name;
}
const char* itemTypeName(ItemType t) {
    return kItems[int(t)].name;
}

// Solves a drag-free projectile's path for its launch speed. `climb` is how far the launch line
// passes above the landing point, which is the fall gravity must supply. With slope 0.5, a 10 m
// gap, no drop and margin 3: x = 13, climb = 6.5, c * c = 0.8, and sqrt(9.81 * 169 / (2 * 0.8 *
// 6.5)) is about 12.6 m/s.
std::optional<float> jumpSpeed(float launchSlope, float gapLength, float drop, float margin) {
    const float x = gapLength + margin;
    const float theta = std::atan(launchSlope);
    const float climb = x * std::tan(theta) + drop;
    // Here the landing lies on or above the launch line, out of reach at any speed. The division
    // and root below also need a positive value.
    if (climb <= 0) return std::nullopt;
    const float c = std::cos(theta);
    return std::sqrt(9.81f * x * x / (2 * c * c * climb));
}

std::optional<TrackDescription> parseTrackDescription(std::string_view text, std::string& error) {
    error.clear();
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // parse_error derives from json::exception, so its handler must come first to make use of
        // the byte position.
        error = lineAndColumn(text, e.byte) + ": malformed JSON";
        return std::nullopt;
    } catch (const json::exception& e) {  // a number too large for a double
        error = std::string("malformed JSON: ") + e.what();
        return std::nullopt;
    }
    TrackDescription d;
    Reader r(j, "", error);
    if (!j.is_object()) return r.fail("/", "expected a track {\"segments\": [...]}"), std::nullopt;
    if (!r.onlyKeys({"name", "width", "rails", "railHeight", "spawn", "runout", "color",
                     "rampColor", "kerbColor", "kerbAltColor", "railColor", "segments", "comment"},
                    "a track"))
        return std::nullopt;
    if (!r.positive("width", d.width, false) || !r.within("width", 3, 40) ||
        !r.flag("rails", d.rails) || !r.positive("railHeight", d.railHeight, false) ||
        !r.num("spawn", d.spawn, false) || !r.num("runout", d.runout, false) ||
        !r.within("runout", 10, 500) || !r.color("color", d.roadColor) ||
        !r.color("rampColor", d.rampColor) || !r.color("kerbColor", d.kerbColor) ||
        !r.color("kerbAltColor", d.kerbAltColor) || !r.color("railColor", d.railColor))
        return std::nullopt;
    if (!j.contains("segments") || !j["segments"].is_array() || j["segments"].empty())
        return r.fail("/segments", "expected a list of at least one segment"), std::nullopt;
    const json& segs = j["segments"];
    for (size_t i = 0; i < segs.size(); ++i) {
        TrackSegment seg;
        if (!readSegment(segs[i], "/segments/" + std::to_string(i), d, seg, error))
            return std::nullopt;
        d.segments.push_back(std::move(seg));
    }
    if (!checkLayout(d, error)) return std::nullopt;
    return d;
}

}  // namespace zb
