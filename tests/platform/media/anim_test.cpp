/*
 * Checks how Animator and Timeline move objects, set component fields and call operations over
 * time. Most tests build an object while it is inactive, give it clips made by the key and clip
 * helpers, activate it, and then step the engine and compare. One step is 0.125 s, so eight make a
 * second, and because that fraction is exact in binary many results can be compared without a
 * tolerance. Dial is the component that the tracks write to and the events call. Starter covers a
 * clip begun in the middle of a frame, and the last test plays a countdown loaded from scene data.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "media_fixture.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/timeline.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/time.hpp"

namespace zb {
namespace {

class Dial : public Component {
    ZB_COMPONENT(Dial)
  public:
    float level = 0;
    int notches = 0;
    bool lit = false;
    Color tint{1, 1, 1, 1};
    Vec3 offset;
    // Calls and their sum are kept apart, so a test can tell one call with 3 from three calls with
    // 1, and can notice a call that passed 0.
    int bumps = 0;
    int bumpedBy = 0;
    // Stays at -1, which is no real length, until Dial is enabled on an object that has an
    // Animator.
    float seenLength = -1;

    static void reflect(TypeBuilder<Dial>& t) {
        t.field("level", &Dial::level);
        t.field("notches", &Dial::notches);
        t.field("lit", &Dial::lit);
        t.field("tint", &Dial::tint);
        t.field("offset", &Dial::offset);
        t.op("Bump", &Dial::Bump);
    }
    void Bump(int by) {
        ++bumps;
        bumpedBy += by;
    }
    // Read on enable, as a floating text schedules its own end from its animator's clip.
    void onEnable() override {
        if (auto* a = gameObject().getComponent<Animator>()) seenLength = a->currentClipLength();
    }
};

AnimationKey key(float t, std::vector<float> v) {
    return {t, std::move(v)};
}

// loop comes last here, though it is the third member of AnimationClip, so that most callers can
// leave it out.
AnimationClip clip(std::string name, float length, std::vector<AnimationTrack> tracks = {},
                   std::vector<AnimationEvent> events = {}, bool loop = false) {
    return {std::move(name), length, loop, std::move(tracks), std::move(events)};
}

struct AnimTest : ::testing::Test, test::MediaFixture {
    // Clips refer to Dial by name, as in "Dial.level", so the type is registered before any clip
    // is set up.
    AnimTest() { registerTypes<Dial>(); }
};

TEST_F(AnimTest, CurrentClipLengthIsKnownAsSoonAsTheObjectIsActivated) {
    GameObject* o = make("PopText");
    // Kept off while it is built, so that both components are enabled together by the setActive
    // below and the clips are already in place.
    o->setActive(false);
    auto* dial = o->addComponent<Dial>();  // before the animator: its enable step runs first
    auto* a = o->addComponent<Animator>();
    a->clips = {clip("pop", 1.5f), clip("fade", 0.75f)};
    a->defaultClip = "pop";

    o->setActive(true);
    EXPECT_FLOAT_EQ(a->currentClipLength(), 1.5f);
    // Dial is enabled first and still reads 1.5, so the length does not depend on the animator
    // having been enabled already.
    EXPECT_FLOAT_EQ(dial->seenLength, 1.5f);
    EXPECT_TRUE(a->isPlaying());

    steps(1);
    ASSERT_TRUE(a->play("fade"));
    EXPECT_FLOAT_EQ(a->currentClipLength(), 0.75f);
    // An unknown name gives false and a log line that names the object and the clip.
    EXPECT_FALSE(a->play("missing"));
    EXPECT_TRUE(f.logged("Animator on /PopText has no clip \"missing\""));

    o->setActive(false);
    o->setActive(true);  // every enable starts the default clip over
    // The clip playing before was "fade", of 0.75 s, so 1.5 shows that the default clip is already
    // current when Dial is enabled again.
    EXPECT_FLOAT_EQ(dial->seenLength, 1.5f);
    EXPECT_EQ(a->currentClipName(), "pop");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);
}

TEST_F(AnimTest, TracksInterpolateLinearlyOnTheObjectAndItsChildren) {
    // check(hand, dial, m): the value at mix m between the first key (0) and the last (1).
    using Check = std::function<void(GameObject&, Dial&, float)>;
    // One animated property, with its value at the first key (a) and at the last key (b). The
    // number of floats has to match the property: three for a vector, four for a colour, one for a
    // single channel.
    struct Case {
        const char* property;
        std::vector<float> a, b;
        Check check;
    };
    auto pos = [](GameObject& h) { return h.transform().localPosition(); };
    const Case cases[] = {
        {"position",
         {0, 0, 0},
         {2, 4, -6},
         [&](GameObject& h, Dial&, float m) {
             EXPECT_EQ(pos(h), (Vec3{2 * m, 4 * m, -6 * m}));
         }},
        {"position.y",
         {10},
         {20},
         [&](GameObject& h, Dial&, float m) {
             // Only y has a track, so x and z must keep their 0.
             EXPECT_EQ(pos(h), (Vec3{0, 10 + 10 * m, 0}));
         }},
        {"scale",
         {1, 1, 1},
         {3, 3, 3},
         [](GameObject& h, Dial&, float m) {
             EXPECT_EQ(h.transform().localScale(), (Vec3{1 + 2 * m, 1 + 2 * m, 1 + 2 * m}));
         }},
        {"rotation",
         {0, 0, 0},
         {0, 90, 0},
         [](GameObject& h, Dial&, float m) {
             EXPECT_NEAR(h.transform().localEulerAngles().y, 90 * m, 1e-3);
         }},
        {"Dial.level", {0}, {1}, [](GameObject&, Dial& d, float m) { EXPECT_EQ(d.level, m); }},
        {"Dial.notches",
         {0},
         {9},
         [](GameObject&, Dial& d, float m) { EXPECT_EQ(d.notches, int(std::lround(9 * m))); }},
        {"Dial.lit",
         {0},
         {1},
         [](GameObject&, Dial& d, float m) { EXPECT_EQ(d.lit, m >= 1) << "stepped, not blended"; }},
        {"Dial.tint",
         {1, 0, 0, 1},
         {0, 0, 1, 0},
         [](GameObject&, Dial& d, float m) {
             EXPECT_EQ(d.tint, (Color{1 - m, 0, m, 1 - m}));
         }},
        {"Dial.tint.a",
         {1},
         {0},
         [](GameObject&, Dial& d, float m) {
             // Animating one channel leaves the other three at the white that Dial starts with.
             EXPECT_EQ(d.tint, (Color{1, 1, 1, 1 - m}));
         }},
        {"Dial.offset.z",
         {0},
         {-8},
         [](GameObject&, Dial& d, float m) {
             EXPECT_EQ(d.offset, (Vec3{0, 0, -8 * m}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        GameObject* root = make("Rig");
        // The animated object is two levels down, and the track finds it by the path "Arm/Hand",
        // which starts below the animator's own object.
        GameObject* hand = make("Hand", make("Arm", root));
        auto* dial = hand->addComponent<Dial>();
        root->setActive(false);
        auto* a = root->addComponent<Animator>();
        // The keys sit at 0.5 s and 1.5 s in a clip of 2 s, which leaves a stretch at either end
        // where the nearest key must hold.
        a->clips = {clip("move", 2, {{"Arm/Hand", c.property, {key(0.5f, c.a), key(1.5f, c.b)}}})};
        root->setActive(true);

        steps(2);  // t = 0.25, before the first key, which holds
        c.check(*hand, *dial, 0);
        steps(6);  // t = 1
        // Halfway between the keys. The whole-number field is at 4.5 and rounds to 5, while the
        // boolean is still false because it changes only at the last key.
        c.check(*hand, *dial, 0.5f);
        EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
        // 20 steps in all make 2.5 s, which is 0.5 s beyond the clip, so it has stopped with its
        // normalized time at 1.
        steps(12);  // past the end: the last key holds
        c.check(*hand, *dial, 1);
        EXPECT_FALSE(a->isPlaying());
        EXPECT_FLOAT_EQ(a->normalizedTime(), 1.0f);
        root->destroy();
        steps(1);
    }
}

TEST_F(AnimTest, EventsFireOnceInTheFrameThatPassesTheirTime) {
    GameObject* o = make("Countdown");
    auto* dial = o->addComponent<Dial>();
    o->setActive(false);
    auto* a = o->addComponent<Animator>();
    // An event is a time, a child path, an operation and its argument as text. The empty path
    // means the animator's own object.
    a->clips = {clip("count", 2, {}, {{0.5f, "", "Dial.Bump", "3"}})};
    o->setActive(true);

    steps(3);  // t = 0.375
    EXPECT_EQ(dial->bumps, 0);
    steps(1);  // t = 0.5
    EXPECT_EQ(dial->bumps, 1);
    EXPECT_EQ(dial->bumpedBy, 3);
    // Five more seconds, far beyond the 2 s clip, must not fire the event again.
    steps(40);
    EXPECT_EQ(dial->bumps, 1) << "a clip that does not loop passes it once";

    a->clips = {
        clip("spin", 1, {}, {{0, "", "Dial.Bump", "1"}, {0.5f, "", "Dial.Bump", "10"}}, true)};
    // Switching off and on starts the new clip from 0; the counters are cleared afterwards, before
    // the first step.
    o->setActive(false);
    o->setActive(true);
    dial->bumps = dial->bumpedBy = 0;
    steps(1);  // events at 0 fire with the first step
    EXPECT_EQ(dial->bumpedBy, 1);
    // 20 steps make 2.5 s. The event worth 1 fires at 0, 1 and 2 s, the one worth 10 at 0.5, 1.5
    // and 2.5 s: 3 + 30 = 33 in 6 calls. An event exactly on the time reached is included.
    steps(19);  // t = 2.5: 0, 0.5, 1, 1.5, 2, 2.5
    EXPECT_EQ(dial->bumpedBy, 33);
    EXPECT_EQ(dial->bumps, 6);
}

// Activates the countdown from an update step, as the race controller does, and schedules
// the race start after the countdown clip's length.
class Starter : public Component {
    ZB_COMPONENT(Starter)
  public:
    GameObject* countdown = nullptr;
    Dial* dial = nullptr;
    uint64_t atFrame = 0;
    void onUpdate() override {
        // An exact match, so the countdown is started in one frame only.
        if (engine().time().frameCount != atFrame) return;
        countdown->setActive(true);
        // The clip length is read straight after the activation, in the same frame, and serves as
        // the delay. No argument is passed to Bump.
        dial->invoke("Bump", countdown->getComponent<Animator>()->currentClipLength());
    }
};

TEST_F(AnimTest, AClipStartedDuringAFrameEndsInTheFrameADelayedCallOfItsLengthComesDue) {
    GameObject* o = make("Countdown");
    auto* dial = o->addComponent<Dial>();
    o->setActive(false);
    auto* a = o->addComponent<Animator>();
    a->clips = {clip("count", 1, {}, {{1, "", "Dial.Bump", "10"}})};
    auto* starter = make("Race")->addComponent<Starter>();
    starter->countdown = o;
    starter->dial = dial;
    starter->atFrame = 3;
    // The clip starts in frame 3 and lasts 1 s, or 8 steps, so it ends in frame 11. Ten steps are
    // one short. If the animator also advanced in the frame it was started in, it would end a
    // frame before the delayed call.
    steps(10);
    EXPECT_EQ(dial->bumps, 0);
    EXPECT_TRUE(a->isPlaying());
    steps(1);
    EXPECT_EQ(dial->bumps, 2) << "the delayed call and the clip's last event, in one frame";
    // The event brought 10 and the delayed call 0, so both of them ran and neither ran twice.
    EXPECT_EQ(dial->bumpedBy, 10);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimTest, TracksThatDoNotFitAreReportedByPlaceAndTheRestStillPlays) {
    // A track that cannot play and the reason expected in the log. The cases cover an unknown
    // type, field, channel, axis and child, a wrong number of values, no keys, and keys out of
    // time order.
    struct Case {
        AnimationTrack track;
        const char* error;
    };
    const Case cases[] = {
        {{"", "Texture.alpha", {key(0, {1})}},
         "\"Texture.alpha\": unknown component type \"Texture\""},
        {{"", "Dial.speed", {key(0, {1})}}, "\"Dial.speed\": Dial has no field \"speed\""},
        {{"", "Dial.tint.q", {key(0, {1})}}, "\"Dial.tint.q\": colour has no channel \"q\""},
        {{"", "position.w", {key(0, {1})}}, "\"position.w\": expected an axis .x, .y or .z"},
        {{"Nope", "scale", {key(0, {1, 1, 1})}}, "no child \"Nope\" below /Bad"},
        {{"", "scale", {key(0, {1})}}, "key 0: \"scale\" takes 3 number(s) per value, got 1"},
        {{"", "scale", {}}, "a track needs at least one key"},
        {{"", "Dial.level", {key(1, {1}), key(0, {0})}}, "key 1: keys must be in time order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        GameObject* o = make("Bad");
        auto* dial = o->addComponent<Dial>();
        o->setActive(false);
        auto* a = o->addComponent<Animator>();
        // The bad track goes first, so the good one after it plays only if the animator carries on
        // past the error.
        a->clips = {clip("c", 1, {c.track, {"", "Dial.offset", {key(0, {1, 2, 3})}}})};
        o->setActive(true);
        // Checked before any step: tracks are examined when the animator is enabled, not when they
        // are first applied.
        EXPECT_TRUE(f.logged("Animator on /Bad clip \"c\" track 0: " + std::string(c.error)));
        steps(1);
        EXPECT_EQ(dial->offset, (Vec3{1, 2, 3})) << "the good track plays";
        o->destroy();
        steps(1);
        // Without this, a message from an earlier case could still be found and hide a missing
        // one.
        f.log.clear();
    }
    GameObject* o = make("Empty");
    // The object is already active, so the complaint comes as soon as the component is added.
    o->addComponent<Animator>();
    EXPECT_TRUE(f.logged("Animator on /Empty has no clips"));
    EXPECT_FLOAT_EQ(o->getComponent<Animator>()->currentClipLength(), 0);
}

TEST_F(AnimTest, BadEventCallsAreReportedOnceByPlace) {
    GameObject* o = make("Bad");
    o->addComponent<Dial>();
    o->setActive(false);
    auto* a = o->addComponent<Animator>();
    // Three events that can be refused from their text alone, and a fourth whose child does not
    // exist. All are at time 0 in a looping clip, so they come round again with every loop.
    a->clips = {clip("c", 0.25f, {},
                     {{0, "", "Dial.Spin", ""},
                      {0, "", "Dial.Bump", "three"},
                      {0, "", "Nothing", ""},
                      {0, "Missing", "Dial.Bump", "1"}},
                     true)};
    o->setActive(true);
    EXPECT_TRUE(f.logged(
        "Animator on /Bad clip \"c\" event 0 (\"Dial.Spin\"): Dial has no operation \"Spin\""));
    EXPECT_TRUE(f.logged("event 1 (\"Dial.Bump\"): Dial.Bump takes a whole number, got \"three\""));
    EXPECT_TRUE(f.logged("event 2 (\"Nothing\"): expected \"Type.Operation\""));
    // Eight steps are 1 s, four times the clip's 0.25 s. The missing child must still be logged
    // only once.
    steps(8);  // four loops
    size_t missing = 0;
    for (auto& line : f.log.lines())
        if (line.text.find("event 3 (\"Dial.Bump\"): no child \"Missing\"") != std::string::npos)
            ++missing;
    EXPECT_EQ(missing, 1u);
}

TEST_F(AnimTest, ScaledAnimatorsFreezeAtTimeScaleZeroAndUnscaledOnesRunOn) {
    GameObject* scaled = make("Scaled");
    GameObject* free = make("Free");
    for (GameObject* o : {scaled, free}) {
        o->setActive(false);
        auto* a = o->addComponent<Animator>();
        // Moves 8 units in 1 s, so one step at normal speed is exactly 1 unit.
        a->clips = {clip("c", 1, {{"", "position.x", {key(0, {0}), key(1, {8})}}})};
        a->unscaledTime = o == free;
        o->setActive(true);
    }
    engine().setTimeScale(0);
    // Four steps are 0.5 s of unscaled time, which is 4 units; the scaled animator gets no time at
    // all.
    steps(4);
    EXPECT_FLOAT_EQ(scaled->transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(free->transform().localPosition().x, 4);
    engine().setTimeScale(1);
    free->getComponent<Animator>()->speed = 2;
    // One step at speed 2 counts as 0.25 s, so the free object goes from 4 to 6. The scaled one
    // now makes its first move, to 1.
    steps(1);
    EXPECT_FLOAT_EQ(scaled->transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(free->transform().localPosition().x, 6);
}

TEST_F(AnimTest, TimelineFliesItsCameraForItsDurationAndHoldsTheEnd) {
    GameObject* cut = make("CutScene");
    GameObject* cam = make("Camera", cut);
    cut->setActive(false);
    // Added while the object is off, so the tracks and the duration are set before it begins to
    // play.
    auto* tl = cut->addComponent<Timeline>();
    tl->tracks = {{"Camera", "position", {key(0, {0, 10, 0}), key(3, {30, 10, 60})}},
                  {"Camera", "rotation", {key(0, {20, 0, 0}), key(3, {20, 90, 0})}}};
    EXPECT_DOUBLE_EQ(tl->duration(), 3.0) << "from the last key when not given";
    // An explicit duration overrides the one taken from the keys. Here it leaves 0.5 s after the
    // last key.
    tl->setDuration(3.5);
    EXPECT_DOUBLE_EQ(tl->duration(), 3.5);

    cut->setActive(true);
    EXPECT_TRUE(tl->isPlaying());
    // Halfway between the keys at 0 and 3 s, so position and angle are both at half their way. The
    // longer duration does not stretch the motion.
    steps(12);  // 1.5 s
    EXPECT_DOUBLE_EQ(tl->time(), 1.5);
    EXPECT_EQ(cam->transform().localPosition(), (Vec3{15, 10, 30}));
    EXPECT_NEAR(cam->transform().localEulerAngles().y, 45, 1e-3);
    // 27 steps: the last key has been passed, yet the timeline plays on until 3.5 s.
    steps(15);  // 3.375 s
    EXPECT_TRUE(tl->isPlaying());
    steps(1);  // 3.5 s
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_DOUBLE_EQ(tl->time(), 3.5);
    EXPECT_EQ(cam->transform().localPosition(), (Vec3{30, 10, 60}));

    tl->wrapMode = TimelineWrap::None;
    cut->setActive(false);
    cut->setActive(true);  // plays again from the start
    EXPECT_DOUBLE_EQ(tl->time(), 0);
    // 29 steps are 3.625 s, just beyond the end.
    steps(29);
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_DOUBLE_EQ(tl->time(), 0) << "wrap mode none goes back to the start";
    // Only the clock goes back; the camera stays where the last key put it.
    EXPECT_EQ(cam->transform().localPosition(), (Vec3{30, 10, 60}));
}

TEST_F(AnimTest, ACountdownFromSceneDataShowsItsLabelAndPlaysItsBeatsOnTime) {
    // The index is loaded first, as loadScene is given a bare scene name.
    ASSERT_TRUE(engine().loadSceneIndex());
    ASSERT_TRUE(engine().loadScene("Countdown")) << f.log.lines().back().text;
    GameObject* count = engine().findPath("/Countdown");
    GameObject* label = engine().findPath("/Countdown/Label");
    ASSERT_TRUE(count && label);
    auto* a = count->getComponent<Animator>();
    count->setActive(true);
    EXPECT_FLOAT_EQ(a->currentClipLength(), 4);
    steps(1);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(label->transform().localScale(), (Vec3{0.25f, 0.25f, 0.25f}));
    // 32 steps in all make 4 s, the full length of the clip.
    steps(31);  // 4 s
    std::vector<std::pair<std::string, uint64_t>> beats;
    for (auto& p : sound->plays()) beats.emplace_back(p.clip, p.frame);
    using Beats = std::vector<std::pair<std::string, uint64_t>>;
    // The beats are compared by frame: 8, 16 and 24 are 1, 2 and 3 s, and the first beat falls in
    // the first step.
    EXPECT_EQ(beats, (Beats{{"three", 1}, {"three", 8}, {"three", 16}, {"go", 24}}));
    EXPECT_FALSE(label->activeSelf()) << "hidden from 3.5 s";
    EXPECT_FALSE(a->isPlaying());

    // A malformed key in scene data fails the whole load, unlike a bad track set in code, which is
    // logged and skipped. The message gives the place in the JSON.
    EXPECT_FALSE(engine().loadScene("BadTrack"));
    EXPECT_TRUE(
        f.logged("BadTrack.json: /objects/0/components/0/clips/0/tracks/0/keys/0/value: "
                 "expected a list"));
}

}  // namespace
}  // namespace zb
