#pragma once
// The sky and fog of a place: a level carries one, so each world keeps its own air whichever
// camera looks at it. While one is active in the loaded scenes (the first in hierarchy order),
// the renderer takes these colours and distances in place of the camera's own.
//
//   { "type": "Atmosphere", "horizonColor": "#BFE6FF", "skyColor": "#4FA8F0",
//     "fogColor": "#BFE6FF", "fogStart": 140, "fogEnd": 520 }

#include "platform/engine/object.hpp"

namespace zb {

class Camera;
class Engine;

class Atmosphere : public Component {
    ZB_COMPONENT(Atmosphere)
public:
    Color horizonColor{191 / 255.0f, 230 / 255.0f, 1,
                       1};  // the sky's lowest band, the clear colour
    Color skyColor{79 / 255.0f, 168 / 255.0f, 240 / 255.0f, 1};  // straight overhead
    Color fogColor{191 / 255.0f, 230 / 255.0f, 1, 1};            // what distant things fade into
    float fogStart = 140;  // m; fog is off when fogEnd is not beyond fogStart
    float fogEnd = 520;

    static void reflect(TypeBuilder<Atmosphere>& t);
};

// What the renderer paints the sky and fog with.
struct SkyLook {
    Color horizon;
    Color zenith;
    Color fog;
    float fogStart = 0;
    float fogEnd = 0;
};

// The active Atmosphere's look, else the camera's own fields.
SkyLook skyLookFor(const Engine& engine, const Camera& camera);

}  // namespace zb
