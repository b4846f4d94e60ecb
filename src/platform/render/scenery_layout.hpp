#pragma once
// The scenery a level stands around its track: copies of a few templates, each at its place,
// turn and scale, listed in a compact file that tools/gen-scenes.py writes. The copies are made
// under this object when it is first activated, so a level that is never switched on costs its
// scene's load nothing.
//
//   { "type": "SceneryLayout", "layout": "scenery/career01.json" }
//
// The file:
//
//   { "templates": ["Prefab/Scenery/RoundTree", "Prefab/Scenery/Pillar"],
//     "props": [[0, x, y, z, yaw, scale], [1, x, y, z, yaw, sx, sy, sz]] }
//
// A file that cannot be used is one error line naming it and the JSON pointer; nothing of it is
// built then.

#include <string>

#include "platform/engine/object.hpp"

namespace zb {

class SceneryLayout : public Component {
    ZB_COMPONENT(SceneryLayout)
public:
    std::string layout;  // under the assets folder
    int built = 0;       // read back: the copies made

    static void reflect(TypeBuilder<SceneryLayout>& t);

    void onCreate() override;
};

}  // namespace zb
