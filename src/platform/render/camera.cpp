/*
 * Registers the camera's lens, sky and fog fields with reflection, under the same names that scene
 * data uses; the defaults are the header's initialisers.
 */
#include "platform/render/camera.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fov", &Camera::fov);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("clearColor", &Camera::clearColor);
    t.field("sky", &Camera::sky);
    t.field("skyColor", &Camera::skyColor);
    t.field("fogStart", &Camera::fogStart);
    t.field("fogEnd", &Camera::fogEnd);
}

}  // namespace zb
