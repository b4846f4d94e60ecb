#include "platform/render/render_types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/reflection.hpp"

namespace zb {
namespace {

// Scene files and templates name these types and fields; headless runs load the same files, so
// the render components' own registration must know them without any drawing backend.
struct Reflected {
    const char* type;
    std::vector<std::string> fields;
    std::vector<std::string> ops;
};

const Reflected kTypes[] = {
    {"Camera", {"fov", "nearClip", "farClip", "clearColor", "sky", "skyColor", "fogStart", "fogEnd"}, {}},
    {"ParticleBurst",
     {"count", "color", "lifetime", "speed", "size", "gravity", "loop", "removeWhenDone"},
     {"Play"}},
    {"ParticleEmitter",
     {"capacity", "colors", "lifetime", "speed", "direction", "spread", "size", "grow", "gravity", "drag",
      "rate", "emitting", "emitted", "active"},
     {"Burst", "clear"}},
    {"GateLight", {"watch", "litColor", "lit"}, {"Light", "Unlight"}},
    {"Atmosphere", {"horizonColor", "skyColor", "fogColor", "fogStart", "fogEnd"}, {}},
    {"SceneryLayout", {"layout", "built"}, {}},
    {"MeshRenderer", {}, {}},
    {"SpriteRenderer", {}, {}},
    {"BlobShadow", {"size", "opacity", "followGround", "reach"}, {}},
};

TEST(RenderTypes, AreKnownByTheNamesAndFieldsSceneDataUses) {
    registerRenderTypes();
    for (const Reflected& r : kTypes) {
        SCOPED_TRACE(r.type);
        const TypeInfo* type = Registry::global().find(r.type);
        ASSERT_NE(type, nullptr);
        for (const std::string& f : r.fields) EXPECT_NE(type->field(f), nullptr) << f;
        for (const std::string& op : r.ops) EXPECT_NE(type->op(op), nullptr) << op;
    }
}

}  // namespace
}  // namespace zb
