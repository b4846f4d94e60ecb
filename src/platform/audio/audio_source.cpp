/*
 * Turns a source's settings into calls on the audio system. A looping music source claims the
 * shared MusicPlayer, while any other starts its own voice on the backend. The backend reports no
 * end of playback, so it is worked out from clip length and pitch against now(); onLateUpdate()
 * retires finished clips and passes on changed volume or pitch. One-shots are kept apart in
 * shots_, so that disabling or destroying the source can cut them short.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"

namespace zb {

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("music", &AudioSource::music);
    t.op("Play", &AudioSource::Play);
    t.op("Stop", &AudioSource::Stop);
}

AudioBackend* AudioSource::backend() const {
    auto* audio = engine().system<AudioSystem>();
    return audio ? &audio->backend() : nullptr;
}

double AudioSource::now() const {
    return engine().time().unscaledTime;
}

float AudioSource::sentVolume() const {
    if (mute || std::isnan(volume)) return 0;
    const auto* audio = engine().system<AudioSystem>();
    const float group = !audio ? 1 : music ? audio->musicVolume() : audio->soundVolume();
    return std::clamp(volume, 0.0f, 1.0f) * group;
}

// A pitch of 0 would make a one-time clip last forever; the mixer's range is kept instead.
float AudioSource::sentPitch() const {
    if (std::isnan(pitch)) return 1;
    return std::clamp(pitch, 0.1f, 4.0f);
}

MusicPlayer* AudioSource::player() const {
    auto* audio = music && loop ? engine().system<AudioSystem>() : nullptr;
    return audio ? &audio->music() : nullptr;
}

void AudioSource::play() {
    if (!clip || !isActiveAndEnabled()) return;
    if (MusicPlayer* music = player()) {
        // Ends a voice of its own left from an earlier play(), which would otherwise sound on
        // beside the music player.
        stop();
        lastVolume_ = sentVolume();
        lastPitch_ = sentPitch();
        music->claim(this, clip, lastVolume_, lastPitch_);
        inPlayer_ = true;
        playing_ = looping_ = true;
        return;
    }
    AudioBackend* out = backend();
    if (out && voice_) out->stopVoice(voice_);
    lastVolume_ = sentVolume();
    lastPitch_ = sentPitch();
    voice_ = out ? out->startVoice(*clip, lastVolume_, lastPitch_, loop) : 0;
    playing_ = true;
    looping_ = loop;
    // A 3 s clip at pitch 2 ends 1.5 s from now. For a looping source the value is set but
    // isPlaying() ignores it.
    endsAt_ = now() + clip->length() / lastPitch_;
}

void AudioSource::stop() {
    if (inPlayer_)
        if (auto* audio = engine().system<AudioSystem>()) audio->music().release(this);
    inPlayer_ = false;
    if (AudioBackend* out = voice_ ? backend() : nullptr) out->stopVoice(voice_);
    voice_ = 0;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    // playing_ stays true until the next onLateUpdate(), so the clock is checked here too.
    return looping_ || now() < endsAt_;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale) {
    if (!shot || !isActiveAndEnabled()) return;
    float v = std::isnan(volumeScale) ? 0 : sentVolume() * std::clamp(volumeScale, 0.0f, 1.0f);
    float p = sentPitch();
    AudioBackend* out = backend();
    VoiceId id = out ? out->playOneShot(*shot, v, p) : 0;
    double t = now();
    // Drops one-shots that have run out, so the list does not grow with every sound played.
    std::erase_if(shots_, [t](const Shot& s) { return s.endsAt <= t; });
    if (id) shots_.push_back({id, t + shot->length() / p});
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::silenceAll() {
    AudioBackend* out = backend();
    if (out) {
        double t = now();
        for (auto& s : shots_)
            if (s.endsAt > t) out->stopVoice(s.voice);
    }
    shots_.clear();
    stop();
}

void AudioSource::onDisable() {
    silenceAll();
}
void AudioSource::onDestroy() {
    silenceAll();
}

void AudioSource::onLateUpdate() {
    if (!playing_) return;
    if (!looping_ && now() >= endsAt_) {
        playing_ = false;
        // Forgetting the id keeps a later stop() from sending stopVoice() for a finished voice.
        voice_ = 0;  // the backend let it run out
        return;
    }
    float v = sentVolume(), p = sentPitch();
    if (v == lastVolume_ && p == lastPitch_) return;
    // Needs the old lastPitch_, so it runs before the update below: 4 s left at pitch 1 become 4 *
    // 1 / 2 = 2 s at pitch 2.
    if (!looping_) endsAt_ = now() + (endsAt_ - now()) * lastPitch_ / p;  // rest at the new speed
    lastVolume_ = v;
    lastPitch_ = p;
    if (inPlayer_) {
        if (auto* audio = engine().system<AudioSystem>()) audio->music().adjust(this, v, p);
        return;
    }
    if (AudioBackend* out = voice_ ? backend() : nullptr) out->updateVoice(voice_, v, p);
}

}  // namespace zb
