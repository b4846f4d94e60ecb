#pragma once
// The live flow's two modes, stored as their number under "GameMode"; their names also appear
// in analytics progression strings.

#include "platform/engine/reflection.hpp"

namespace zb {

enum class GameMode { career = 0, ramp = 1 };

inline const char* gameModeName(GameMode m) { return m == GameMode::ramp ? "ramp" : "career"; }

}  // namespace zb

ZB_ENUM(zb::GameMode, {"career", 0}, {"ramp", 1})
