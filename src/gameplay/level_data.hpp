#pragma once
// One live level of the race controller's lists.

#include <string>

#include "foundation/game_mode.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

struct LevelData {
    ZB_RECORD(LevelData)
    std::string levelName;       // for level makers only
    Ref<GameObject> level;       // root of the level's track and props
    Ref<GameObject> spawnPoint;  // where the bike starts; origin of the distance bar
    Ref<GameObject> finalAnimPoint;
    Ref<GameObject> cutScene;    // carries a Timeline; may be empty
    float levelTime = 0;         // seconds allowed

    static void reflect(RecordBuilder<LevelData>& r) {
        r.field("levelName", &LevelData::levelName);
        r.field("level", &LevelData::level);
        r.field("spawnPoint", &LevelData::spawnPoint);
        r.field("finalAnimPoint", &LevelData::finalAnimPoint);
        r.field("cutScene", &LevelData::cutScene);
        r.field("levelTime", &LevelData::levelTime);
    }
};

}  // namespace zb
