#pragma once
// The screens of one controller that freeze the game (a pause menu, an objective card, a dialog)
// share the screen reason: it holds while any of them is up, and mutes while a muting one is.
// Closing one leaves the game frozen under another. Without a GamePause (component tests) an
// opening screen sets the engine's time scale (and volume) to 0; what a closing one sets comes
// from its own setGameTimeScale / setGameVolume calls.

namespace zb {

class Engine;

class ScreenPauses {
public:
    void set(Engine& engine, unsigned screen, bool up, bool mutes = true);
    void closeAll(Engine& engine);  // a way out of the scene: nothing of it holds the game
    bool up(unsigned screen) const { return (up_ & (1u << screen)) != 0; }

private:
    unsigned up_ = 0;
    unsigned muting_ = 0;
};

}  // namespace zb
