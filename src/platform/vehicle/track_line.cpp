/*
 * Samples the road's centre line into a list of frames and reads places back from it. centreLine
 * walks the segments in order, each starting from the last frame of the one before, and notes
 * where each begins. frameAt blends two neighbouring frames for a distance along the track, and
 * section gives a frame's tilted right and up directions.
 */
#include "platform/vehicle/track_line.hpp"

#include <algorithm>

namespace zb::trackline {

namespace {

// The largest step between samples, in metres. A ramp gets the finest because its slope changes
// all the way along.
float spacingFor(SegmentType t) {
    switch (t) {
        case SegmentType::Straight:
            return 4;
        case SegmentType::Ramp:
            return 0.5f;
        default:
            return 1;
    }
}

}  // namespace

Section section(const Frame& f) {
    Vec3 r = flatRight(f.heading), u{0, 1, 0};
    return {f.pos, r * std::cos(f.bank) - u * std::sin(f.bank),
            u * std::cos(f.bank) + r * std::sin(f.bank)};
}

std::vector<Frame> centreLine(const TrackDescription& d, std::vector<float>& starts) {
    std::vector<Frame> frames(1);
    const int n = int(d.segments.size());
    // The extra pass at i == n adds the run-out as a straight, so the last entry in `starts` is
    // the finish.
    for (int i = 0; i <= n; ++i) {
        TrackSegment runout;
        runout.length = d.runout;
        const TrackSegment& seg = i < n ? d.segments[size_t(i)] : runout;
        const Frame start = frames.back();
        starts.push_back(start.s);
        const int steps = std::max(1, int(std::ceil(seg.length / spacingFor(seg.type))));
        const float turn = seg.angle * kDegToRad;
        for (int k = 1; k <= steps; ++k) {
            const float t = float(k) / float(steps);
            // Working from the segment's start, not the previous sample, keeps rounding from
            // adding up. Heading and bank carry over; slope does not.
            Frame f = start;
            f.s = start.s + seg.length * t;
            f.segment = i;
            f.road = seg.type != SegmentType::Gap;
            f.slope = 0;
            Vec3 ahead = start.pos + flatForward(start.heading) * (seg.length * t);
            switch (seg.type) {
                case SegmentType::Curve: {
                    // Round the centre of the bend, which lies to the side the road turns to.
                    const float side = turn > 0 ? 1.0f : -1.0f;
                    const Vec3 pivot = start.pos + flatRight(start.heading) * (seg.radius * side);
                    f.heading = start.heading + turn * t;
                    f.pos = pivot - flatRight(f.heading) * (seg.radius * side);
                    f.pos.y = start.pos.y;
                    break;
                }
                case SegmentType::Ramp:
                    f.pos = ahead + Vec3{0, seg.rise * t * t, 0};
                    // The derivative of the height: a rise of 4 over 10 m gives 0.4 halfway and
                    // 0.8 at the lip, as checkLayout assumes.
                    f.slope = 2 * seg.rise * t / seg.length;
                    break;
                case SegmentType::Up:
                case SegmentType::Down:
                    f.pos = ahead + Vec3{0, seg.rise * smooth(t), 0};
                    f.slope = seg.rise * 6 * t * (1 - t) / seg.length;
                    break;
                case SegmentType::Gap:
                    f.pos = ahead + Vec3{0, seg.rise * t, 0};
                    f.slope = seg.rise / seg.length;
                    break;
                case SegmentType::Bank:
                    f.pos = ahead;
                    // For a bank, `turn` is the tilt to reach, not a change to add.
                    f.bank = start.bank + (turn - start.bank) * smooth(t);
                    break;
                case SegmentType::Straight:
                    f.pos = ahead;
                    break;
            }
            frames.push_back(f);
        }
    }
    return frames;
}

Frame frameAt(const std::vector<Frame>& frames, float s) {
    // Needs a non-empty list sorted by `s`; distances outside it get the first or last frame.
    auto hi = std::lower_bound(frames.begin(), frames.end(), s,
                               [](const Frame& f, float v) { return f.s < v; });
    if (hi == frames.begin()) return frames.front();
    if (hi == frames.end()) return frames.back();
    const Frame& b = *hi;
    const Frame& a = *(hi - 1);
    const float t = b.s > a.s ? (s - a.s) / (b.s - a.s) : 1;
    // `segment` and `road` come from the frame ahead, since the frame at a joint still belongs to
    // the segment before.
    Frame f = b;
    f.s = s;
    f.pos = lerp(a.pos, b.pos, t);
    f.heading = a.heading + (b.heading - a.heading) * t;
    f.bank = a.bank + (b.bank - a.bank) * t;
    f.slope = a.slope + (b.slope - a.slope) * t;
    return f;
}

}  // namespace zb::trackline
