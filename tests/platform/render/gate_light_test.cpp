/*
 * Checks that a gate's meshes take on the lit colour and the glow material while the watched
 * checkpoint is inactive, and get their own looks back when it is active again. The light is
 * driven only by running engine frames after changing the checkpoint.
 */
#include "platform/render/gate_light.hpp"

#include <gtest/gtest.h>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

struct Gate {
    // Must stay the first member, since the objects below are made through it while the members
    // are initialised.
    test::EngineFixture f;
    GameObject* checkpoint = f.make("Checkpoint");
    GameObject* gate = f.make("Gate");
    MeshRenderer* banner = nullptr;
    MeshRenderer* post = nullptr;
    GateLight* light = nullptr;

    Gate() {
        banner = f.make("Banner", gate)->addComponent<MeshRenderer>();
        banner->color = {0.2f, 0.75f, 0.3f, 1};
        banner->material = SurfaceMaterial::Stripes;
        // Its material is left at the default, which the test expects back as Flat, while the
        // banner has to return to Stripes.
        post = f.make("Post", gate)->addComponent<MeshRenderer>();
        post->color = {1, 1, 1, 1};
        light = gate->addComponent<GateLight>();
        light->watch = refTo(checkpoint);
        light->litColor = {1, 0.8f, 0.2f, 1};
    }
};

TEST(GateLight, GlowsWhileItsCheckpointIsOffAndGivesTheLooksBackWhenItReturns) {
    Gate g;
    g.f.frames(3);
    EXPECT_FALSE(g.light->lit);
    EXPECT_EQ(g.banner->material, SurfaceMaterial::Stripes);

    g.checkpoint->setActive(false);  // what passing it does
    g.f.frames(1);
    EXPECT_TRUE(g.light->lit);
    for (MeshRenderer* r : {g.banner, g.post}) {
        EXPECT_EQ(r->color, g.light->litColor);
        EXPECT_EQ(r->material, SurfaceMaterial::Glow);
    }

    g.checkpoint->setActive(true);  // a level set up again
    g.f.frames(1);
    EXPECT_FALSE(g.light->lit);
    EXPECT_EQ(g.banner->color, (Color{0.2f, 0.75f, 0.3f, 1}));
    EXPECT_EQ(g.banner->material, SurfaceMaterial::Stripes);
    EXPECT_EQ(g.post->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(g.post->material, SurfaceMaterial::Flat);
}

TEST(GateLight, StaysDarkWhenItsCheckpointIsGoneRatherThanPassed) {
    Gate g;
    // A destroyed checkpoint is no longer active either, but must not count as passed.
    g.checkpoint->destroy();
    g.f.frames(2);
    EXPECT_FALSE(g.light->lit);
    EXPECT_EQ(g.banner->material, SurfaceMaterial::Stripes);
}

}  // namespace
}  // namespace zb
