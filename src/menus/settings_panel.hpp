#pragma once
// The settings panel over the home menu, opened by its gear button: one switch for the riding
// assists (on by default; older riders turn them off), one for auto go (the bike drives forward
// by itself and the child only leans and brakes), one for the ghost (the level's best ride
// racing beside the player; on by default), and music and sound volumes in steps of a
// quarter. Every change is stored in the progress store at once; the race reads the switches
// when it starts, the volumes apply at once.

#include "platform/engine/object.hpp"

namespace zb {

class Toggle;
class Slider;

class SettingsPanel : public Component {
    ZB_COMPONENT(SettingsPanel)
public:
    Ref<Toggle> assistToggle;
    Ref<Toggle> autoGoToggle;
    Ref<Toggle> ghostToggle;
    Ref<Slider> musicBar;  // shows the volume, 0..1
    Ref<Slider> soundBar;

    static constexpr float kVolumeStep = 0.25f;

    static void reflect(TypeBuilder<SettingsPanel>& t);

    void onEnable() override;  // shows what is stored

    void AssistChanged();  // bound to the toggles' onValueChanged
    void AutoGoChanged();
    void GhostChanged();
    void MusicUp();
    void MusicDown();
    void SoundUp();
    void SoundDown();

private:
    void show();
    void stepMusic(float by);
    void stepSound(float by);
};

}  // namespace zb
