// The renderer in a real window: interface widgets, the 3D view, mesh uploads and scaling.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input/controls.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/render/gl/mat4.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/shine.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/services/toast.hpp"
#include "support.hpp"
#include "platform/engine/scene.hpp"

namespace zb::test {
namespace {

const Rgb kBackground = hex("2E86DE");

TEST(InterfaceDrawing, PanelsShowTheirColoursShapesAndText) {
    WindowFixture w("Panels");
    Picture p = w.capture();
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_TRUE(p.near(5, 300, kBackground));

    // The button's panel fills its rectangle; its label draws dark glyphs in the middle.
    Rect button = w.rectOf("/Canvas/AddOne");
    EXPECT_TRUE(p.near(int(button.x) + 3, int(button.y) + 3, hex("FFB020")));
    EXPECT_GT(p.count(button, hex("333333"), 40), 100);

    // Shapes are shapes: a star's centre is drawn, its rectangle's corner is not.
    Rect star = w.rectOf("/Canvas/Sprites/Star");
    EXPECT_TRUE(p.near(int(star.center().x), int(star.center().y), hex("FFD23F"), 20));
    EXPECT_TRUE(p.near(int(star.x) + 2, int(star.y) + 2, kBackground));
    Rect circle = w.rectOf("/Canvas/Sprites/Circle");
    EXPECT_TRUE(p.near(int(circle.center().x), int(circle.center().y), hex("7B2FBE")));
    EXPECT_TRUE(p.near(int(circle.x) + 2, int(circle.y) + 2, kBackground));

    // A flag carries its own colours: blue, white, red from left to right (flag-1).
    Rect flag = w.rectOf("/Canvas/Sprites/Flag");
    Rgb left = p.at(int(flag.x + flag.w * 0.15f), int(flag.center().y));
    Rgb middle = p.at(int(flag.center().x), int(flag.center().y));
    Rgb right = p.at(int(flag.x + flag.w * 0.85f), int(flag.center().y));
    EXPECT_GT(left.b, left.r + 80);
    EXPECT_GT(middle.r + middle.g + middle.b, 700);
    EXPECT_GT(right.r, right.b + 80);

    // The outline effect rings the badge in black; a little farther out is the background.
    Rect badge = w.rectOf("/Canvas/Badge");
    EXPECT_TRUE(p.near(int(badge.x) - 2, int(badge.center().y), hex("000000"), 30));
    EXPECT_TRUE(p.near(int(badge.x) - 9, int(badge.center().y), kBackground));
    // Rich text: the colour tag tints its word, and the markup itself is not drawn as text.
    EXPECT_GT(p.count(badge, hex("FFE066"), 30), 30);
}

TEST(InterfaceDrawing, TheToastShowsNearTheBottomAndGoesAway) {
    WindowFixture w("Panels");
    Engine& engine = w.engine();
    engine.toast().showLong("No video right now", engine.time().unscaledTime);
    w.frames(1);
    Picture shown = w.capture();
    Rect box{640 - 420, 720 - 150, 840, 84};
    const Rgb panel = hex("233245");  // the toast's dark grey, 88 % over the blue background
    EXPECT_GT(shown.count(box, panel, 12), int(box.w * box.h * 0.5f));
    EXPECT_GT(shown.count(box, hex("FFFFFF"), 40), 100);  // its words
    w.frames(int(Toast::kLongSeconds * 60) + 10);
    EXPECT_EQ(w.capture().count(box, panel, 12), 0);
}

TEST(InterfaceDrawing, BareSliderAndToggleShowTheirState) {
    WindowFixture w("Panels");
    Picture p = w.capture();
    Rect slider = w.rectOf("/Canvas/Volume");
    int y = int(slider.center().y);
    // Value 0.5: the fill reaches halfway.
    EXPECT_TRUE(p.near(int(slider.x + slider.w * 0.25f), y, hex("FFB021"), 16));
    EXPECT_FALSE(p.near(int(slider.x + slider.w * 0.75f), y, hex("FFB021"), 60));

    auto* s = w.object("/Canvas/Volume").getComponent<Slider>();
    s->setValue(0.9f);
    w.frames(1);
    p = w.capture();
    EXPECT_TRUE(p.near(int(slider.x + slider.w * 0.75f), y, hex("FFB021"), 16));

    Rect toggle = w.rectOf("/Canvas/Music");
    Rgb on = p.at(int(toggle.x + toggle.h * 0.2f), int(toggle.center().y));
    EXPECT_GT(on.g, on.r + 60);  // a green track while on
}

TEST(InterfaceDrawing, ButtonsLightUpWhenHoveredAndDarkenWhenPressed) {
    WindowFixture w("Panels");
    Rect button = w.rectOf("/Canvas/AddOne");
    Vec2 corner{button.x + 6, button.y + 6};
    auto brightness = [&] {
        Rgb c = w.capture().at(int(corner.x), int(corner.y));
        return c.r + c.g + c.b;
    };
    int normal = brightness();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = int(button.center().x), e.motion.y = int(button.center().y);
    w.push(e);
    w.frames(1);
    int hovered = brightness();
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(button.center().x), e.button.y = int(button.center().y);
    w.push(e);
    w.frames(1);
    int pressed = brightness();
    EXPECT_GT(hovered, normal + 30);
    EXPECT_LT(pressed, normal - 60);
}

TEST(InterfaceDrawing, FocusedFieldShowsABlinkingCaret) {
    WindowFixture w("Panels");
    Rect field = w.rectOf("/Canvas/Name");
    w.click(field.center());
    w.frames(1);
    ASSERT_NE(w.engine().system<UiSystem>()->focusedField(), nullptr);
    // The caret shows for the first 0.6 s of each second of unscaled time.
    auto phase = [&] { return std::fmod(w.engine().time().unscaledTime, 1.0); };
    while (phase() > 0.5) w.frames(1);
    Picture on = w.capture();
    while (phase() < 0.7) w.frames(1);
    Picture off = w.capture();
    int changed = 0, minX = 99999, maxX = -1;
    for (int y = int(field.y); y < int(field.y + field.h); ++y)
        for (int x = int(field.x); x < int(field.x + field.w); ++x)
            if (distance(on.at(x, y), off.at(x, y)) > 60) {
                ++changed;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(changed, 20);
    EXPECT_LT(maxX - minX, 8);  // a thin bar, nothing else blinks
}

// The bounding box of the black caption text.
Rect captionBox(WindowFixture& w) {
    Rect r = w.rectOf("/Canvas/Caption");
    auto box = w.capture().box(r, hex("000000"), 60);
    EXPECT_TRUE(box.has_value());
    return box.value_or(Rect{});
}

TEST(InterfaceDrawing, LayoutScalesToAnyWindowWithoutStretchingText) {
    Rect reference;
    {
        WindowFixture w("Panels");
        reference = captionBox(w);
    }
    struct Case {
        int width, height;
        float scale;
    };
    for (Case c : {Case{2560, 720, 1.0f}, Case{1920, 1080, 1.5f}, Case{960, 540, 0.75f}, Case{1024, 768, 0.8f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        WindowFixture w("Panels", "tests/visual/assets", c.width, c.height);
        EXPECT_FLOAT_EQ(w.engine().system<UiSystem>()->scale(), c.scale);
        Rect box = captionBox(w);
        // Both axes grow by the one scale: the text keeps its shape.
        EXPECT_NEAR(box.w, reference.w * c.scale, 3 + reference.w * 0.04f);
        EXPECT_NEAR(box.h, reference.h * c.scale, 3 + reference.h * 0.04f);
        // The background covers the whole window, the spare width or height included.
        Picture p = w.capture();
        EXPECT_TRUE(p.near(c.width - 3, c.height - 3, kBackground));
        EXPECT_TRUE(p.near(3, 3, kBackground));
    }
}

TEST(InterfaceDrawing, ResizingTheWindowMovesTheLayoutAndTheScreenSize) {
    WindowFixture w("Panels");
    w.window->setSize(1920, 1080);
    w.frames(1);
    EXPECT_EQ(w.game->renderer().width(), 1920);
    EXPECT_EQ(w.engine().screen().width(), 1920);
    EXPECT_EQ(w.engine().screen().height(), 1080);
    EXPECT_FLOAT_EQ(w.engine().system<UiSystem>()->scale(), 1.5f);
    Rect button = w.rectOf("/Canvas/AddOne");
    EXPECT_FLOAT_EQ(button.w, 330);
    // The pointer follows: a click at the button's new place reaches it.
    w.click(button.center());
    w.frames(1);
    EXPECT_EQ(w.object("/Probe").getComponent<VisualProbe>()->count, 1);
}

// A screen where nothing moves is not drawn again, and a tap on it is drawn at once.
TEST(InterfaceDrawing, ARestingScreenIsNotDrawnAgainUntilATapChangesIt) {
    WindowFixture w("Panels");
    w.engine().findFirst<Shine>()->setEnabled(false);  // its band sweeps all the time
    w.frames(3);
    EXPECT_FALSE(w.game->renderer().drewLastFrame()) << "a still screen is drawn again";
    Picture still = w.capture();
    Rect button = w.rectOf("/Canvas/AddOne");
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = int(button.center().x), e.motion.y = int(button.center().y);
    w.push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = int(button.center().x), e.button.y = int(button.center().y);
    w.push(e);
    w.frames(1);
    EXPECT_TRUE(w.game->renderer().drewLastFrame()) << "the pressed button is not drawn";
    Picture pressed = w.capture();
    int changed = 0;
    for (int y = int(button.y); y < int(button.y + button.h); ++y)
        for (int x = int(button.x); x < int(button.x + button.w); ++x)
            if (distance(still.at(x, y), pressed.at(x, y)) > 20) ++changed;
    EXPECT_GT(changed, int(button.w * button.h / 2));
    w.frames(3);
    EXPECT_FALSE(w.game->renderer().drewLastFrame()) << "the held button is drawn again and again";
}

// The frame that activates a loaded scene runs its steps; its first picture comes a frame later,
// so the two costs do not add up in one long frame.
TEST(InterfaceDrawing, ALoadedSceneIsFirstDrawnTheFrameAfterItsActivation) {
    WindowFixture w("Panels");
    w.frames(1);
    auto load = w.engine().loadSceneAsync("View");
    int frames = 0;
    while (!load->isDone && !load->failed && frames++ < 10) w.frames(1);
    ASSERT_TRUE(load->isDone);
    EXPECT_EQ(w.engine().activeScene()->name(), "View");
    EXPECT_FALSE(w.game->renderer().drewLastFrame());
    w.frames(1);
    EXPECT_TRUE(w.game->renderer().drewLastFrame());
}

// Where a world point lands on the screen, as the renderer projects it.
Vec2 project(WindowFixture& w, Vec3 point) {
    Camera* cam = gl::ScenePass::activeCamera(w.engine());
    const Transform& t = cam->transform();
    gl::Mat4 vp = gl::perspective(cam->fov, 1280.0f / 720.0f, cam->nearClip, cam->farClip) *
                  gl::viewMatrix(t.position(), t.rotation());
    Vec3 ndc = vp.transformPoint(point);
    return {(ndc.x * 0.5f + 0.5f) * 1280, (0.5f - ndc.y * 0.5f) * 720};
}

TEST(SceneDrawing, CameraShowsLitMeshesSkyFogAndParticles) {
    WindowFixture w("View");
    w.frames(5);
    Picture p = w.capture();
    Rgb centre = p.at(640, 360);  // the red box straight ahead
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 90);
    Rgb ground = p.at(640, 700);
    EXPECT_GT(ground.g, ground.r + 40);
    EXPECT_GT(ground.g, ground.b + 40);
    // The sky deepens towards the top.
    Rgb top = p.at(1000, 4), horizon = p.at(1000, 300);
    EXPECT_GT(top.b, top.r + 60);
    EXPECT_LT(top.r + top.g, horizon.r + horizon.g);
    // A white box just short of the fog's end has almost faded into the horizon colour.
    Vec2 far = project(w, {12, 6, 290});
    Rgb fogged = p.at(int(far.x), int(far.y));
    EXPECT_LT(distance(fogged, hex("9ED6FA")), distance(fogged, hex("FFFFFF")));
    // The magenta burst to the left of the box.
    EXPECT_GT(p.count({0, 200, 620, 250}, hex("FF00FF"), 90), 100);
    EXPECT_GT(w.game->renderer().stats().particles, 0);
}

// A standing shadow at a prop's foot, and a following one on a solid floor under a floating
// prop: each darkens the ground towards blue-grey, never to black, and fades out at its rim. A
// prop lifted out of its shadow's reach casts none.
TEST(SceneDrawing, BlobShadowsLieSoftAndTintedOnTheGround) {
    WindowFixture w("View");
    Scene& scene = *w.engine().activeScene();
    GameObject* tree = scene.createObject("Tree");
    tree->transform().setLocalPosition({-2.5f, 0, 7});
    tree->addComponent<BlobShadow>()->size = {2, 2};
    GameObject* floor = scene.createObject("Floor");
    floor->transform().setLocalPosition({3, -0.25f, 7});
    floor->addComponent<BoxCollider>()->size = {4, 0.5f, 4};
    GameObject* ball = scene.createObject("Ball");
    ball->transform().setLocalPosition({3, 0.5f, 7});
    auto* follows = ball->addComponent<BlobShadow>();
    follows->size = {2, 2};
    follows->followGround = true;
    w.frames(3);
    EXPECT_EQ(w.game->renderer().stats().shadows, 2);
    Picture p = w.capture();
    for (Vec3 at : {Vec3{-2.5f, 0, 7}, Vec3{3, 0, 7}}) {
        Vec2 centre = project(w, at), bare = project(w, at + Vec3{0, 0, 3});
        Vec2 rim = project(w, at + Vec3{0.85f, 0, 0});
        Rgb shade = p.at(int(centre.x), int(centre.y)), ground = p.at(int(bare.x), int(bare.y));
        Rgb edge = p.at(int(rim.x), int(rim.y));
        EXPECT_LT(shade.g + 25, ground.g) << at.x;
        EXPECT_GT(shade.b - shade.g, ground.b - ground.g) << "tinted blue-grey, " << at.x;
        EXPECT_GT(shade.r + shade.g + shade.b, 90) << "never black, " << at.x;
        EXPECT_GT(edge.g, shade.g) << "softer towards the rim, " << at.x;
    }
    ball->transform().setLocalPosition({3, 9, 7});
    w.frames(2);
    EXPECT_EQ(w.game->renderer().stats().shadows, 1);
}

// The ground looks lay their picture over the ground's colour: near the camera it varies from
// pixel to pixel, and on the whole it stays the colour the scene gives, in the same light.
TEST(SceneDrawing, GroundMaterialsShowDetailAroundTheirOwnColour) {
    struct Stats {
        double mean[3] = {0, 0, 0};
        int distinct = 0;
    };
    auto measure = [](const Picture& p) {
        Stats s;
        std::vector<int> seen;
        int n = 0;
        for (int y = 560; y < 720; y += 2)
            for (int x = 200; x < 1080; x += 2) {
                Rgb c = p.at(x, y);
                s.mean[0] += c.r, s.mean[1] += c.g, s.mean[2] += c.b;
                int key = c.r << 16 | c.g << 8 | c.b;
                if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
                ++n;
            }
        for (double& m : s.mean) m /= n;
        s.distinct = int(seen.size());
        return s;
    };
    WindowFixture w("View");
    w.frames(2);
    const Stats flat = measure(w.capture());
    auto* ground = w.object("/Ground").getComponent<MeshRenderer>();
    for (SurfaceMaterial m : {SurfaceMaterial::Grass, SurfaceMaterial::Sand, SurfaceMaterial::Snow,
                              SurfaceMaterial::Water, SurfaceMaterial::Asphalt}) {
        ground->material = m;
        w.frames(2);
        const Stats textured = measure(w.capture());
        EXPECT_GT(textured.distinct, flat.distinct + 20) << int(m);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(textured.mean[c], flat.mean[c], flat.mean[c] * 0.12 + 4) << int(m) << " channel " << c;
    }
}

TEST(SceneDrawing, MeshesUploadOnceAndAgainOnlyWhenTheirVersionMoves) {
    WindowFixture w("View");
    w.frames(3);
    const auto& stats = w.game->renderer().stats();
    uint64_t first = stats.meshUploads;
    EXPECT_EQ(first, 3u);  // ground, target and the far box
    w.frames(10);
    EXPECT_EQ(stats.meshUploads, first);

    // Copies of an untouched object share its mesh: no upload for them.
    GameObject& far = w.object("/Far");
    w.engine().instantiate(far);
    w.engine().instantiate(far);
    w.frames(2);
    EXPECT_EQ(stats.meshUploads, first);

    // A dented mesh is the object's own: uploaded once after the change, then left alone.
    auto* target = w.object("/Target").getComponent<MeshRenderer>();
    auto& vertices = target->mesh().mutableVertices();
    vertices[0] = vertices[0] * 1.5f;
    w.frames(3);
    EXPECT_EQ(stats.meshUploads, first + 1);
    target->mesh().mutableVertices()[1].y += 0.2f;
    w.frames(3);
    EXPECT_EQ(stats.meshUploads, first + 2);
}

TEST(SceneDrawing, IdenticalPropsAreDrawnTogetherEachInItsOwnPlaceAndColour) {
    WindowFixture w("View");
    w.frames(2);
    const auto& stats = w.game->renderer().stats();
    int draws = stats.meshDraws, drawn = stats.meshesDrawn;
    // Two rows of small boxes right of the red one, each its own colour, and one hidden.
    const Rgb colours[] = {hex("FFEB3B"), hex("00BCD4"), hex("3F51B5"), hex("FF9800")};
    std::vector<Vec3> places;
    for (int i = 0; i < 12; ++i) {
        GameObject* o = w.engine().activeScene()->createObject("Prop" + std::to_string(i));
        Vec3 at{1.8f + float(i % 6) * 0.9f, 0.6f + float(i / 6) * 1.1f, 9};
        o->transform().setLocalPosition(at);
        o->transform().setLocalRotation(Quat::euler({0, float(i) * 10, 0}));
        auto* r = o->addComponent<MeshRenderer>();
        r->primitive = PrimitiveShape::Box;
        r->size = {0.6f, 0.6f, 0.6f};
        r->color = {colours[i % 4].r / 255.0f, colours[i % 4].g / 255.0f, colours[i % 4].b / 255.0f, 1};
        r->visible = i != 11;
        places.push_back(at);
    }
    w.frames(2);
    EXPECT_EQ(stats.meshesDrawn, drawn + 11);
    EXPECT_EQ(stats.meshDraws, draws + 1) << "one draw for all the boxes of one mesh";
    Picture p = w.capture();
    for (int i = 0; i < 11; ++i) {
        Vec2 at = project(w, places[size_t(i)]);
        Rgb c = p.at(int(at.x), int(at.y));
        // Lit and shaded, but plainly its own colour and none of the others'.
        int best = 0;
        for (int k = 1; k < 4; ++k)
            if (distance(c, colours[k]) < distance(c, colours[best])) best = k;
        EXPECT_EQ(best, i % 4) << "box " << i;
    }
    Vec2 hidden = project(w, places[11]);
    Rgb behind = p.at(int(hidden.x), int(hidden.y));
    for (const Rgb& colour : colours) EXPECT_GT(distance(behind, colour), 60) << "the hidden box";
}

TEST(SceneDrawing, PropsTooSmallToSeeAreLeftOutAndFarRoundOnesDrawnCoarser) {
    WindowFixture w("View");
    w.frames(2);
    const auto& stats = w.game->renderer().stats();
    int drawn = stats.meshesDrawn, culled = stats.meshesCulled, triangles = stats.meshTriangles;
    // Ahead of the camera (2 m up, 60 degrees high, 720 pixels), facing it: a coin near, the same
    // coin 100 m away up in the sky (its circle some 2.5 pixels across the radius, the sphere
    // round it 4.4), and a speck under a pixel. A 16-sided cylinder is 64 triangles, an 8-sided
    // one 32 (12 sides, 48, would follow the sphere instead of the circle).
    struct Prop {
        const char* name;
        Vec3 at;
        float size;
    };
    const Prop props[] = {{"Near", {-1, 4, 8}, 0.8f}, {"FarCoin", {-2, 16, 100}, 0.8f}, {"Speck", {1, 4, 20}, 0.01f}};
    for (const Prop& p : props) {
        GameObject* o = w.engine().activeScene()->createObject(p.name);
        o->transform().setLocalPosition(p.at);
        o->transform().setLocalRotation(Quat::euler({90, 0, 0}));
        auto* r = o->addComponent<MeshRenderer>();
        r->primitive = PrimitiveShape::Cylinder;
        r->size = {p.size, p.size, p.size};
    }
    w.frames(2);
    EXPECT_EQ(stats.meshesDrawn, drawn + 2) << "the speck is not drawn";
    EXPECT_EQ(stats.meshesCulled, culled + 1);
    EXPECT_EQ(stats.meshTriangles, triangles + 64 + 32) << "the far coin with 8 sides";
    // Still drawn where it stands, in its colour, not the sky's.
    Picture p = w.capture();
    Vec2 far = project(w, {-2, 16, 100});
    EXPECT_GT(distance(p.at(int(far.x), int(far.y)), p.at(int(far.x), int(far.y) - 12)), 40);
}

TEST(SceneDrawing, TheOpenGlEsContextDrawsTheSame) {
    // The shaders are kept to what OpenGL ES 3.0 accepts; Mesa offers ES contexts, so the path the
    // phones take is checked here too.
    Picture desktop, es;
    {
        WindowFixture w("View");
        w.frames(3);
        desktop = w.capture();
    }
    {
        WindowFixture w("View", "tests/visual/assets", 1280, 720, true);
        ASSERT_TRUE(w.window->es());
        w.frames(3);
        es = w.capture();
    }
    for (auto [x, y] : {std::pair{640, 360}, {640, 700}, {1000, 4}, {1000, 300}})
        EXPECT_LE(distance(desktop.at(x, y), es.at(x, y)), 3) << x << "," << y;
    {
        WindowFixture w("Panels", "tests/visual/assets", 1280, 720, true);
        Picture p = w.capture();
        Rect star = w.rectOf("/Canvas/Sprites/Star");
        EXPECT_TRUE(p.near(int(star.center().x), int(star.center().y), hex("FFD23F"), 20));
        EXPECT_GT(p.count(w.rectOf("/Canvas/AddOne"), hex("333333"), 40), 100);
    }
}

// Below full scale the scene is drawn smaller and stretched over the whole window: the same
// picture, only softer, nothing squeezed into a corner or out of proportion; the interface is
// drawn at the window's resolution all the same, pixel for pixel as at full scale.
TEST(SceneDrawing, AReducedRenderScaleStretchesTheSceneAndLeavesTheInterfaceSharp) {
    struct Case {
        const char* scene;
        float scale;
        int tolerance;  // the largest channel difference allowed at the sampled points
    };
    const Case cases[] = {{"View", 0.5f, 24}, {"View", 0.75f, 24}, {"Panels", 0.5f, 0}};
    for (const Case& c : cases) {
        WindowFixture w(c.scene);
        w.frames(3);
        Picture full = w.capture();
        w.game->renderer().setSceneScale(c.scale, 1.0 / 60);
        EXPECT_FLOAT_EQ(w.game->renderer().sceneScale(), c.scale);
        w.frames(1);
        Picture scaled = w.capture();
        ASSERT_EQ(scaled.width, full.width);
        ASSERT_EQ(scaled.height, full.height);
        int differing = 0;
        for (int y = 2; y < full.height; y += 37)
            for (int x = 2; x < full.width; x += 41) {
                // Away from edges the stretched picture is the full one; at the edges the
                // filtering softens, so a few samples may be further off.
                if (distance(full.at(x, y), scaled.at(x, y)) > c.tolerance) ++differing;
            }
        EXPECT_LE(differing, c.tolerance ? 20 : 0) << c.scene << " at " << c.scale;
    }
}

TEST(SceneDrawing, MeshesOnACanvasAreModelsInTheInterfaceOrder) {
    WindowFixture w("Model");
    ASSERT_EQ(gl::ScenePass::activeCamera(w.engine()), nullptr);
    Rect stage = w.rectOf("/Canvas/Stage");
    auto red = [](Rgb c) { return c.r > 120 && c.r > c.g + 60 && c.r > c.b + 60; };
    auto countRed = [&](const Picture& p, float x0, float x1) {
        int n = 0;
        for (int y = int(stage.y); y < int(stage.y + stage.h); ++y)
            for (int x = int(x0); x < int(x1); ++x) n += red(p.at(x, y));
        return n;
    };
    float mid = stage.center().x;
    // Fitted into the middle of its rectangle: the left half shows the box, the dialog drawn
    // after it covers the right half, and nothing spills outside the stage.
    Picture p = w.capture();
    EXPECT_GT(countRed(p, stage.x, mid), 3000);
    EXPECT_EQ(countRed(p, mid, stage.x + stage.w), 0);
    EXPECT_EQ(p.count({0, 0, stage.x, 720}, hex("2E86DE"), 8), int(stage.x) * 720);
    EXPECT_EQ(w.game->renderer().stats().meshesDrawn, 1);
    w.object("/Canvas/Dialog").setActive(false);
    w.frames(1);
    Picture open = w.capture();
    EXPECT_GT(countRed(open, mid, stage.x + stage.w), 3000);
    // It turns a little: lit faces change from frame to frame.
    w.frames(30);
    Picture later = w.capture();
    int changed = 0;
    for (int y = int(stage.y); y < int(stage.y + stage.h); y += 2)
        for (int x = int(stage.x); x < int(stage.x + stage.w); x += 2) changed += distance(open.at(x, y), later.at(x, y)) > 30;
    EXPECT_GT(changed, 200);
}

TEST(SceneDrawing, WithoutACameraOnlyTheInterfaceIsDrawn) {
    WindowFixture w("Panels");
    EXPECT_EQ(gl::ScenePass::activeCamera(w.engine()), nullptr);
    EXPECT_EQ(w.game->renderer().stats().meshesDrawn, 0);
    EXPECT_GT(w.game->renderer().stats().uiQuads, 20);
}

}  // namespace
}  // namespace zb::test
