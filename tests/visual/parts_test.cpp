// The renderer's parts that need no window: markup, sprite names, particles, projection.

#include <gtest/gtest.h>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/engine_pitch.hpp"
#include "platform/engine/engine.hpp"
#include "platform/render/gl/mat4.hpp"
#include "platform/render/gl/rich_text.hpp"
#include "platform/render/gl/sprites.hpp"
#include "platform/render/particle_burst.hpp"
#include "platform/ui/text.hpp"
#include "support/engine_fixture.hpp"

namespace zb::test {
namespace {

using gl::parseRichText;

// The drawn runs, joined together, must equal what Text::visibleText reports, so the two readings
// of the markup have to agree on which tags disappear and which stay as plain characters. The
// cases mix proper tags with unknown, empty, unclosed and malformed ones, where the two could most
// easily drift apart.
TEST(RichText, DrawsExactlyTheCharactersTheGameReadsBack) {
    const char* cases[] = {
        "plain", "<b>Bold</b> and <i>slanted</i>", "<color=#FF0000>red</color> rest",
        "<size=40>big</size>", "a < b > c", "<u>not a tag</u>", "<color=>empty</color>",
        "<b><color=yellow>500</color></b> coins", "unclosed <b>bold", "</b>stray close", "<>",
        "<color=#12345>bad hex</color>", "<size=150%>half again</size>"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Text t;
        t.text = text;
        std::string drawn;
        for (const auto& run : parseRichText(text, true, Color{}, 24)) drawn += run.text;
        EXPECT_EQ(drawn, t.visibleText());
    }
}

TEST(RichText, TagsStyleTheirRunsAndNest) {
    Color base{0.2f, 0.2f, 0.2f, 1};
    // Styles stack and unwind: five runs come out, a, b, c, d and e, and closing the colour must
    // not also close the bold around it.
    auto runs = parseRichText("a<b>b<color=#FF0000>c</color>d</b><size=200%>e</size>", true, base, 30);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_EQ(runs[2].color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[3].color, base);  // the colour ends with its tag, the bold goes on
    EXPECT_TRUE(runs[3].bold);
    // A percentage is taken from the size passed in: 200% of 30 is 60.
    EXPECT_FLOAT_EQ(runs[4].size, 60);
    EXPECT_FALSE(runs[4].bold);
    // Rich text off: tags are text.
    auto raw = parseRichText("<b>x</b>", false, base, 30);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].text, "<b>x</b>");
}

