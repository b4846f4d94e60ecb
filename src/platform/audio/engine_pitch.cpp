#include "platform/audio/engine_pitch.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"

namespace zb {

void EnginePitch::reflect(TypeBuilder<EnginePitch>& t) {
    t.field("idlePitch", &EnginePitch::idlePitch);
    t.field("topPitch", &EnginePitch::topPitch);
    t.field("topSpeed", &EnginePitch::topSpeed);
    t.field("response", &EnginePitch::response);
    t.field("throttleRev", &EnginePitch::throttleRev);
    t.field("throttle", &EnginePitch::throttle);
}

void EnginePitch::onEnable() {
    // A bike put back at a checkpoint or respawned is not a burst of speed.
    seen_ = false;
    speed_ = 0;
    rev_ = 0;
}

void EnginePitch::onLateUpdate() {
    float dt = engine().time().deltaTime;
    Vec3 at = transform().position();
    if (!seen_) {
        seen_ = true;
        last_ = at;
    }
    if (dt <= 0) return;
    float measured = length(at - last_) / dt;
    last_ = at;
    // A teleport within one frame would read as hundreds of m/s; nothing rides that fast.
    if (!std::isfinite(measured) || measured > std::max(topSpeed, 1.0f) * 4) measured = speed_;
    speed_ += (measured - speed_) * std::min(1.0f, dt * std::max(response, 0.0f));
    // The throttle revs the engine quicker than the bike can gather speed.
    const float held = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
    rev_ += (held - rev_) * std::min(1.0f, dt * 10);
    auto* source = gameObject().getComponent<AudioSource>();
    if (!source) return;
    float share = topSpeed > 0 ? std::clamp(speed_ / topSpeed, 0.0f, 1.0f) : 1.0f;
    // Rising faster at first, as an engine in low gear does.
    float pitch = idlePitch + (topPitch - idlePitch) * std::sqrt(share);
    source->pitch = std::max(pitch, std::min(topPitch, pitch + throttleRev * rev_));
}

}  // namespace zb
