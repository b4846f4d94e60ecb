#pragma once
// The view the renderer draws the scene from: the first active, enabled Camera in the loaded
// scenes. It looks along its object's forward axis (+Z) with the object's up (+Y) as up; a
// follow behaviour (BikeCamera) or a cut scene moves the object. Without a camera the renderer
// draws the interface over clearColor alone.
//
//   { "type": "Camera", "fov": 60, "farClip": 600, "fogStart": 120, "fogEnd": 500 }

#include "platform/engine/object.hpp"

namespace zb {

class Camera : public Component {
    ZB_COMPONENT(Camera)
public:
    float fov = 60;          // vertical field of view, degrees
    float nearClip = 0.3f;   // m
    float farClip = 800;     // m
    Color clearColor{0.62f, 0.84f, 0.98f, 1};  // the horizon, and what fog fades into
    bool sky = true;         // a gradient up to skyColor behind the scene; off: clearColor only
    Color skyColor{0.22f, 0.52f, 0.93f, 1};    // straight overhead
    float fogStart = 150;    // m; fog is off when fogEnd is not beyond fogStart
    float fogEnd = 600;

    static void reflect(TypeBuilder<Camera>& t);
};

}  // namespace zb
