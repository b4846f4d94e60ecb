#pragma once
// The player's music and sound volumes, kept in the progress store ("MusicVolume",
// "SoundVolume", 1 when never set) and handed to the audio system.

namespace zb {

class Engine;

// Gives the audio system the stored volumes; nothing without an audio system.
void applySoundSettings(Engine& engine);
// Stores a volume (clamped to 0..1) and applies it at once.
void setMusicVolumeSetting(Engine& engine, float volume);
void setSoundVolumeSetting(Engine& engine, float volume);

}  // namespace zb
