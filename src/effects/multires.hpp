#pragma once
// Stretches its object horizontally to the screen's aspect ratio against an 800x480 reference,
// once at start, and asks for landscape.

#include "platform/engine/object.hpp"

namespace zb {

class SpriteRenderer;

class Multires : public Component {
    ZB_COMPONENT(Multires)
public:
    float x = 0;
    float y = 0;
    Ref<SpriteRenderer> render;

    static void reflect(TypeBuilder<Multires>& t);

    void onStart() override;
};

}  // namespace zb