TEST(RichText, MarkupColours) {
    // 0x80 is 128, hence 128/255 rather than 0.5; the comparison is exact.
    EXPECT_EQ(gl::parseMarkupColor("#FF8000"), (Color{1, 128 / 255.0f, 0, 1}));
    // In the short form a single F has to mean full strength, 1, not 15/255.
    EXPECT_EQ(gl::parseMarkupColor("#F00"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(gl::parseMarkupColor("#00000080")->a, 128 / 255.0f);
    EXPECT_EQ(gl::parseMarkupColor("white"), (Color{1, 1, 1, 1}));
    // A digit outside hex, a five-digit length and an unknown name each give an empty result, not
    // a fallback colour.
    EXPECT_FALSE(gl::parseMarkupColor("#GG0000"));
    EXPECT_FALSE(gl::parseMarkupColor("#12345"));
    EXPECT_FALSE(gl::parseMarkupColor("chartreuse"));
}

TEST(Sprites, NamesTheRendererDraws) {
    using gl::SpriteShape;
    struct Case {
        const char* name;
        SpriteShape shape;
        int variant;
    };
    // Numbers past the last variant wrap instead of failing. The expectation for flag-20 is
    // computed from kFlagCount, so it holds if the number of flags changes.
    for (Case c : {Case{"", SpriteShape::Rect, 0}, Case{"rounded", SpriteShape::Rounded, 0},
                   Case{"coin", SpriteShape::Coin, 0}, Case{"arrow-left", SpriteShape::ArrowLeft, 0},
                   Case{"flag-3", SpriteShape::Flag, 3}, Case{"flag-20", SpriteShape::Flag, 20 % gl::kFlagCount},
                   Case{"flag/fr", SpriteShape::Flag, 1}, Case{"flag/at", SpriteShape::Flag, 16},
                   Case{"avatar/robot", SpriteShape::Avatar, 7}, Case{"cash", SpriteShape::Cash, 0},
                   Case{"avatar-9", SpriteShape::Avatar, 1}, Case{"reset", SpriteShape::Reset, 0},
                   Case{"gear", SpriteShape::Gear, 0}}) {
        auto s = gl::spriteNamed(c.name);
        // ASSERT leaves the test here, because the next lines dereference the result.
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->shape, c.shape) << c.name;
        EXPECT_EQ(s->variant, c.variant) << c.name;
    }
    // A name has to match as a whole, case included: a missing, negative or half-numeric index, a
    // folder prefix or an unknown code after the slash gives no sprite.
    for (const char* bad : {"flag-", "flag-x", "flag--1", "avatar-2b", "Coin", "sprites/coin", "flag/", "flag/xx",
                            "avatar/", "avatar/fo"})
        EXPECT_FALSE(gl::spriteNamed(bad)) << bad;
}

TEST(Particles, BurstsAreDeterministicAndLiveTheirLifetime) {
    EngineFixture f;
    auto* burst = f.make("Burst")->addComponent<ParticleBurst>();
    burst->count = 30;
    burst->lifetime = 1;
    // Without gravity the height at 0.3 s comes from the launch alone, so a fall cannot upset the
    // upward check below.
    burst->gravity = 0;
    int alive = 0;
    for (int i = 0; i < burst->count; ++i) {
        auto a = burst->particle(i, 0.3f), b = burst->particle(i, 0.3f);
        ASSERT_EQ(a.has_value(), b.has_value());
        if (!a) continue;
        ++alive;
        EXPECT_EQ(a->offset, b->offset);
        EXPECT_GT(a->offset.y, 0);  // sprayed upwards
        EXPECT_GT(a->alpha, 0);
        EXPECT_LE(a->alpha, 1);
    }
    EXPECT_EQ(alive, 30);  // every particle lives at least 0.6 of the lifetime
    // 1.01 is just past the lifetime of 1, so even the longest-lived particle must be gone.
    for (int i = 0; i < burst->count; ++i) EXPECT_FALSE(burst->particle(i, 1.01f)) << i;
    // Valid indices run from 0 to count - 1; with a count of 30, both -1 and 30 give an empty
    // result.
    EXPECT_FALSE(burst->particle(-1, 0.1f));
    EXPECT_FALSE(burst->particle(30, 0.1f));

    // A loop keeps emitting: late on, some particles are alive.
    burst->loop = true;
    int later = 0;
    // Without the loop, an age of 57.3 would be far beyond the lifetime of 1 and the sum would be
    // 0.
    for (int i = 0; i < burst->count; ++i) later += burst->particle(i, 57.3f).has_value();
    EXPECT_GT(later, 5);

    // Paused time holds a burst where it is.
    f.frames(10);
    float age = burst->age();
    f.engine->setTimeScale(0);
    f.frames(10);
    EXPECT_FLOAT_EQ(burst->age(), age);
}

TEST(Particles, AFinishedBurstRemovesItsObjectOnlyWhenAskedTo) {
    EngineFixture f;
    auto* spawned = f.make("Spawned")->addComponent<ParticleBurst>();
    spawned->lifetime = 0.5f;
    spawned->removeWhenDone = true;
    // The Ref is taken while the object lives and turns false once it is removed; the raw
    // component pointer could not tell.
    Ref<GameObject> gone = refTo(&spawned->gameObject());
    auto* kept = f.make("Kept")->addComponent<ParticleBurst>();
    kept->lifetime = 0.5f;
    Ref<GameObject> stays = refTo(&kept->gameObject());

    // 0.4 s is still inside the 0.5 s lifetime; the further 0.3 s makes 0.7 and passes it.
    f.seconds(0.4f);
    EXPECT_TRUE(gone) << "still bursting";
    f.seconds(0.3f);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(stays);
}

TEST(EngineSound, PitchFollowsTheSpeedOfTheMover) {
    EngineFixture f;
    GameObject* bike = f.make("Bike");
    auto* source = bike->addComponent<AudioSource>();
    source->playOnAwake = false;
    auto* engine = bike->addComponent<EnginePitch>();
    engine->idlePitch = 0.8f;
    engine->topPitch = 2.0f;
    engine->topSpeed = 20;
    // Rides along x at `speed` m/s for `seconds`.
    auto ride = [&](float speed, float seconds) {
        // Each step moves the bike by speed / 60, one frame's distance at 60 frames a second.
        // EnginePitch is never told the speed and has to work it out from the change of position.
        for (int i = 0; i < int(seconds * 60); ++i) {
            Vec3 p = bike->transform().position();
            bike->transform().setPosition({p.x + speed / 60, p.y, p.z});
            f.frames(1);
        }
    };
    ride(0, 1);
    EXPECT_NEAR(source->pitch, 0.8f, 0.01f);
    ride(5, 2);
    float slow = source->pitch;
    EXPECT_NEAR(engine->speed(), 5, 0.3f);
    ride(20, 2);
    float fast = source->pitch;
    // A straight line from idle to top would give 0.8 + 5/20 * 1.2 = 1.1 here; the looser bound
    // leaves the shape of the curve open.
    EXPECT_GT(slow, 0.9f);
    EXPECT_GT(fast, slow + 0.3f);
    EXPECT_NEAR(fast, 2.0f, 0.05f);
    ride(60, 1);  // past the top speed the pitch stays at the top
    EXPECT_LE(source->pitch, 2.0f + 1e-4f);

    // Put back at a checkpoint far away: no burst of speed.
    ride(0, 2);
    // The rides so far end at x = 110, so this is a jump of 4890 m in one frame, about 293,000 m/s
    // if taken as movement.
    bike->transform().setPosition({5000, 0, 0});
    f.frames(1);
    EXPECT_LT(source->pitch, 1.0f);

    // Paused: the engine keeps the note it had.
    ride(10, 2);
    float before = source->pitch;
    f.engine->setTimeScale(0);
    // Standing still would let the pitch sink towards idle if time were running, so an unchanged
    // pitch shows that the pause holds it.
    ride(0, 1);
    EXPECT_FLOAT_EQ(source->pitch, before);
}

TEST(EngineSound, TheThrottleRevsTheEngineBeforeTheSpeedFollows) {
    EngineFixture f;
    GameObject* bike = f.make("Bike");
    auto* source = bike->addComponent<AudioSource>();
    source->playOnAwake = false;
    auto* engine = bike->addComponent<EnginePitch>();
    engine->idlePitch = 0.8f;
    engine->topPitch = 2.0f;
    engine->topSpeed = 20;
    engine->throttleRev = 0.3f;
    f.frames(30);
    EXPECT_NEAR(source->pitch, 0.8f, 0.01f);
    engine->throttle = 1;  // held at a standstill: the note rises, up to the rev
    f.frames(30);
    // The rev adds to the idle pitch in proportion to the throttle: 0.8 + 1 * 0.3 = 1.1, and at
    // half throttle 0.8 + 0.5 * 0.3 = 0.95.
    EXPECT_NEAR(source->pitch, 1.1f, 0.02f);
    engine->throttle = 0.5f;
    f.frames(60);
    EXPECT_NEAR(source->pitch, 0.95f, 0.02f);
    engine->throttle = 0;  // let go: back to idle
    f.frames(60);
    EXPECT_NEAR(source->pitch, 0.8f, 0.01f);
    engine->throttle = std::nanf("");  // nonsense from a driver counts as let go
    f.frames(10);
    // A NaN that reached the pitch would fail this check, since it compares false with everything.
    EXPECT_NEAR(source->pitch, 0.8f, 0.01f);
}

TEST(Projection, TheCameraLooksAlongItsForwardAxis) {
    gl::Mat4 proj = gl::perspective(60, 16.0f / 9.0f, 0.3f, 500);
    struct Case {
        Quat rotation;
        Vec3 ahead;
    };
    // The first two cases fix the axes by hand: no rotation looks along +z, a yaw of 90 along +x.
    // The third takes its direction from the quaternion itself, so it checks that the view matrix
    // agrees with Quat.
    for (Case c : {Case{Quat{}, {0, 0, 10}}, Case{Quat::euler({0, 90, 0}), {10, 0, 0}},
                   Case{Quat::euler({30, 0, 0}), Quat::euler({30, 0, 0}) * Vec3{0, 0, 10}}}) {
        // The eye is off the origin so that the view's translation counts too.
        Vec3 eye{1, 2, 3};
        gl::Mat4 vp = proj * gl::viewMatrix(eye, c.rotation);
        Vec3 centre = vp.transformPoint(eye + c.ahead);
        EXPECT_NEAR(centre.x, 0, 1e-4);
        EXPECT_NEAR(centre.y, 0, 1e-4);
        EXPECT_GT(centre.z, -1);
        EXPECT_LT(centre.z, 1);
        // Up on the camera is up on the screen, right is right.
        Vec3 up = vp.transformPoint(eye + c.ahead + c.rotation * Vec3{0, 1, 0});
        Vec3 right = vp.transformPoint(eye + c.ahead + c.rotation * Vec3{1, 0, 0});
        // One unit up at distance 10 lands at 1 / (10 * tan 30°), about 0.17; to the right the
        // aspect ratio shrinks that to about 0.10.
        EXPECT_GT(up.y, 0.05f);
        EXPECT_GT(right.x, 0.05f);
    }
    // The three different scales matter: an inverse that merely transposed the rotation part would
    // not give the identity.
    gl::Mat4 m = gl::trs({1, 2, 3}, Quat::euler({10, 20, 30}), {2, 3, 4});
    gl::Mat4 i = gl::inverse(m) * m;
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(i.at(r, col), r == col ? 1 : 0, 1e-5);
}

}  // namespace
}  // namespace zb::test
