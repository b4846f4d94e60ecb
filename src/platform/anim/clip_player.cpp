/*
 * Runs one clip against an object and its children. start() copies the clip and binds its tracks
 * and events, logging and dropping those that do not fit; each advance() fires the events in the
 * span of time it covers, then writes the pose for the new time. Operations and property writes
 * can run code that restarts this player or destroys its owner, so fire() and applyPose() check
 * for both after each call and give up when their run is over.
 */
#include "platform/anim/clip_player.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/port/charconv.hpp"

namespace zb {

namespace {

// Keys at or before the first key hold the first value, at or after the last the last one.
void sample(const std::vector<AnimationKey>& keys, double t, bool stepped, float* out) {
    // Finds the first key later than t, so of several keys at the same time the last one wins.
    // Needs a non-empty list in time order, which bindTracks() ensures.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](double v, const AnimationKey& k) { return v < k.t; });
    const AnimationKey& a = next == keys.begin() ? *next : *std::prev(next);
    if (next == keys.begin() || next == keys.end() || stepped) {
        std::copy(a.value.begin(), a.value.end(), out);
        return;
    }
    const AnimationKey& b = *next;
    // With keys at 1 and 3 and t at 1.5, u is 0.25, so a value going from 10 to 20 comes out as
    // 12.5.
    float u = b.t > a.t ? float((t - a.t) / (b.t - a.t)) : 1.0f;
    for (size_t i = 0; i < a.value.size(); ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * u;
}

std::optional<Value> parseArg(ArgKind kind, const std::string& text, std::string& error) {
    // Succeeds only when the number uses up the whole text: "12" passes, "12px" and "" do not.
    auto whole = [&](auto& v) {
        auto [end, ec] = port::fromChars(text.data(), text.data() + text.size(), v);
        return ec == std::errc() && end == text.data() + text.size() && !text.empty();
    };
    switch (kind) {
        case ArgKind::None:
            if (text.empty()) return Value();
            error = "takes no argument, got \"" + text + "\"";
            return std::nullopt;
        case ArgKind::Int: {
            int64_t v = 0;
            if (whole(v)) return Value(v);
            error = "takes a whole number, got \"" + text + "\"";
            return std::nullopt;
        }
        case ArgKind::Float: {
            double v = 0;
            if (whole(v)) return Value(v);
            error = "takes a number, got \"" + text + "\"";
            return std::nullopt;
        }
        case ArgKind::Bool:
            if (text == "true" || text == "1") return Value(true);
            if (text == "false" || text == "0") return Value(false);
            error = "takes true or false, got \"" + text + "\"";
            return std::nullopt;
        case ArgKind::String:
            return Value(text);
        case ArgKind::Object:
            return Value(text);  // a child path, resolved when it fires
        case ArgKind::Vec3:
        case ArgKind::Vec4:
            error = std::string("takes ") + argKindName(kind) + ": an event carries one plain argument";
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// The latest time of any key or event, or 0 when there are none.
double lastKeyTime(const std::vector<AnimationTrack>& tracks,
                   const std::vector<AnimationEvent>& events) {
    double last = 0;
    for (auto& tr : tracks)
        for (auto& k : tr.keys) last = std::max(last, double(k.t));
    for (auto& e : events) last = std::max(last, double(e.t));
    return last;
}

void ClipPlayer::clear() {
    stop();
    clip_ = {};
    tracks_.clear();
    events_.clear();
    time_ = 0;
    hasClip_ = false;
}

void ClipPlayer::start(Component& owner, const AnimationClip& clip, std::string where) {
    // Tells a fire() or applyPose() still on the call stack that its run has been replaced, as
    // when an event's operation plays another clip.
    ++generation_;
    owner_ = refTo(&owner);
    // The bound lists hold indices into this copy, so later changes to the caller's clip cannot
    // put them out of step.
    clip_ = clip;
    where_ = std::move(where);
    time_ = 0;
    hasClip_ = true;
    playing_ = true;
    // Makes the first advance() include events at exactly time 0, which a span that leaves out its
    // start would miss.
    fresh_ = true;
    Log& log = owner.engine().log();
    bindTracks(owner.gameObject(), log);
    bindEvents(log);
}

GameObject* ClipPlayer::targetOf(const std::string& path) const {
    Component* owner = owner_.get();
    if (!owner) return nullptr;
    return path.empty() ? &owner->gameObject() : owner->gameObject().findChild(path);
}

void ClipPlayer::bindTracks(GameObject& root, Log& log) {
    tracks_.clear();
    for (size_t i = 0; i < clip_.tracks.size(); ++i) {
        const AnimationTrack& tr = clip_.tracks[i];
        std::string at = where_ + " track " + std::to_string(i) + ": ";
        std::string error;
        auto prop = PropertyPath::parse(tr.property, error);
        if (!prop) {
            log.error(at + error);
            continue;
        }
        GameObject* target = tr.target.empty() ? &root : root.findChild(tr.target);
        if (!target) {
            log.error(at + "no child \"" + tr.target + "\" below " + root.path());
            continue;
        }
        if (!prop->bind(*target, error)) {
            log.error(at + error);
            continue;
        }
        bool ok = !tr.keys.empty();
        if (!ok) log.error(at + "a track needs at least one key");
        for (size_t k = 0; ok && k < tr.keys.size(); ++k) {
            std::string key = at + "key " + std::to_string(k) + ": ";
            // sample() copies as many numbers as a key holds and reads the following key to the
            // same count, so uneven sizes would run past the end of a buffer.
            if (int(tr.keys[k].value.size()) != prop->arity()) {
                log.error(key + "\"" + tr.property + "\" takes " + std::to_string(prop->arity()) +
                          " number(s) per value, got " + std::to_string(tr.keys[k].value.size()));
                ok = false;
            } else if (k > 0 && tr.keys[k].t < tr.keys[k - 1].t) {
                log.error(key + "keys must be in time order");
                ok = false;
            }
        }
        // The index is stored because dropped tracks make this list shorter than the clip's.
        if (ok) tracks_.push_back({i, std::move(*prop)});
    }
}

void ClipPlayer::bindEvents(Log& log) {
    events_.clear();
    for (size_t i = 0; i < clip_.events.size(); ++i) {
        const AnimationEvent& e = clip_.events[i];
        std::string at = where_ + " event " + std::to_string(i) + " (\"" + e.call + "\"): ";
        // Splits at the first dot: "SFXManager.Playthree" gives the type SFXManager and the
        // operation Playthree.
        size_t dot = e.call.find('.');
        const TypeInfo* type =
            dot == std::string::npos ? nullptr : Registry::global().find(e.call.substr(0, dot));
        if (!type) {
            log.error(at + "expected \"Type.Operation\" with a known component type");
            continue;
        }
        const OpInfo* op = type->op(e.call.substr(dot + 1));
        if (!op) {
            log.error(at + type->name + " has no operation \"" + e.call.substr(dot + 1) + "\"");
            continue;
        }
        std::string error;
        if (op->params.size() > 1) {
            log.error(at + e.call + " takes " + op->takes() + ": an event carries one plain argument");
            continue;
        }
        // Parsed once at the start, so a malformed argument is reported before playback reaches
        // the event.
        auto arg = parseArg(op->param(0), e.arg, error);
        if (!arg) {
            log.error(at + e.call + " " + error);
            continue;
        }
        events_.push_back({i, type->name, op->name, op->param(0), std::move(*arg)});
    }
    // fire() walks this list in order, so it has to be sorted by time; the stable sort keeps
    // events that share a time in the order the clip lists them.
    std::stable_sort(events_.begin(), events_.end(), [&](const BoundEvent& a, const BoundEvent& b) {
        return clip_.events[a.index].t < clip_.events[b.index].t;
    });
}

bool ClipPlayer::fire(double from, double to, bool inclusive) {
    Ref<Component> keep = owner_;
    uint64_t generation = generation_;
    for (size_t i = 0; i < events_.size(); ++i) {
        BoundEvent& ev = events_[i];
        const AnimationEvent& e = clip_.events[ev.index];
        // The start is normally left out and the end included, so an event at 0.5 fires in the
        // step from 0.25 to 0.5 and not again in the one from 0.5 to 0.75.
        bool passed = (inclusive ? e.t >= from : e.t > from) && e.t <= to;
        if (!passed || ev.broken) continue;
        Log& log = keep->engine().log();
        std::string at = where_ + " event " + std::to_string(ev.index) + " (\"" + e.call + "\"): ";
        // Looked up at firing time, so a child created after the clip started is still found.
        GameObject* target = targetOf(e.target);
        Component* c = target ? target->findComponent(ev.type) : nullptr;
        Value arg = ev.arg;
        if (ev.argKind == ArgKind::Object) {
            const std::string& path = *ev.arg.as<std::string>();
            // An empty path passes on a null object; a path that finds nothing breaks the event.
            GameObject* o = path.empty() ? nullptr : targetOf(path);
            if (!path.empty() && !o) {
                log.error(at + "no child \"" + path + "\" for the argument");
                ev.broken = true;
                continue;
            }
            arg = Value(refTo(o));
        }
        if (!c) {
            log.error(at + (target ? "no " + ev.type + " on " + target->path()
                                   : "no child \"" + e.target + "\""));
            ev.broken = true;  // once, not every loop
            continue;
        }
        callOperation(*c, ev.op, arg, log);
        // The local reference is tested first: a player that is a member of its owner is destroyed
        // with it, and generation_ could then no longer be read.
        if (!keep || generation != generation_) return false;
    }
    return true;
}

bool ClipPlayer::applyPose() {
    Ref<Component> keep = owner_;
    uint64_t generation = generation_;
    float value[4];
    for (size_t i = 0; i < tracks_.size(); ++i) {
        BoundTrack& b = tracks_[i];
        sample(clip_.tracks[b.index].keys, time_, b.property.stepped(), value);
        b.property.write(value);
        // Switching an object off may disable the owner, which ends or restarts this clip.
        if (!keep || generation != generation_) return false;
    }
    return true;
}

void ClipPlayer::advance(double dt) {
    if (!playing_ || !owner_) return;
    // A negative length counts as 0 and a negative dt as no movement, so time does not run
    // backwards.
    double length = std::max(0.0, double(clip_.length));
    double from = time_, to = time_ + std::max(0.0, dt);
    bool inclusive = fresh_;
    fresh_ = false;
    // With length 1, time 0.75 and dt 1.5, this fires the events after 0.75 up to 1, then those
    // from 0 to 1, then those from 0 to 0.25, and leaves time_ at 0.25.
    if (clip_.loop && length > 0) {
        // Each pass over the end fires the rest of the loop, then starts again from 0.
        for (int wraps = 0; to >= length; ++wraps) {
            if (wraps == 1000) {  // a tiny loop against a long frame: skip ahead
                // Drops the whole passes still left without firing their events and keeps only the
                // position within the loop.
                to = std::fmod(to, length);
                break;
            }
            if (!fire(from, length, inclusive)) return;
            from = 0;
            to -= length;
            inclusive = true;
        }
        // Returns before time_ is written, since after a restart that would overwrite the new
        // run's time.
        if (!fire(from, to, inclusive)) return;
        time_ = to;
    } else {
        // An overshoot lands exactly on the end, so events at the length itself still fire; later
        // ones are not reached.
        to = std::min(to, length);
        if (!fire(from, to, inclusive)) return;
        time_ = to;
        // The last pose is still written below. A clip of length 0 ends here on its first advance,
        // after its events at time 0.
        if (to >= length) playing_ = false;
    }
    applyPose();
}

}  // namespace zb
