/*
 * Plays clips on SDL_mixer channels, resampling each clip to stereo for the pitch asked and
 * caching the result. A voice ties an id to a channel, the shared samples and a chunk that points
 * into them; owner_ maps each channel back to its id. Long clips that are not built yet wait in
 * waiting_ until beginFrame() finds them ready. beginFrame() also clears away finished voices, so
 * it has to run regularly. The audio thread shares only the per-channel byte counters in mixed_
 * with this code.
 */
#include "platform/audio/sdl/sdl_mixer_backend.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/clip_synth.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/audio/sdl/resample.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/time.hpp"

namespace zb {

namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 128;
constexpr size_t kBytesPerFrame = 4;  // 16-bit stereo
constexpr size_t kCacheBytes = size_t(64) << 20;
// A clip longer than this (a tune) is synthesised on a worker; its voice starts when it is done.
constexpr double kBuildAside = 2.0;  // seconds

// Counts what the mixer has taken from a channel's chunk, so a voice can continue a new chunk
// at the same place. Runs on the audio thread.
void countMixed(int, void*, int len, void* counter) {
    static_cast<std::atomic<uint64_t>*>(counter)->fetch_add(uint64_t(len), std::memory_order_relaxed);
}

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64; values outside the range are clamped.
int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

// Shared between the cache and the voices playing it. The mixer reads these samples in place, so
// they must outlive every chunk that points into them.
struct SdlMixerBackend::Resampled {
    std::vector<int16_t> samples;  // a loop holds its period twice, so any start has a whole period
    size_t frames = 0;             // one period (a loop) or the whole sound
    bool loop = false;
};

struct SdlMixerBackend::Voice {
    int channel = -1;
    std::shared_ptr<Resampled> data;
    Mix_Chunk* view = nullptr;  // into data, from startFrame
    const AudioClip* clip = nullptr;
    size_t startFrame = 0;
    int step = 0;
    bool loop = false;
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& error) {
    // Sound libraries probing for a device that is not there (ALSA) write screenfuls to
    // standard error; the reason that matters comes back through SDL's error text.
    std::fflush(stderr);
    int saved = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    // Runs on failure and success alike, so standard error comes back and neither descriptor
    // leaks.
    auto restore = [&] {
        if (saved >= 0 && null >= 0) ::dup2(saved, STDERR_FILENO);
        if (saved >= 0) ::close(saved);
        if (null >= 0) ::close(null);
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        restore();
        error = SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts for the device, so chunks are always ours.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        restore();
        // The text is copied before the subsystem shuts down, which undoes the successful
        // SDL_InitSubSystem above.
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    restore();
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    b->channelCount_ = Mix_AllocateChannels(kFirstChannels);
    // Both arrays have their full size from the start: channels can be added later without moving
    // the counters, whose addresses the audio thread holds.
    b->owner_.assign(size_t(kMaxChannels), 0);
    b->mixed_ = std::make_unique<std::atomic<uint64_t>[]>(size_t(kMaxChannels));
    Mix_MasterVolume(MIX_MAX_VOLUME);
    return b;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Halting comes first, so the mixer no longer reads the chunks when they are freed and the
    // samples go with voices_.
    Mix_HaltChannel(-1);
    for (auto& [id, v] : voices_)
        if (v.view) Mix_FreeChunk(v.view);
    voices_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<SdlMixerBackend::Resampled> SdlMixerBackend::chunkFor(const AudioClip& clip,
                                                                       int step, bool loop) {
    // Asking for samples() builds a clip that is not built yet. The data address and size are part
    // of the key, so a clip whose samples were replaced by others does not match its old entry.
    Key key{&clip, clip.samples().data(), clip.samples().size(), step, loop};
    std::erase(recent_, key);
    recent_.push_front(key);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto r = std::make_shared<Resampled>();
    r->samples = audio::resampleStereo(clip.samples(), audio::stepPitch(step), loop);
    r->frames = r->samples.size() / 2;
    r->loop = loop;
    // With 100 frames in a period, a start at frame 70 plays frames 70 to 169 of the 200 stored,
    // which is one whole period.
    if (loop) r->samples.insert(r->samples.end(), r->samples.begin(), r->samples.end());
    cache_[key] = r;
    // The new entry survives this trim even when it is over the limit, since r still holds a
    // second reference.
    trimCache();
    return r;
}

void SdlMixerBackend::trimCache() {
    size_t bytes = 0;
    for (auto& [k, r] : cache_) bytes += r->samples.size() * sizeof(int16_t);
    // Oldest first; chunks a voice still plays stay.
    auto it = recent_.end();
    while (bytes > kCacheBytes && it != recent_.begin()) {
        --it;
        auto found = cache_.find(*it);
        // A count of 1 means that only the cache holds the samples. Entries still in use are
        // passed over, so the total can stay above the limit for a while.
        if (found != cache_.end() && found->second.use_count() == 1) {
            bytes -= found->second->samples.size() * sizeof(int16_t);
            cache_.erase(found);
            it = recent_.erase(it);
        }
    }
}

bool SdlMixerBackend::play(Voice& v, int channel, size_t startFrame) {
    const Resampled& r = *v.data;
    if (startFrame >= r.frames) startFrame = v.loop ? startFrame % r.frames : r.frames;
    // A one-shot started at or past its end has no frames left and is refused below; a loop wraps
    // round instead.
    size_t frames = v.loop ? r.frames : r.frames - startFrame;
    if (frames == 0) return false;
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(r.samples.data())) +
                  startFrame * kBytesPerFrame;
    // The chunk only points at the samples and does not own them, so freeing it later leaves the
    // data to the shared pointer.
    Mix_Chunk* view = Mix_QuickLoad_RAW(bytes, Uint32(frames * kBytesPerFrame));
    if (!view) return false;
    // Counting restarts with the new chunk, because updateVoice() adds the count to startFrame to
    // find the position.
    mixed_[size_t(channel)].store(0);
    if (Mix_PlayChannel(channel, view, v.loop ? -1 : 0) < 0) {
        Mix_FreeChunk(view);
        return false;
    }
    // Playing over a channel drops its effects; one counter, registered again, either way.
    Mix_UnregisterEffect(channel, countMixed);
    Mix_RegisterEffect(channel, countMixed, nullptr, &mixed_[size_t(channel)]);
    if (v.view) Mix_FreeChunk(v.view);  // the channel has let go of it
    v.view = view;
    v.channel = channel;
    v.startFrame = startFrame;
    return true;
}

VoiceId SdlMixerBackend::start(const AudioClip& clip, float volume, float pitch, bool loop,
                               bool) {
    VoiceId id = ++next_;
    if (!clip.ready() && clip.length() > kBuildAside && backgroundSynthesis()) {
        synthesizeInBackground(clip);
        // The caller gets its id at once. Until the clip is ready, updateVoice() changes the
        // stored request and stopVoice() cancels it.
        waiting_.emplace(id, Waiting{&clip, volume, pitch, loop});
        return id;
    }
    return startAs(id, clip, volume, pitch, loop);
}

VoiceId SdlMixerBackend::startAs(VoiceId id, const AudioClip& clip, float volume, float pitch,
                                 bool loop) {
    // From here on the id is returned even if nothing can play; it then has no voice, and later
    // calls with it do nothing.
    if (clip.samples().empty()) return id;
    int channel = -1;
    for (int ch = 0; ch < channelCount_ && channel < 0; ++ch) {
        VoiceId o = owner_[size_t(ch)];
        if (o && Mix_Playing(ch)) continue;
        // The channel has finished but its voice was not yet cleared by beginFrame(), so its chunk
        // is released before the channel is reused.
        if (o) forget(voices_.find(o));
        channel = ch;
    }
    if (channel < 0 && channelCount_ < kMaxChannels) {
        // The first new channel has the old count as its index. Growth goes in steps of 16, from
        // 32 to 48 and so on up to 128; if the mixer adds none, the sound is dropped.
        channel = channelCount_;
        channelCount_ = Mix_AllocateChannels(std::min(kMaxChannels, channelCount_ + 16));
        if (channel >= channelCount_) channel = -1;
    }
    if (channel < 0) return id;  // every channel busy: this sound is dropped
    Voice v;
    v.clip = &clip;
    v.loop = loop;
    v.step = audio::pitchStep(pitch);
    v.data = chunkFor(clip, v.step, loop);
    Mix_Volume(channel, mixVolume(volume));
    if (!play(v, channel, 0)) return id;
    owner_[size_t(channel)] = id;
    voices_.emplace(id, std::move(v));
    return id;
}

void SdlMixerBackend::prepare(const AudioClip& clip) {
    // Shorter clips are left alone; they are built when they first play.
    if (!clip.ready() && clip.length() > kBuildAside) synthesizeInBackground(clip);
}

VoiceId SdlMixerBackend::playOneShot(const AudioClip& clip, float volume, float pitch) {
    return start(clip, volume, pitch, false, true);
}

VoiceId SdlMixerBackend::startVoice(const AudioClip& clip, float volume, float pitch, bool loop) {
    return start(clip, volume, pitch, loop, false);
}

void SdlMixerBackend::updateVoice(VoiceId id, float volume, float pitch) {
    if (auto w = waiting_.find(id); w != waiting_.end()) {
        w->second.volume = volume;
        w->second.pitch = pitch;
        return;
    }
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    Mix_Volume(v.channel, mixVolume(volume));
    int step = audio::pitchStep(pitch);
    // Small changes of pitch that stay within one step end here, after the volume has been set,
    // and the chunk plays on undisturbed.
    if (step == v.step || !Mix_Playing(v.channel)) return;
    // Where the old chunk is, as a share of it, is where the new one starts.
    size_t played = size_t(mixed_[size_t(v.channel)].load() / kBytesPerFrame);
    size_t oldFrames = v.data->frames;
    size_t at = v.startFrame + played;
    if (!v.loop && at >= oldFrames) return;
    // Lengths differ between pitches, so the position carries over as a share. A loop of 44100
    // frames that has played 66150 is at 22050, or 0.5; in a new chunk of 22050 frames it goes on
    // from 11025.
    double share = double(v.loop ? at % oldFrames : at) / double(oldFrames);
    v.step = step;
    // v.data holds the old samples until chunkFor() returns, so the trim inside it cannot free
    // what the channel is still reading.
    v.data = chunkFor(*v.clip, step, v.loop);
    auto next = size_t(share * double(v.data->frames));
    if (!play(v, v.channel, next)) {
        Mix_HaltChannel(v.channel);
        forget(it);
    }
}

// Releases a voice and its channel; the end iterator is accepted and ignored. The iterator is
// invalid afterwards, so a loop has to fetch the next one first.
void SdlMixerBackend::forget(std::map<VoiceId, Voice>::iterator it) {
    if (it == voices_.end()) return;
    Voice& v = it->second;
    if (v.channel >= 0 && owner_[size_t(v.channel)] == it->first) {
        // The channel must stop before its chunk is freed below.
        if (Mix_Playing(v.channel)) Mix_HaltChannel(v.channel);
        owner_[size_t(v.channel)] = 0;
    }
    if (v.view) Mix_FreeChunk(v.view);
    voices_.erase(it);
}

void SdlMixerBackend::stopVoice(VoiceId id) {
    waiting_.erase(id);
    forget(voices_.find(id));
}

void SdlMixerBackend::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_MasterVolume(mixVolume(master_));
}

void SdlMixerBackend::beginFrame(const Time&) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        auto next = std::next(it);
        if (!Mix_Playing(it->second.channel)) forget(it);
        it = next;
    }
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (!it->second.clip->ready()) {
            ++it;
            continue;
        }
        // Copied out because erasing the entry destroys it. It carries the latest volume and pitch
        // that updateVoice() stored while the clip was being built.
        Waiting w = it->second;
        VoiceId id = it->first;
        it = waiting_.erase(it);
        startAs(id, *w.clip, w.volume, w.pitch, w.loop);
    }
}

// A voice still waiting for its clip counts as sounding, although channelOf() gives -1 for it.
bool SdlMixerBackend::sounding(VoiceId id) const { return voices_.count(id) != 0 || waiting_.count(id) != 0; }

int SdlMixerBackend::channelOf(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? -1 : it->second.channel;
}

// Returns a usable backend either way: without a device, the null one takes the same calls and
// plays nothing.
std::unique_ptr<AudioBackend> openSdlMixerBackend(Log& log) {
    std::string error;
    if (auto b = SdlMixerBackend::open(error)) return b;
    log.info("no sound device (" + error + "); the game plays silently");
    return std::make_unique<NullAudioBackend>();
}

}  // namespace zb
