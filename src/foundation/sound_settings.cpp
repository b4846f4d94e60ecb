/*
 * Keeps two volumes in the preferences and passes them to the audio system. Each setter writes its
 * own key and then calls applySoundSettings, which reads both keys back through stored().
 */
#include "foundation/sound_settings.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/progress_keys.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/engine/services.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

namespace {

float stored(Engine& engine, const char* key) {
    // Limited on reading too, so an out-of-range stored value is still usable: 1.7 gives 1 and
    // -0.2 gives 0. NaN has its own test because it compares false with both bounds and clamp
    // would not replace it.
    const float v = engine.prefs().getFloat(key, 1.0f);
    return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void applySoundSettings(Engine& engine) {
    // Leaves before stored() reaches for the preferences; the audio volumes stay as they were.
    if (!engine.services().prefs) return;
    if (auto* audio = engine.system<AudioSystem>()) {
        audio->setMusicVolume(stored(engine, keys::kMusicVolume));
        audio->setSoundVolume(stored(engine, keys::kSoundVolume));
    }
}

void setMusicVolumeSetting(Engine& engine, float volume) {
    engine.prefs().setFloat(keys::kMusicVolume, std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f));
    applySoundSettings(engine);
}

void setSoundVolumeSetting(Engine& engine, float volume) {
    engine.prefs().setFloat(keys::kSoundVolume, std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f));
    applySoundSettings(engine);
}

}  // namespace zb
