#pragma once
// Freezes the game for as long as any reason holds it: a screen, a full-screen ad, the app in
// the background. Reasons stack. While one holds, the pause owns the engine's time scale (0) and
// the global listener volume (0 while a muting reason holds: every reason but a screen that
// leaves the sound on); what the screens set meanwhile is kept, and the state from before the
// first reason (or as the screens left it since) comes back when the last one goes. A scene
// change releases the screen reason: the screens that held it are gone.
//
//   pause.hold(engine, PauseReason::Ad);     // the ad is up: time and sound stop
//   setGameTimeScale(engine, 1);             // a resume button under the ad: kept for later
//   pause.release(engine, PauseReason::Ad);  // the ad closed: time scale 1, volume as before

#include "platform/engine/system.hpp"

namespace zb {

enum class PauseReason { Screen = 0, Ad = 1, Background = 2 };

class GamePause : public System {
public:
    // Holding a held reason again only changes whether it mutes.
    void hold(Engine& engine, PauseReason reason, bool mute = true);
    void release(Engine& engine, PauseReason reason);
    void set(Engine& engine, PauseReason reason, bool held, bool mute = true) {
        held ? hold(engine, reason, mute) : release(engine, reason);
    }
    bool holds(PauseReason reason) const { return (reasons_ & bit(reason)) != 0; }
    bool paused() const { return reasons_ != 0; }
    bool muted() const { return mutes_ != 0; }

    void sceneUnloading(Engine& engine, Scene&) override { release(engine, PauseReason::Screen); }

    // The game's own time scale and volume: applied at once while nothing holds the game,
    // otherwise kept until the last reason goes.
    void setTimeScale(Engine& engine, float scale);
    void setVolume(Engine& engine, float volume);

private:
    static unsigned bit(PauseReason r) { return 1u << unsigned(r); }
    void applyHeldVolume(Engine& engine) const;
    unsigned reasons_ = 0;
    unsigned mutes_ = 0;
    float timeScale_ = 1;
    float volume_ = 1;
};

// What every screen calls: through the run's GamePause, or straight to the engine when the run
// has none (component tests). The volume is the global listener volume (0 mutes every sound).
void setGameTimeScale(Engine& engine, float scale);
void setGameVolume(Engine& engine, float volume);

}  // namespace zb
