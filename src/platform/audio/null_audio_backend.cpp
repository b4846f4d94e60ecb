/*
 * Keeps a log of every play request and a table of the voices that would be sounding, with end
 * times worked out from clip length and pitch. Time stands still between calls to beginFrame(),
 * which also drops the voices that have run out.
 */
#include "platform/audio/null_audio_backend.hpp"
#include "platform/engine/time.hpp"

#include <algorithm>
#include <limits>

namespace zb {

VoiceId NullAudioBackend::add(const AudioClip& clip, float volume, float pitch, bool loop,
                              bool oneShot) {
    VoiceId id = ++next_;
    // A 2 s clip at pitch 2 ends 1 s from now. The floor on the pitch prevents a division by zero.
    double ends = loop ? std::numeric_limits<double>::infinity()
                       : now_ + clip.length() / std::max(pitch, 0.01f);
    plays_.push_back({clip.name, id, oneShot, loop, volume, pitch, now_, frame_});
    voices_[id] = {clip.name, oneShot, loop, volume, pitch, ends};
    return id;
}

VoiceId NullAudioBackend::playOneShot(const AudioClip& clip, float volume, float pitch) {
    return add(clip, volume, pitch, false, true);
}

VoiceId NullAudioBackend::startVoice(const AudioClip& clip, float volume, float pitch, bool loop) {
    return add(clip, volume, pitch, loop, false);
}

void NullAudioBackend::updateVoice(VoiceId voice, float volume, float pitch) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // Rescales only the time left, using the old pitch before it is overwritten: 2 s left at pitch
    // 1 become 1 s at pitch 2.
    if (!v.loop) v.endsAt = now_ + (v.endsAt - now_) * v.pitch / std::max(pitch, 0.01f);
    v.volume = volume;
    v.pitch = pitch;
}

void NullAudioBackend::stopVoice(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioBackend::beginFrame(const Time& time) {
    now_ = time.unscaledTime;
    frame_ = time.frameCount;
    std::erase_if(voices_, [&](const auto& v) { return v.second.endsAt <= now_; });
}

}  // namespace zb
