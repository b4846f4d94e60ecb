/*
 * Turns a ride into bytes and back, and keeps those bytes on disk. Saving encodes the whole ride
 * in memory, ends it with a checksum, writes a temporary file beside the target and renames it
 * into place. Loading checks size, magic, format, checksum and version before it parses the rest.
 * The fields carry no tags, so encoder and decoder must walk them in the same order. A failed read
 * sets a flag that stays set, which lets the decoder read several fields and test once. The last
 * functions rank two rides.
 */
#include "replay/ride_file.hpp"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zb {

const char* gameVersion() { return ZB_GAME_VERSION; }

static constexpr char kMagic[] = "ZBRIDE";
static constexpr uint8_t kFormat = 2;
static constexpr uint8_t kFormatWithoutCheckpoints = 1;

// Scaling by 127 keeps both ends symmetric: -1 gives -127 and -128 never comes out. 0.5 gives
// 63.5, which lround takes away from zero to 64.
int8_t quantiseUnit(float v) {
    if (!(v == v)) return 0;  // NaN rides as nothing held
    float c = std::fmax(-1.0f, std::fmin(1.0f, v));
    return int8_t(std::lround(c * 127.0f));
}

float unitValue(int8_t q) { return float(q) / 127.0f; }

// One table lookup per byte; the table is built on the first call and kept. Only the first n bytes
// count, so the decoder can leave the stored checksum out.
static uint32_t crc32(const std::string& s, size_t n) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ uint8_t(s[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Folds the sign into the lowest bit so small differences of either sign stay short as varints: 0,
// -1, 1, -2 become 0, 1, 2, 3.
static uint64_t zigzag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
static int64_t unzigzag(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }

namespace {

struct Writer {
    std::string out;
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
    // 0x02. The loop tests at its end so that zero still writes a byte.
    void u(uint64_t v) {
        do {
            uint8_t b = v & 0x7F;
            v >>= 7;
            out.push_back(char(v ? b | 0x80 : b));
        } while (v);
    }
    void byte(uint8_t b) { out.push_back(char(b)); }
    void str(const std::string& s) {
        u(s.size());
        out += s;
    }
    void f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        // Shifting the bits out lowest first gives the same file whatever the machine's byte
        // order.
        for (int i = 0; i < 4; ++i) byte(uint8_t(bits >> (8 * i)));
    }
    void u32le(uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(uint8_t(v >> (8 * i)));
    }
};

// Refers to the bytes without owning them, so they must outlive it. `at` never passes `end`, and
// `bad`, once set, stays set.
struct Reader {
    const std::string& in;
    size_t end;
    size_t at = 0;
    bool bad = false;
    uint64_t u() {
        uint64_t v = 0;
        // At most ten bytes (shifts 0 to 63), so endless continuation bits cannot keep it going.
        // Running out of input or out of shifts both end in `bad`.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= end) break;
            uint8_t b = uint8_t(in[at++]);
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        bad = true;
        return 0;
    }
    uint8_t byte() {
        if (at >= end) {
            bad = true;
            return 0;
        }
        return uint8_t(in[at++]);
    }
    std::string str() {
        uint64_t n = u();
        // Compared with what is left instead of adding n to `at`, a sum that a huge length could
        // overflow.
        if (bad || n > end - at) {
            bad = true;
            return {};
        }
        std::string s = in.substr(at, n);
        at += n;
        return s;
    }
    float f32() {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= uint32_t(byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

// Each control as runs of (length, value).
template <class Get>
void writeChannel(Writer& w, const std::vector<RideStep>& steps, Get get) {
    // Throttle 127 for 300 steps, then 0 for 20, makes two runs: (300, 127) and (20, 0). A ride
    // without steps writes a run count of 0.
    std::vector<std::pair<uint32_t, int8_t>> runs;
    for (const RideStep& s : steps) {
        if (!runs.empty() && runs.back().second == get(s)) ++runs.back().first;
        else runs.push_back({1, get(s)});
    }
    w.u(runs.size());
    for (auto& [n, v] : runs) {
        w.u(n);
        w.byte(uint8_t(v));
    }
}

// `steps` must already have its final size: the runs fill it in order, and true comes back only
// when they cover it exactly.
template <class Set>
bool readChannel(Reader& r, std::vector<RideStep>& steps, Set set) {
    uint64_t runs = r.u();
    if (r.bad || runs > steps.size()) return false;
    size_t at = 0;
    for (uint64_t i = 0; i < runs; ++i) {
        uint64_t n = r.u();
        int8_t v = int8_t(r.byte());
        // The writer makes no empty runs, so one is refused. Bounding n by the steps still
        // unfilled keeps the inner loop inside the vector.
        if (r.bad || n == 0 || n > steps.size() - at) return false;
        for (uint64_t k = 0; k < n; ++k) set(steps[at++], v);
    }
    return at == steps.size();
}

// Ascending steps as the differences between them.
void writeSteps(Writer& w, const std::vector<uint32_t>& steps) {
    // The list must ascend, or the unsigned difference wraps. Steps 40, 40, 95 are written as the
    // count 3, then 40, 0, 55.
    w.u(steps.size());
    uint32_t last = 0;
    for (uint32_t at : steps) {
        w.u(at - last);
        last = at;
    }
}

// Nullopt with `why` set when the list is malformed or goes past the ride's last step.
std::optional<std::vector<uint32_t>> readSteps(Reader& r, uint64_t count, const char* what,
                                               const char* one, std::string& why) {
    uint64_t n = r.u();
    if (r.bad || n > count) {
        why = std::string("holds a malformed list of ") + what;
        return std::nullopt;
    }
    std::vector<uint32_t> steps;
    uint64_t at = 0;
    for (uint64_t i = 0; i < n; ++i) {
        at += r.u();
        // A step equal to `count` still passes, and a difference of 0 repeats the step before it,
        // so duplicates survive the round trip.
        if (r.bad || at > count) {
            why = std::string("holds ") + one + " past its last step";
            return std::nullopt;
        }
        steps.push_back(uint32_t(at));
    }
    return steps;
}

}  // namespace

// The order of these writes is the format: a field added or moved here needs the same change in
// decodeRide and a new format byte.
std::string encodeRide(const Ride& ride) {
    Writer w;
    w.out.append(kMagic, 6);
    w.byte(kFormat);
    w.str(ride.version);
    w.str(ride.mode);
    // A negative number cast to unsigned would become a huge varint, so level, vehicle and points
    // are floored at 0.
    w.u(uint64_t(std::max(ride.level, 0)));
    w.u(uint64_t(std::max(ride.vehicle, 0)));
    w.byte(uint8_t((ride.assist ? 1 : 0) | (ride.autoGo ? 2 : 0)));
    w.u(ride.seed);
    w.u(ride.okStep);
    w.u(ride.countdownStep);
    w.byte(ride.result.finished ? 1 : 0);
    w.f32(ride.result.timeLeft);
    w.u(uint64_t(std::max(ride.result.points, 0)));
    w.u(ride.result.endStep);
    for (float f : ride.result.endPosition) w.f32(f);
    w.u(ride.steps.size());
    writeChannel(w, ride.steps, [](const RideStep& s) { return s.throttle; });
    writeChannel(w, ride.steps, [](const RideStep& s) { return s.brake; });
    writeChannel(w, ride.steps, [](const RideStep& s) { return s.lean; });
    writeSteps(w, ride.resets);
    w.u(ride.poses.size());
    RidePose last_pose;
    // Each pose is stored as its difference from the one before, the first from the origin: x at
    // 1200 and then 1215 cm goes out as 1200 and 15. The 64-bit subtraction cannot overflow on
    // 32-bit positions.
    last_pose.cm = {0, 0, 0};
    for (const RidePose& p : ride.poses) {
        for (int i = 0; i < 3; ++i) w.u(zigzag(int64_t(p.cm[size_t(i)]) - last_pose.cm[size_t(i)]));
        for (int8_t q : p.rotation) w.byte(uint8_t(q));
        last_pose = p;
    }
    // These two lists stand last because format 1 ends after the poses; all before them reads the
    // same in both formats.
    writeSteps(w, ride.checkpointResets);
    writeSteps(w, ride.uprightResets);
    // The checksum is computed before the call appends it, so it covers exactly the bytes written
    // so far.
    w.u32le(crc32(w.out, w.out.size()));
    return w.out;
}

std::optional<Ride> decodeRide(const std::string& bytes, RideError& error, std::string& why) {
    // Set up front so that the failing returns need only fill in `why`; a foreign version and
    // success are what change it.
    error = RideError::Unreadable;
    if (bytes.size() > kMaxRideFileBytes) {
        why = "is larger than a ride can be (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    // Six bytes of magic, one of format and four of checksum make 11, the least that keeps the
    // fixed indexing below in range.
    if (bytes.size() < 11 || bytes.compare(0, 6, kMagic) != 0) {
        why = "is not a ride file";
        return std::nullopt;
    }
    const uint8_t format = uint8_t(bytes[6]);
    if (format != kFormat && format != kFormatWithoutCheckpoints) {
        why = "is a ride file of another format (" + std::to_string(uint8_t(bytes[6])) + ")";
        return std::nullopt;
    }
    const size_t body = bytes.size() - 4;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= uint32_t(uint8_t(bytes[body + size_t(i)])) << (8 * i);
    Reader r{bytes, body, 7};
    Ride ride;
    ride.version = r.str();
    // A whole file of another version is named as such; a cut or damaged one as damaged.
    if (stored != crc32(bytes, body)) {
        why = "is truncated or damaged (its checksum does not match)";
        return std::nullopt;
    }
    if (!r.bad && ride.version != gameVersion()) {
        error = RideError::ForeignVersion;
        why = "was recorded by game version " + ride.version + ", not " + gameVersion();
        return std::nullopt;
    }
    ride.mode = r.str();
    ride.level = int(r.u());
    ride.vehicle = int(r.u());
    uint8_t flags = r.byte();
    ride.assist = flags & 1;
    ride.autoGo = flags & 2;
    ride.seed = r.u();
    ride.okStep = uint32_t(r.u());
    ride.countdownStep = uint32_t(r.u());
    ride.result.finished = r.byte() != 0;
    ride.result.timeLeft = r.f32();
    ride.result.points = int(r.u());
    ride.result.endStep = uint32_t(r.u());
    for (float& f : ride.result.endPosition) f = r.f32();
    uint64_t count = r.u();
    // One test covers every header read above, since `bad` stays set. It stands before the resize
    // so that a count over 108000 (30 * 60 * 60) allocates nothing.
    if (r.bad || count > kMaxRideSteps) {
        why = "holds a malformed header";
        return std::nullopt;
    }
    ride.steps.resize(count);
    if (!readChannel(r, ride.steps, [](RideStep& s, int8_t v) { s.throttle = v; }) ||
        !readChannel(r, ride.steps, [](RideStep& s, int8_t v) { s.brake = v; }) ||
        !readChannel(r, ride.steps, [](RideStep& s, int8_t v) { s.lean = v; })) {
        why = "holds inputs that do not add up to its " + std::to_string(count) + " steps";
        return std::nullopt;
    }
    auto resets = readSteps(r, count, "resets", "a reset", why);
    if (!resets) return std::nullopt;
    ride.resets = std::move(*resets);
    uint64_t poses = r.u();
    // One pose at step 0 and one every ten steps after it: 25 steps have poses at 0, 10 and 20,
    // and 25 / 10 + 1 allows those three.
    if (r.bad || poses > count / kPoseEvery + 1) {
        why = "holds a malformed list of poses";
        return std::nullopt;
    }
    std::array<int64_t, 3> cm{};
    for (uint64_t i = 0; i < poses; ++i) {
        RidePose p;
        for (size_t k = 0; k < 3; ++k) {
            cm[k] += unzigzag(r.u());
            p.cm[k] = int32_t(cm[k]);
        }
        for (int8_t& q : p.rotation) q = int8_t(r.byte());
        ride.poses.push_back(p);
    }
    if (r.bad) {
        why = "holds a malformed list of poses";
        return std::nullopt;
    }
    if (format == kFormat) {
        auto placed = readSteps(r, count, "checkpoint resets", "a checkpoint reset", why);
        if (!placed) return std::nullopt;
        ride.checkpointResets = std::move(*placed);
        auto upright = readSteps(r, count, "stand-ups", "a stand-up", why);
        if (!upright) return std::nullopt;
        ride.uprightResets = std::move(*upright);
    }
    // Parsing must stop right at the checksum; leftover bytes mean the contents do not match the
    // fields read.
    if (r.at != body) {
        why = "has bytes after its ride";
        return std::nullopt;
    }
    error = RideError::None;
    return ride;
}

std::optional<Ride> loadRide(const std::filesystem::path& file, RideError& error, std::string& why) {
    error = RideError::Unreadable;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = file.string() + ": cannot be read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::string bytes;
    char buf[16384];
    // The last block usually fills only part of the buffer, which makes read fail while gcount
    // still tells how many bytes came. The next pass gets none and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, size_t(in.gcount()));
        // Enough has been read for decodeRide to refuse the size, so a huge file is not pulled
        // into memory whole.
        if (bytes.size() > kMaxRideFileBytes) break;
    }
    auto ride = decodeRide(bytes, error, why);
    if (!ride) why = file.string() + ": " + why;
    return ride;
}

bool saveRide(const std::filesystem::path& file, const Ride& ride, std::string& why) {
    const std::string bytes = encodeRide(ride);
    // Refused before the disk is touched: decodeRide would reject such a file, and the old best
    // would be lost to it.
    if (bytes.size() > kMaxRideFileBytes) {
        why = file.string() + ": the ride takes " + std::to_string(bytes.size()) +
              " bytes, more than the " + std::to_string(kMaxRideFileBytes) + " a ride may take";
        return false;
    }
    std::error_code ec;
    // The error is not looked at here: without the directory the fopen below fails and reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path tmp = file.string() + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        why = tmp.string() + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // No sync, as with the progress store's writes: a crash of the program keeps the file, and
    // what a power loss cuts short is told by its checksum and moved aside.
    ok = std::fflush(f) == 0 && ok;
    // Kept now because fclose may overwrite errno.
    const int err = errno;
    // fclose stands left of && so that it runs even after a failed write; the other way round the
    // file would stay open.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        why = tmp.string() + ": cannot be written (" + std::strerror(err) + ")";
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        why = file.string() + ": cannot replace it (" + ec.message() + ")";
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool isClassicMode(const std::string& mode) { return mode == "classic" || mode == "classic-play"; }

// Comparisons are strict, so an equal ride does not beat the best. In classic, 500 points with 10
// s left beat 400 with 30 s, and time decides only at equal points. Just the candidate's mode is
// looked at, so both rides should be of the same mode.
bool rideBeats(const Ride& candidate, const Ride& best) {
    if (candidate.result.finished != best.result.finished) return candidate.result.finished;
    if (isClassicMode(candidate.mode) && candidate.result.points != best.result.points)
        return candidate.result.points > best.result.points;
    return candidate.result.timeLeft > best.result.timeLeft;
}

}  // namespace zb
