/*
 * Turns the numbers stored in the prefs into usable vehicle, level and scene choices, falling back
 * with an error line when one is out of range. Of these readers only levelOfScene writes its
 * correction back. LevelExit passes a level's outcome on through the prefs, where the "Game Over"
 * screen picks it up after the scene change. The remaining helpers format times, copy the riding
 * settings onto a bike and tolerate unset scene references.
 */
#include "classic/classic_support.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/progress_keys.hpp"
#include "platform/engine/log.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/text.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb::classic {

// The sign is tested before the cast to size_t, since a negative number would turn into a huge
// one. With 5 vehicles, 3 gives index 2 and 6 gives index 0. An empty list also gives 0, so
// callers still check the index against the list.
int vehicleIndex(const Component& reader, size_t count) {
    int stored = reader.engine().prefs().getInt(keys::kVehicle);
    if (stored >= 1 && size_t(stored) <= count) return stored - 1;
    reader.engine().log().error(describe(reader) + ": \"Vehicle\" " + std::to_string(stored) +
                                " is not one of the " + std::to_string(count) +
                                " vehicles; riding vehicle 1");
    return 0;
}

int levelNumber(const Component& reader, size_t count) {
    int stored = reader.engine().prefs().getInt(keys::kClassicLevel);
    if (stored >= 1 && size_t(stored) <= count) return stored;
    reader.engine().log().error(describe(reader) + ": \"Level\" " + std::to_string(stored) +
                                " is not one of the " + std::to_string(count) +
                                " levels; playing level 1");
    return 1;
}

int levelOfScene(const Component& reader) {
    Engine& engine = reader.engine();
    int stored = engine.prefs().getInt(keys::kClassicLevel);
    if (stored >= 1 && engine.buildIndexOf(keys::classicLevelScene(stored)) >= 0) return stored;
    int own = 1;
    const Scene* scene = reader.gameObject().scene();
    const std::string name = scene ? scene->name() : std::string();
    // "Level12" leaves "12"; the bare name "Level" has nothing after its five letters and keeps
    // level 1.
    const std::string digits = name.size() > 5 && name.starts_with("Level") ? name.substr(5) : "";
    // At most three digits and no leading zero, so std::stoi can neither throw nor overflow and
    // "Level06" is not taken for level 6.
    if (!digits.empty() && digits.size() < 4 && digits[0] != '0' &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        own = std::stoi(digits);
    engine.log().error(describe(reader) + ": \"Level\" " + std::to_string(stored) +
                       " has no level scene; playing level " + std::to_string(own));
    engine.prefs().setInt(keys::kClassicLevel, own);
    return own;
}

std::string levelScene(Engine& engine, int number) {
    std::string scene = keys::classicLevelScene(number);
    if (number >= 1 && engine.buildIndexOf(scene) >= 0) return scene;
    engine.log().error("classic level " + std::to_string(number) + " has no scene " + scene +
                       "; loading Level1");
    return keys::classicLevelScene(1);
}

std::string timerText(float secondsLeft) {
    int whole = truncToInt(secondsLeft);
    // The choice is made on the untruncated time: 59.9 shows "59Sec", while exactly 60 already
    // goes to minutes.
    if (secondsLeft < 60) return std::to_string(whole) + "Sec";
    return minutesText(whole);
}

std::string presetTimeText(float seconds) {
    return " " + std::to_string(truncToInt(seconds)) + " Sec";
}

void LevelExit::leave(Component& from, int earning, int time, std::string_view result) {
    // The pending load doubles as the latch, so the first caller's result stands. The prefs are
    // written before the load starts because the next scene reads them in its onStart.
    if (load_) return;
    Prefs& prefs = from.engine().prefs();
    prefs.setInt(keys::kEarning, earning);
    prefs.setInt(keys::kTime, time);
    prefs.setString(keys::kGameOver, result);
    result_ = std::string(result);
    load_ = from.engine().loadSceneAsync(kGameOverScene);
}

void applyRidingSettings(Engine& engine, BikeController& bike) {
    Prefs& prefs = engine.prefs();
    // The key's presence is asked first because 0 is a real choice here and could not be told from
    // an absent value by its number.
    if (prefs.hasKey(keys::kControl))
        bike.autoGo = prefs.getInt(keys::kControl) == 0;
    else
        bike.autoGo = prefs.getInt(keys::kAutoGo) != 0;
    bike.assist = prefs.getInt(keys::kAssist, 1) != 0;
}

void applyRidingSettings(Engine& engine, GameObject* vehicle) {
    if (!vehicle) return;
    if (auto* bike = vehicle->getComponent<BikeController>()) applyRidingSettings(engine, *bike);
}

void show(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.get()) o->setActive(on);
}

void setText(const Ref<Text>& text, std::string shown) {
    if (Text* t = text.get()) t->text = std::move(shown);
}

BikeController* controllerOf(const Ref<GameObject>& vehicle) {
    return vehicle ? vehicle->getComponent<BikeController>() : nullptr;
}

Quat lookRotation(Vec3 from, Vec3 to, Quat fallback) {
    Vec3 d = to - from;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // With no horizontal distance there is no direction to take a yaw from.
    if (flat < 1e-5f) return fallback;
    // Pitch is negated because a positive angle tips the view down: a target one unit ahead and
    // one up gives -45 degrees. One unit along +x gives a yaw of 90.
    float pitch = std::atan2(-d.y, flat);
    float yaw = std::atan2(d.x, d.z);
    return Quat::euler({pitch * kRadToDeg, yaw * kRadToDeg, 0});
}

}  // namespace zb::classic
