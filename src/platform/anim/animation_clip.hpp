#pragma once
// Keyframe animation as scene data. A clip moves properties of its animator's object and
// children along linearly interpolated keys, and calls operations when playback passes the
// times of its events:
//
//   { "name": "count", "length": 4, "loop": false,
//     "tracks": [ { "target": "Three", "property": "scale",
//                   "keys": [ {"t": 0, "value": [0, 0, 0]}, {"t": 0.3, "value": [1, 1, 1]} ] },
//                 { "target": "Three", "property": "active",
//                   "keys": [ {"t": 0, "value": [1]}, {"t": 1, "value": [0]} ] } ],
//     "events": [ { "t": 0, "target": "", "call": "SFXManager.Playthree" } ] }
//
// target: a child path below the animator's object ("A/B"), "" for the object itself.
// property: see property_path.hpp; every key's value has that many numbers, keys in time order.
// An event finds the first component of Type on its target and calls Operation; "arg" is
// written as text and read as the operation's argument (int, float, bool or string).

#include <string>
#include <vector>

#include "platform/engine/reflection.hpp"

namespace zb {

struct AnimationKey {
    ZB_RECORD(AnimationKey)
    float t = 0;
    std::vector<float> value;
    static void reflect(RecordBuilder<AnimationKey>& r) {
        r.field("t", &AnimationKey::t);
        r.field("value", &AnimationKey::value);
    }
};

struct AnimationTrack {
    ZB_RECORD(AnimationTrack)
    std::string target;
    std::string property;
    std::vector<AnimationKey> keys;
    static void reflect(RecordBuilder<AnimationTrack>& r) {
        r.field("target", &AnimationTrack::target);
        r.field("property", &AnimationTrack::property);
        r.field("keys", &AnimationTrack::keys);
    }
};

struct AnimationEvent {
    ZB_RECORD(AnimationEvent)
    float t = 0;
    std::string target;
    std::string call;  // "Type.Operation"
    std::string arg;
    static void reflect(RecordBuilder<AnimationEvent>& r) {
        r.field("t", &AnimationEvent::t);
        r.field("target", &AnimationEvent::target);
        r.field("call", &AnimationEvent::call);
        r.field("arg", &AnimationEvent::arg);
    }
};

struct AnimationClip {
    ZB_RECORD(AnimationClip)
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
    static void reflect(RecordBuilder<AnimationClip>& r) {
        r.field("name", &AnimationClip::name);
        r.field("length", &AnimationClip::length);
        r.field("loop", &AnimationClip::loop);
        r.field("tracks", &AnimationClip::tracks);
        r.field("events", &AnimationClip::events);
    }
};

}  // namespace zb
