/*
 * Keeps the panel's switches and volume bars in step with the stored preferences. Enabling the
 * panel reads the store into the widgets, a toggle handler writes its switch back as 1 or 0, and a
 * volume button works out the next level from the stored one, saves it and refreshes the widgets.
 * The component caches no values of its own, so the bars are never read back: the next step starts
 * from the store again.
 */
#include "menus/settings_panel.hpp"

#include <cmath>

#include "foundation/progress_keys.hpp"
#include "foundation/sound_settings.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/toggle.hpp"

namespace zb {

void SettingsPanel::reflect(TypeBuilder<SettingsPanel>& t) {
    t.field("assistToggle", &SettingsPanel::assistToggle);
    t.field("autoGoToggle", &SettingsPanel::autoGoToggle);
    t.field("ghostToggle", &SettingsPanel::ghostToggle);
    t.field("musicBar", &SettingsPanel::musicBar);
    t.field("soundBar", &SettingsPanel::soundBar);
    t.op("AssistChanged", &SettingsPanel::AssistChanged);
    t.op("AutoGoChanged", &SettingsPanel::AutoGoChanged);
    t.op("GhostChanged", &SettingsPanel::GhostChanged);
    t.op("MusicUp", &SettingsPanel::MusicUp);
    t.op("MusicDown", &SettingsPanel::MusicDown);
    t.op("SoundUp", &SettingsPanel::SoundUp);
    t.op("SoundDown", &SettingsPanel::SoundDown);
}

void SettingsPanel::onEnable() { show(); }

void SettingsPanel::show() {
    Prefs& prefs = engine().prefs();
    // The toggles' change events are bound to the handlers below, so a notifying write here would
    // play a click and store the value again just from opening the panel. Assists and ghost fall
    // back to 1, so an empty store shows them on; a nonzero number counts as on.
    if (assistToggle) assistToggle->setIsOnWithoutNotify(prefs.getInt(keys::kAssist, 1) != 0);
    if (autoGoToggle) autoGoToggle->setIsOnWithoutNotify(prefs.getInt(keys::kAutoGo) != 0);
    if (ghostToggle) ghostToggle->setIsOnWithoutNotify(prefs.getInt(keys::kGhost, 1) != 0);
    if (musicBar) musicBar->setValueWithoutNotify(prefs.getFloat(keys::kMusicVolume, 1.0f));
    if (soundBar) soundBar->setValueWithoutNotify(prefs.getFloat(keys::kSoundVolume, 1.0f));
}

void SettingsPanel::AssistChanged() {
    playClick(*this);
    if (assistToggle) engine().prefs().setInt(keys::kAssist, assistToggle->isOn() ? 1 : 0);
}

void SettingsPanel::AutoGoChanged() {
    playClick(*this);
    if (autoGoToggle) engine().prefs().setInt(keys::kAutoGo, autoGoToggle->isOn() ? 1 : 0);
}

void SettingsPanel::GhostChanged() {
    playClick(*this);
    if (ghostToggle) engine().prefs().setInt(keys::kGhost, ghostToggle->isOn() ? 1 : 0);
}

// Steps land on whole quarters, whatever was stored before.
static float stepped(float from, float by) {
    // From 0.6, a step up gives 0.85 / 0.25 = 3.4, rounded to 3, so 0.75; a step down gives 1.4,
    // rounded to 1, so 0.25.
    return std::round((from + by) / SettingsPanel::kVolumeStep) * SettingsPanel::kVolumeStep;
}

void SettingsPanel::stepMusic(float by) {
    setMusicVolumeSetting(engine(), stepped(engine().prefs().getFloat(keys::kMusicVolume, 1.0f), by));
    show();
    playClick(*this);
}

void SettingsPanel::stepSound(float by) {
    setSoundVolumeSetting(engine(), stepped(engine().prefs().getFloat(keys::kSoundVolume, 1.0f), by));
    show();
    playClick(*this);  // at the new volume, so the child hears the change
}

void SettingsPanel::MusicUp() { stepMusic(kVolumeStep); }
void SettingsPanel::MusicDown() { stepMusic(-kVolumeStep); }
void SettingsPanel::SoundUp() { stepSound(kVolumeStep); }
void SettingsPanel::SoundDown() { stepSound(-kVolumeStep); }

}  // namespace zb
