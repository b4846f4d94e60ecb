/*
 * Keeps one current tune and a list of tunes on their way out, each with its own backend voice.
 * claim() picks or starts the current tune and moves the previous one to the list; release() only
 * leaves a mark. update() acts on that mark, moves the fades and stops the voices that reach zero.
 */
#include "platform/audio/music_player.hpp"

#include <algorithm>
#include <cmath>

namespace zb {

MusicPlayer::~MusicPlayer() {
    if (current_) backend_.stopVoice(current_->voice);
    for (auto& t : leaving_) backend_.stopVoice(t.voice);
}

void MusicPlayer::send(Track& t) {
    float v = std::clamp(t.level, 0.0f, 1.0f) * t.fade;
    // Only the volume is compared, so a change of pitch alone gets through by setting sent to -1
    // first, a value v does not take.
    if (v == t.sent) return;
    t.sent = v;
    backend_.updateVoice(t.voice, v, pitch_);
}

void MusicPlayer::claim(const void* owner, const std::shared_ptr<AudioClip>& clip, float volume,
                        float pitch) {
    if (!clip) return;
    owner_ = owner;
    released_ = false;
    bool newPitch = pitch != pitch_;
    pitch_ = pitch;
    if (current_ && current_->clip == clip) {
        if (newPitch) current_->sent = -1;
        current_->level = volume;
        send(*current_);
        return;
    }
    // This leaves current_ pointing at a moved-from Track; both branches below replace it.
    if (current_) leaving_.push_back(std::move(*current_));
    // The same tune on its way out comes back from where it is.
    auto back = std::find_if(leaving_.begin(), leaving_.end(), [&](const Track& t) { return t.clip == clip; });
    if (back != leaving_.end()) {
        current_ = std::make_unique<Track>(std::move(*back));
        leaving_.erase(back);
        // The fade is kept: after 0.2 s on the way out it stands at 0.75, and update() brings it
        // back to 1 in 0.1 s.
        current_->sent = -1;
    } else {
        // The first tune starts at once; one that takes over from another fades in.
        const bool alone = leaving_.empty();
        current_ = std::make_unique<Track>();
        current_->clip = clip;
        current_->fade = alone ? 1.0f : 0.0f;
        current_->sent = 0;
        current_->voice = backend_.startVoice(*clip, 0, pitch_, true);
    }
    current_->level = volume;
    send(*current_);
}

void MusicPlayer::adjust(const void* owner, float volume, float pitch) {
    if (owner != owner_ || !current_) return;
    current_->level = volume;
    if (pitch != pitch_) current_->sent = -1;
    pitch_ = pitch;
    send(*current_);
}

void MusicPlayer::release(const void* owner) {
    // A claim before the next update() clears this mark, so a scene change need not interrupt the
    // tune.
    if (owner == owner_ && current_) released_ = true;
}

void MusicPlayer::update(double dt) {
    // Written this way round so that NaN, as well as a negative step, counts as 0.
    if (!(dt >= 0)) dt = 0;
    if (released_) {
        // Nobody asked for it again since: the scene that played it is gone, or it was stopped.
        released_ = false;
        owner_ = nullptr;
        if (current_) leaving_.push_back(std::move(*current_));
        current_.reset();
    }
    if (current_ && current_->fade < 1) {
        current_->fade = float(std::min(1.0, current_->fade + dt / kFadeIn));
        send(*current_);
    }
    for (auto it = leaving_.begin(); it != leaving_.end();) {
        it->fade = float(std::max(0.0, it->fade - dt / kFadeOut));
        if (it->fade <= 0) {
            backend_.stopVoice(it->voice);
            it = leaving_.erase(it);
            continue;
        }
        send(*it);
        ++it;
    }
}

}  // namespace zb
