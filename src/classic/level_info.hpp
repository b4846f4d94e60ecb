#pragma once
// One classic level of the single-scene HUD ("Game Play").

#include <string>
#include <vector>

#include "platform/engine/reflection.hpp"

namespace zb {

struct LevelInfo {
    ZB_RECORD(LevelInfo)
    std::string levelno;  // label, for level makers
    Ref<GameObject> startPoint;
    std::vector<Ref<GameObject>> checkPoints;
    Ref<GameObject> EndPoint;  // its parent is the level's root; the root's second
                               // child is the level's intro
    float levelTime = 0;       // seconds allowed
    int levelscore = 0;        // points asked for

    static void reflect(RecordBuilder<LevelInfo>& r) {
        r.field("levelno", &LevelInfo::levelno);
        r.field("startPoint", &LevelInfo::startPoint);
        r.field("checkPoints", &LevelInfo::checkPoints);
        r.field("EndPoint", &LevelInfo::EndPoint);
        r.field("levelTime", &LevelInfo::levelTime);
        r.field("levelscore", &LevelInfo::levelscore);
    }
};

}  // namespace zb
