#pragma once
// What the classic level screens share: the chosen level and vehicle read safely, the timer
// texts, leaving for "Game Over" once, the riding settings of a classic vehicle and turning an
// object to look at a point.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/object.hpp"

namespace zb {

class Engine;
class BikeController;
class Text;
struct SceneLoad;

namespace classic {

inline constexpr int kCompletedEarning = 150;
inline constexpr const char* kGameOverScene = "Game Over";

// Results stored under "GameOver".
inline constexpr const char* kLevelComplete = "LevelComplete";
inline constexpr const char* kTimeUp = "TimeUp";
inline constexpr const char* kCrash = "Crash";
inline constexpr const char* kLevelSkipped = "LevelSkipped";

// "Vehicle" − 1 as an index into a list of `count` vehicles; a stored number outside the list
// (0 when never chosen, negative, past the end) is vehicle 1, with an error line naming the reader.
int vehicleIndex(const Component& reader, size_t count);
// "Level" when it is 1 to `count`, else level 1 with an error line.
int levelNumber(const Component& reader, size_t count);
// For a level scene's controller: "Level" when its scene "Level" + N exists. Otherwise, with an
// error line, the level of the reader's own scene ("Level6" is level 6; level 1 in a scene of
// another name), stored under "Level" so "Game Over" leads on from the level that was played.
int levelOfScene(const Component& reader);
// The scene of classic level `number`, or "Level1" with an error line when there is none.
std::string levelScene(Engine& engine, int number);

// The running timer: whole seconds below 60 ("59Sec", "0Sec" just below 0), else minutes and
// two-digit seconds ("1:05").
std::string timerText(float secondsLeft);
// The first time text, from the editor's value: " 12 Sec".
std::string presetTimeText(float seconds);

// Stores a level's result ("Earning", "Time", "GameOver") and loads "Game Over", once: a level
// that keeps ending (time over every frame until the scene changes, a crash volume touched
// by a second collider) neither rewrites the first result nor loads "Game Over" twice.
class LevelExit {
public:
    void leave(Component& from, int earning, int time, std::string_view result);
    bool leaving() const { return load_ != nullptr; }
    const std::string& result() const { return result_; }  // as stored, once leaving

private:
    std::shared_ptr<SceneLoad> load_;
    std::string result_;
};

// Auto go and assist for a classic vehicle: "Control" 0 drives by itself, 1 does not, absent
// leaves it to the live "AutoGo" setting; "Assist" as for the live bikes (on unless turned off).
void applyRidingSettings(Engine& engine, BikeController& bike);
void applyRidingSettings(Engine& engine, GameObject* vehicle);

// Scene references the classic screens switch and write; nothing when not set.
void show(const Ref<GameObject>& object, bool on);
void setText(const Ref<Text>& text, std::string shown);
BikeController* controllerOf(const Ref<GameObject>& vehicle);

// The rotation that looks from `from` towards `to` with the world's up; `fallback` when the two
// coincide or `to` is straight above or below.
Quat lookRotation(Vec3 from, Vec3 to, Quat fallback);

}  // namespace classic
}  // namespace zb
