/*
 * Reads the layout file when the component is created and places copies of its templates under
 * this object. Data passes through three stages: template paths become loaded roots, props become
 * checked Placed records, and only then are the records instantiated. The first problem found in
 * the file is logged with its JSON pointer and ends the work.
 */
#include "platform/render/scenery_layout.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/services.hpp"

namespace zb {

void SceneryLayout::reflect(TypeBuilder<SceneryLayout>& t) {
    t.field("layout", &SceneryLayout::layout);
    // The unary plus turns the captureless lambda into a plain function pointer.
    t.readOnly(
        "built", +[](const SceneryLayout& s) { return s.built; });
}

namespace {

struct Placed {
    // Index into the list of loaded templates, range-checked before the record is made.
    size_t templ;
    Vec3 position;
    float yaw;
    Vec3 scale;
};

}  // namespace

void SceneryLayout::onCreate() {
    // Scenery has no collider and changes no ride: a run that draws nothing needs none of it.
    if (!engine().services().drawn) return;
    Log& log = engine().log();
    // Must come before the path is joined to the assets folder: joining an absolute path would
    // replace the folder altogether.
    if (!Resources::safeRelativePath(layout)) {
        log.error(gameObject().path() + ": SceneryLayout.layout \"" + layout +
                  "\" is not a relative path inside the asset folder");
        return;
    }
    std::ifstream in(engine().assetsDir() / layout, std::ios::binary);
    if (!in) {
        log.error(layout + ": cannot read the scenery layout");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, bad syntax yields a discarded value, which is_object() rejects
    // below, so it gets the same message as a wrong shape.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    auto fail = [&](const std::string& pointer, const std::string& what) {
        log.error(layout + ": " + pointer + ": " + what);
    };
    // The order matters: `j` is const, and operator[] on a const object requires the key to exist,
    // so contains() is asked first.
    if (!j.is_object() || !j.contains("templates") || !j.contains("props") ||
        !j["templates"].is_array() || !j["props"].is_array()) {
        fail("", "expected {\"templates\": [PATH, ...], \"props\": [[...], ...]}");
        return;
    }
    // Everything is checked before anything is built, so a bad file leaves no half a world.
    std::vector<GameObject*> templates;
    for (size_t i = 0; i < j["templates"].size(); ++i) {
        const auto& t = j["templates"][i];
        GameObject* root =
            t.is_string() ? engine().resources().loadTemplate(t.get<std::string>()) : nullptr;
        if (!root) {
            fail("/templates/" + std::to_string(i),
                 t.is_string() ? "template cannot be loaded: " + engine().resources().lastError()
                               : "expected a template path");
            return;
        }
        templates.push_back(root);
    }
    std::vector<Placed> placed;
    placed.reserve(j["props"].size());
    for (size_t i = 0; i < j["props"].size(); ++i) {
        const auto& p = j["props"][i];
        const std::string at = "/props/" + std::to_string(i);
        bool numbers = p.is_array() && (p.size() == 6 || p.size() == 8);
        // Stops at the first entry that is not a number; the get calls below would throw on one.
        for (size_t k = 0; numbers && k < p.size(); ++k) numbers = p[k].is_number();
        if (!numbers) {
            fail(
                at,
                "expected [template, x, y, z, yaw, scale] or [template, x, y, z, yaw, sx, sy, sz]");
            return;
        }
        const double index = p[0].get<double>();
        // The range is tested before the cast, which is undefined for negative values. The last
        // test rejects fractions: 1.5 casts to 1, which differs from 1.5.
        if (index < 0 || index >= double(templates.size()) || index != double(size_t(index))) {
            fail(at + "/0", "expected the index of one of the " + std::to_string(templates.size()) +
                                " templates");
            return;
        }
        Placed d{size_t(index),
                 {p[1].get<float>(), p[2].get<float>(), p[3].get<float>()},
                 p[4].get<float>(),
                 {}};
        // Six entries mean one scale for all three axes; eight give each axis its own.
        d.scale = p.size() == 6 ? Vec3{p[5].get<float>(), p[5].get<float>(), p[5].get<float>()}
                                : Vec3{p[5].get<float>(), p[6].get<float>(), p[7].get<float>()};
        placed.push_back(d);
    }
    for (const Placed& d : placed) {
        GameObject* o = engine().instantiate(*templates[d.templ], &gameObject());
        if (!o) return;
        Transform& t = o->transform();
        // Place, turn and scale are relative to this object, so moving it carries the whole
        // scenery along.
        t.setLocalPosition(d.position);
        t.setLocalRotation(Quat::euler({0, d.yaw, 0}));
        t.setLocalScale(d.scale);
        ++built;
    }
}

}  // namespace zb
