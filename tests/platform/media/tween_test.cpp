/*
 * Drives tweens through simulated time and checks what they write, when they complete and what
 * stops them. A test starts a tween on an owner component with a setter lambda, advances the clock
 * by 1/60 s frames or by steps of 1/8 s, then compares the captured values with hand-worked ones.
 * The later tests go through TweenAnimation components, which are found by id and name their
 * target property as text. The lambdas write to locals by reference, so a tween that is still
 * running must not outlive the variables it captures.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "media_fixture.hpp"
#include "platform/tween/tween_animation.hpp"

namespace zb {

namespace {

// A minimal component that owns tweens and, through its reflected field, can also be the target of
// a property path such as "Gauge.value".
class Gauge : public Component {
    ZB_COMPONENT(Gauge)
  public:
    float value = 0;
    static void reflect(TypeBuilder<Gauge>& t) { t.field("value", &Gauge::value); }
};

// Bases are built before members and members in order of declaration, so make() is usable for obj,
// and obj exists before owner is added to it.
struct TweenTest : ::testing::Test, test::MediaFixture {
    GameObject* obj = make("Bar");
    Gauge* owner = obj->addComponent<Gauge>();
};

TEST_F(TweenTest, SnappedValueTweenShowsWholeNumbersAndEndsExactlyOnTarget) {
    std::vector<float> seen;
    int completed = 0;
    tweens.floatTo(*owner, 0, 80, 0.5f, [&](float v) { seen.push_back(v); })
        .setSnapping()
        .onComplete([&] { ++completed; });
    // 0.5 s is 30 frames, so 29 frames stop one short of the end and the next one must complete
    // the tween.
    f.frames(29);  // 1/60 s frames
    EXPECT_EQ(completed, 0);
    f.frames(1);
    EXPECT_EQ(completed, 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 80.0f);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], std::round(seen[i])) << i;
        if (i > 0) {
            // Equal neighbours are allowed because rounding can give two frames in a row the same
            // whole number.
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    size_t writes = seen.size();
    f.frames(10);
    EXPECT_EQ(seen.size(), writes) << "nothing after the end";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);

    // Unsnapped, linear: the value in between is exact too.
    tweens.floatTo(*owner, 10, 20, 1, [&](float v) { owner->value = v; }).setEase(Ease::Linear);
    // Half of the 1 s duration: 10 + (20 - 10) * 0.5 = 15.
    steps(4);
    EXPECT_FLOAT_EQ(owner->value, 15);
}

// True for an empty string, so a caller has to check the length first or the test could pass
// without looking at a character.
bool allIn(std::string_view s, const std::function<bool(char)>& ok) {
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

TEST_F(TweenTest, TextTweenRevealsLeftToRightOverScrambleAndEndsExactlyOnTarget) {
    // The cast matters because std::isdigit and std::isupper are undefined for negative values
    // other than EOF, and plain char may be signed.
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    auto upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    auto zero = [](char c) { return c == '0'; };
    struct Case {
        ScrambleMode mode;
        const char* chars;
        std::function<bool(char)> hidden;
    };
    const Case cases[] = {
        {ScrambleMode::Numerals, "00", digit},
        {ScrambleMode::Custom, "00", zero},
        {ScrambleMode::Uppercase, "", upper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        std::string text = "?";
        std::vector<std::string> seen;
        tweens
            .textTo(
                *owner, "", " 5000", 2.5f,
                [&](const std::string& s) {
                    text = s;
                    seen.push_back(s);
                },
                true, c.mode, c.chars)
            .setEase(Ease::Linear);
        steps(10);  // 1.25 s of 2.5: 2 of the 5 characters shown
        // Must be fatal: substr(2) below throws on a string shorter than two characters.
        ASSERT_EQ(text.size(), 5u) << text;
        EXPECT_EQ(text.substr(0, 2), " 5");
        EXPECT_TRUE(allIn(text.substr(2), c.hidden)) << text;
        steps(9);
        EXPECT_NE(text, "?");
        steps(1);  // 2.5 s
        EXPECT_EQ(text, " 5000");
        for (auto& s : seen) EXPECT_EQ(s.size(), 5u) << "always the target's length: " << s;
        // Runs on past the end, so a late write would show up as a different last entry. The tween
        // is over before text and seen go out of scope.
        steps(2);
        EXPECT_EQ(seen.back(), " 5000");
    }
}

TEST_F(TweenTest, RichTextTagsAreNeverSplitOrScrambled) {
    std::string text;
    tweens
        .textTo(
            *owner, "", "<b>80</b> <color=#FFB020>%</color>", 1.0f,
            [&](const std::string& s) { text = s; }, true, ScrambleMode::Numerals)
        .setEase(Ease::Linear);
    steps(4);  // 2 of the 4 characters "80 %"
    ASSERT_EQ(text.size(), std::string("<b>80</b> <color=#FFB020>0</color>").size()) << text;
    // Only "80" is revealed at the halfway point, yet the third visible character, the space, is
    // expected unchanged: scrambling leaves it alone.
    EXPECT_EQ(text.substr(0, 10), "<b>80</b> ");
    // The tags take up indexes but no reveal time: 10 characters up to the space plus 15 for the
    // colour tag put the hidden "%" at index 25.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[25]))) << text;
    EXPECT_EQ(text.substr(10, 15), "<color=#FFB020>");
    EXPECT_EQ(text.substr(26), "</color>");

    // Without rich text the angle brackets are just characters to reveal.
    std::string plain;
    tweens
        .textTo(
            *owner, "", "<b>", 1.0f, [&](const std::string& s) { plain = s; }, false,
            ScrambleMode::Custom, "#")
        .setEase(Ease::Linear);
    // 0.375 of the way through 3 characters is 1.125, rounded down to one revealed; the other two
    // come from the custom set.
    steps(3);
    EXPECT_EQ(plain, "<##");

    // Without scrambling the rest of the starting text shows through.
    std::string over;
    tweens.textTo(*owner, "abcd", "WXYZ", 1.0f, [&](const std::string& s) { over = s; })
        .setEase(Ease::Linear);
    steps(4);
    EXPECT_EQ(over, "WXcd");
}

TEST_F(TweenTest, ScrambledTextRepeatsFromTheSameSeed) {
    auto run = [&] {
        std::vector<std::string> seen;
        // Reseeding before each run is what makes the two sequences comparable, since both runs
        // use the same tweens object.
        tweens.seed(7);
        tweens.textTo(
            *owner, "", "123456", 1.0f, [&](const std::string& s) { seen.push_back(s); }, false,
            ScrambleMode::All);
        // 9 steps are 1.125 s, past the 1 s duration, so the tween has ended before seen is
        // returned and cannot disturb the next run.
        steps(9);
        return seen;
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first, second);
    EXPECT_NE(first.front(), first.back());
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensAndNotIndependentOnes) {
    float scaled = -1, independent = -1;
    int scaledWrites = 0;
    std::string code;
    tweens
        .floatTo(*owner, 0, 1, 1,
                 [&](float v) {
                     scaled = v;
                     ++scaledWrites;
                 })
        .setEase(Ease::Linear);
    tweens.textTo(
        *owner, "", "4096", 1, [&](const std::string& s) { code = s; }, false,
        ScrambleMode::Numerals);
    tweens.floatTo(*owner, 0, 1, 1, [&](float v) { independent = v; })
        .setEase(Ease::Linear)
        .setIndependentOfTimeScale();
    steps(2);
    engine().setTimeScale(0);
    int writes = scaledWrites;
    std::string frozen = code;
    steps(4);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_EQ(scaledWrites, writes) << "nothing is written while frozen";
    EXPECT_EQ(code, frozen) << "scrambled text does not flicker while paused";
    // The independent tween counts all 6 steps so far, 0.75 s, while the scaled one still stands
    // at the 2 steps made before the freeze.
    EXPECT_FLOAT_EQ(independent, 0.75f);
    engine().setTimeScale(1);
    steps(2);
    EXPECT_FLOAT_EQ(scaled, 0.5f);
    EXPECT_FLOAT_EQ(independent, 1.0f);
}

TEST_F(TweenTest, DelayLoopsAndYoyoEndWhereTheyShould) {
    struct Case {
        float delay;
        int loops;
        LoopMode mode;
        int steps;  // of 1/8 s, until it ends
        float finalValue;
    };
    // Steps are (delay + loops * 1 s) * 8, so the first case needs (0.5 + 1) * 8 = 12. An even
    // number of yoyo passes ends back at the start value, 0, and an odd number at 8.
    const Case cases[] = {
        {0.5f, 1, LoopMode::Restart, 12, 8},
        {0, 3, LoopMode::Restart, 24, 8},
        {0, 2, LoopMode::Yoyo, 16, 0},
        {0, 3, LoopMode::Yoyo, 24, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.delay << " " << c.loops << " " << int(c.mode));
        std::vector<float> seen;
        int done = 0;
        tweens.floatTo(*owner, 0, 8, 1, [&](float v) { seen.push_back(v); })
            .setEase(Ease::Linear)
            .setDelay(c.delay)
            .setLoops(c.loops, c.mode)
            .onComplete([&] { ++done; });
        steps(c.steps - 1);
        EXPECT_EQ(done, 0);
        if (c.delay > 0) {
            // A 0.5 s delay spans 4 steps, but the fourth reaches its end and already writes, so
            // only 3 are silent: 12 - 1 - 3 = 8 writes.
            EXPECT_EQ(seen.size(), size_t(c.steps - 1 - 3)) << "nothing during the delay";
        }
        steps(1);
        EXPECT_EQ(done, 1);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.finalValue);
    }
    int forever = 0;
    // Endless loops keep the tween alive, which is why the plain reference can still be used after
    // stepping. Each loop lasts 2 steps, and the step that wraps round still writes just once.
    Tween& t = tweens.floatTo(*owner, 0, 1, 0.25f, [&](float) { ++forever; }).setLoops(-1);
    steps(40);
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(forever, 40);
}

TEST_F(TweenTest, TweensEndWithTheirOwnerOrWhenKilled) {
    GameObject* other = make("Other");
    auto* second = other->addComponent<Gauge>();
    int a = 0, b = 0, c = 0, completions = 0;
    tweens.floatTo(*owner, 0, 1, 1, [&](float) { ++a; }).onComplete([&] { ++completions; });
    tweens.floatTo(*second, 0, 1, 1, [&](float) { ++b; }).onComplete([&] { ++completions; });
    Ref<Tween> named = refTo(&tweens.floatTo(*second, 0, 1, 1, [&](float) { ++c; }).setId("Pulse"));
    steps(2);
    // Destruction is deferred, so tweens on this object get one more write, 3 in all, while
    // killAll takes effect at once and leaves a at 2. Neither way of ending runs onComplete.
    other->destroy();
    tweens.killAll(*owner);
    steps(10);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3) << "its object goes at the end of the next frame";
    EXPECT_EQ(c, 3);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(named) << "gone once ended";
    EXPECT_EQ(tweens.activeCount(), 0u);

    tweens.floatTo(*owner, 0, 1, 1, [&](float) {}).setId("Pulse");
    // The count is 1 because the earlier "Pulse" went with its owner; the second call finds
    // nothing left and returns 0.
    EXPECT_EQ(tweens.killById("Pulse"), 1u);
    EXPECT_EQ(tweens.killById("Pulse"), 0u);
}

TEST_F(TweenTest, EveryEaseRunsFromZeroToOne) {
    // Walks the enum by number, so the values up to OutBack must be contiguous and named. An ease
    // added after OutBack is not covered until this bound moves.
    for (int e = 0; e <= int(Ease::OutBack); ++e) {
        SCOPED_TRACE(*enumInfo<Ease>().nameOf(e));
        EXPECT_EQ(ease(Ease(e), 0), 0);
        EXPECT_EQ(ease(Ease(e), 1), 1);
        float mid = ease(Ease(e), 0.5f);
        // Loose bounds that leave room for slow starts and overshoot: a quartic ease-in gives
        // 0.0625 here and passes, a quintic one gives 0.03125 and would not.
        EXPECT_GT(mid, 0.05f);
        EXPECT_LT(mid, 1.2f);
    }
    EXPECT_FLOAT_EQ(ease(Ease::InOutQuad, 0.5f), 0.5f);
    // 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(ease(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(ease(Ease::OutBack, 0.8f), 1.0f) << "it overshoots";
}

TEST_F(TweenTest, RestartByIdReplaysTheNamedTweenAndTheLaterRestartOwnsTheProperty) {
    ASSERT_TRUE(engine().loadSceneIndex());
    ASSERT_TRUE(engine().loadScene("Countdown"));
    GameObject* choice = engine().findPath("/Choice");
    ASSERT_TRUE(choice);
    auto y = [&] { return choice->transform().localPosition().y; };
    steps(4);
    EXPECT_EQ(y(), 0) << "autoplay off";

    EXPECT_EQ(TweenAnimation::restartById(*choice, "Up"), 1);
    steps(1);
    EXPECT_FLOAT_EQ(y(), 10);
    EXPECT_EQ(TweenAnimation::restartById(*choice, "Up"), 1);
    steps(1);
    // Had the second call let the running tween carry on, y would be beyond 10 by now.
    EXPECT_FLOAT_EQ(y(), 10) << "restarted from its start";
    steps(4);
    EXPECT_FLOAT_EQ(y(), 20);

    // The profile picker restarts "Down" on every choice and then "Up" on the chosen one; the
    // chosen one must end up, even though "Down" runs longer.
    TweenAnimation::restartById(*choice, "Down");
    TweenAnimation::restartById(*choice, "Up");
    steps(8);
    EXPECT_FLOAT_EQ(y(), 20);
    EXPECT_EQ(TweenAnimation::restartById(*choice, "Sideways"), 0);

    // Disabling stops it where it is; enabling with autoplay starts it over.
    auto* down = static_cast<TweenAnimation*>(choice->components()[1].get());
    // Set before switching off and on, because enabling is the moment autoplay takes effect.
    down->autoplay = true;
    down->setEnabled(false);
    down->setEnabled(true);
    steps(2);
    // The object stood at 20 before, so 10 shows that "Down" is running again.
    EXPECT_FLOAT_EQ(y(), 10);
    choice->setActive(false);
    EXPECT_FALSE(down->isPlaying());
    steps(4);
    EXPECT_FLOAT_EQ(y(), 10);
}

TEST_F(TweenTest, TweenAnimationsThatDoNotFitSayWhereAndWhy) {
    GameObject* o = make("Avatar");
    // Kept inactive while the fields are filled in, otherwise autoplay could start with a
    // half-configured animation.
    o->setActive(false);
    auto* t = o->addComponent<TweenAnimation>();
    t->id = "Up";
    t->property = "Gauge.value";
    t->from = {0};
    // Deliberately one number too many. The missing Gauge is reported first, and this mismatch
    // only once the component exists.
    t->to = {1, 2};
    t->ease = Ease::Linear;
    o->setActive(true);  // autoplay
    EXPECT_TRUE(
        f.logged("TweenAnimation \"Up\" on /Avatar: \"Gauge.value\": /Avatar has no Gauge"));
    EXPECT_FALSE(t->isPlaying());

    auto* gauge = o->addComponent<Gauge>();
    t->restart();
    EXPECT_TRUE(
        f.logged("TweenAnimation \"Up\" on /Avatar: \"Gauge.value\" takes 1 number(s) "
                 "in from and to, got 1 and 2"));
    EXPECT_FALSE(t->isPlaying());

    t->to = {1};
    t->restart();
    // Half a second gives 0.5 on a linear 0 to 1 tween, so the duration left at its default is 1
    // s.
    steps(4);
    EXPECT_FLOAT_EQ(gauge->value, 0.5f) << "reflected fields tween too";
}

}  // namespace
}  // namespace zb
