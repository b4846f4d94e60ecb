#pragma once
// Every progress-store key the game reads or writes, in one place. Keys are case-sensitive:
// the live flow and the classic flow each have their own family ("level" and "Level" are two
// keys); only the coin balance "TotalEarning" is shared. Integer reads default to 0, string
// reads to "" unless the reader names another default.

#include <string>

namespace zb::keys {

// Live flow.
inline constexpr const char* kGameMode = "GameMode";                    // int: 0 career, 1 ramp
inline constexpr const char* kLevel = "level";                          // int: chosen level, from 1
inline constexpr const char* kUnlockedLevel = "Unlockedlevel";          // int: career, highest unlocked
inline constexpr const char* kUnlockedLevelRamp = "UnlockedlevelRamp";  // int: ramp, highest unlocked
inline constexpr const char* kTotalEarning = "TotalEarning";            // int: the coin balance (shared)
inline constexpr const char* kEarning = "Earning";                      // int: coins of the last level
inline constexpr const char* kPlayerName = "PlayerName";                // string
inline constexpr const char* kNameSet = "NameSet";                      // int: 1 once confirmed
inline constexpr const char* kFirstPlay = "FirstPlay";                  // int: 1 after the first start
inline constexpr const char* kAvatar = "Avatar";                        // int: avatar index
inline constexpr const char* kCountry = "Country";                      // int: flag index
inline constexpr const char* kCurrentStreak = "currentStreak";          // int: next daily reward
inline constexpr const char* kLastClaimedTime = "lastClaimedTime";      // string: UTC claim time
inline constexpr const char* kSelectedVehicle = "SelectedVehicle";      // int: written, never read
inline constexpr const char* kUnlockLevelAdd = "unlockleveladd";        // int: written, never read
inline constexpr const char* kConsent = "Consent";                      // int: 1 accepted, 0 declined; Boot asks while absent
// Settings of the home screen's settings panel.
inline constexpr const char* kAssist = "Assist";            // int: 1 (default) riding assists on, 0 off
inline constexpr const char* kAutoGo = "AutoGo";            // int: 1 the bike drives forward by itself
inline constexpr const char* kGhost = "Ghost";              // int: 1 (default) the best ride races as a ghost
inline constexpr const char* kMusicVolume = "MusicVolume";  // float: 0..1, default 1
inline constexpr const char* kSoundVolume = "SoundVolume";  // float: 0..1, default 1

// Classic flow.
inline constexpr const char* kClassicLevel = "Level";                  // int: chosen level, from 1
inline constexpr const char* kClassicUnlockedLevel = "UnlockedLevel";  // int
inline constexpr const char* kGameOver = "GameOver";                   // string: how it ended
inline constexpr const char* kTime = "Time";                           // int: whole seconds left
inline constexpr const char* kRateUs = "RateUs";                       // int: 1 once rated
inline constexpr const char* kRateUsShown = "Rateus";                  // int: written, never read
inline constexpr const char* kVehicle = "Vehicle";                     // int: classic vehicle, from 1
inline constexpr const char* kNextTarget = "NextTarget";               // int: guide points passed
inline constexpr const char* kRemainingTime = "RemaningTime";          // float: classic timer
inline constexpr const char* kTexture = "texture";                     // int: written, never read
inline constexpr const char* kControl = "Control";                     // int: 0 auto go, 1 none; absent: "AutoGo"
inline constexpr const char* kClassicFirstLevels = "1";                // string "1 0", written once

// Keys built at run time: a literal prefix, the decimal index and, for the ads counter, a suffix.
inline std::string bikeOwned(int index) { return "bike" + std::to_string(index); }
inline std::string bikeAdsShown(int index) { return "bike" + std::to_string(index) + "adsShown"; }
inline std::string classicVehicleOwned(int number) { return "Vehicle" + std::to_string(number); }
// A scene name, not a key: the classic level scenes are "Level1", "Level2", ...
inline std::string classicLevelScene(int number) { return "Level" + std::to_string(number); }

}  // namespace zb::keys
