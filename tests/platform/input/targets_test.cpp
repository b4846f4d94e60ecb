/*
 * Checks the text targets that name objects, components and fields, and the scripts built on them.
 * TargetsTest builds a small scene under /Root, and its first tests call resolveTarget and
 * setTarget directly, looking at the result or at the exact error text. The later tests hand
 * script text to play, which parses it, drives an engine frame by frame and gives back the exit
 * status and the printed errors. Objects outlive a single play call, so what one script changes is
 * seen by the next one run on the same engine.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "platform/input/automation.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/analytics.hpp"
#include "support/engine_fixture.hpp"

namespace zb {
namespace {

// An element of Chooser::levels, there to show that a target can step into a plain record inside a
// list. The fixture fills it by position, as in {"one", refTo(bike1), 90}, so reordering the
// members breaks that line.
struct Level {
    ZB_RECORD(Level)
    std::string levelName;
    Ref<GameObject> level;
    float levelTime = 0;
    static void reflect(RecordBuilder<Level>& r) {
        r.field("levelName", &Level::levelName);
        r.field("level", &Level::level);
        r.field("levelTime", &Level::levelTime);
    }
};

class Price : public Component {
    ZB_COMPONENT(Price)
public:
    int price = 0;
    static void reflect(TypeBuilder<Price>& t) { t.field("price", &Price::price); }
};

class Chooser : public Component {
    ZB_COMPONENT(Chooser)
public:
    std::vector<Ref<GameObject>> bikes;
    std::vector<Level> levels;
    // One value for the whole process, not one per Chooser. The fixture does not set it, so a
    // value written by one test is still there for the next one in the same run.
    static int vehicleIndex;
    int taps = 0;
    static void reflect(TypeBuilder<Chooser>& t) {
        t.field("bikes", &Chooser::bikes);
        t.field("levels", &Chooser::levels);
        t.field("taps", &Chooser::taps);
        t.staticField("vehicleIndex", &Chooser::vehicleIndex);
        t.op("Pick", &Chooser::Pick);
    }
    // Adds to taps rather than replacing it, so a test can tell that the call ran once with the
    // right argument: 4 taps and Pick("3") give 7. std::stoi throws if the text does not start
    // with a number.
    void Pick(std::string n) { taps += std::stoi(n); }
};
int Chooser::vehicleIndex = 0;

struct TargetsTest : ::testing::Test {
    test::EngineFixture f;
    Chooser* chooser;
    GameObject* bike1;
    // Builds /Root with Bike0, Bike1 and Bike2 below it at x = 0, 10 and 20, priced 0, 100 and
    // 200. The tests rely on these numbers and on the order of the bikes in the list.
    TargetsTest() {
        auto* root = f.make("Root");
        chooser = root->addComponent<Chooser>();
        for (int i = 0; i < 3; ++i) {
            auto* b = f.make("Bike" + std::to_string(i), root);
            b->addComponent<Price>()->price = 100 * i;
            b->setTag("bike");
            b->transform().setPosition({float(i) * 10, 0, 0});
            chooser->bikes.push_back(refTo(b));
        }
        bike1 = chooser->bikes[1].get();
        chooser->levels.push_back({"one", refTo(bike1), 90});
    }
    // The null second member means that no bike position is on offer, which matters only to
    // targets that choose by distance.
    TargetContext ctx() { return {*f.engine, nullptr}; }
};

TEST_F(TargetsTest, ResolvesPathsTypesMembersAndChains) {
    std::string error;
    auto t = resolveTarget(ctx(), "/Root/Bike1", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->object, bike1);

    // A bare type name resolves to the object that carries the component, here Root.
    t = resolveTarget(ctx(), "Chooser", error);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->object->name(), "Root");

    t = resolveTarget(ctx(), "Chooser.bikes[1]", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->object, bike1);

    // The chain goes through a reference: element 2 is Bike2, then its Price component, then that
    // component's field, 100 * 2 = 200.
    t = resolveTarget(ctx(), "Chooser.bikes[2].Price.price", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->value->toInt(), 200);

    t = resolveTarget(ctx(), "Chooser.levels[0].levelTime", error);
    ASSERT_TRUE(t) << error;
    EXPECT_FLOAT_EQ(float(t->value->toFloat()), 90);

    // A static field is reached with the same syntax as a member.
    t = resolveTarget(ctx(), "Chooser.vehicleIndex", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->value->toInt(), 0);
}

// The messages are compared whole, so any change of wording has to be made here too. Each one
// names the part of the target that failed: index 7 is reported against the list's 3 elements, and
// a step into taps shows its value, 0.
TEST_F(TargetsTest, ErrorsNameWhatIsMissing) {
    const std::pair<const char*, const char*> cases[] = {
        {"/Root/Nope", "no object at /Root/Nope"},
        {"Nobody", "unknown component type \"Nobody\""},
        {"Chooser.nothing", "Chooser has no field \"nothing\""},
        {"Chooser.bikes[7]", "Chooser.bikes[7] is past the end (3 elements)"},
        {"Chooser.bikes[0].Chooser", "no Chooser on /Root/Bike0"},
        {"Chooser.taps.Price", "Chooser.taps is 0, which is not an object"},
        {"tag:car", "no active object tagged \"car\""},
    };
    for (auto [text, message] : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(resolveTarget(ctx(), text, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST_F(TargetsTest, TagTargetsPreferTheOneNearestTheBike) {
    std::string error;
    // From x = 19 the bikes are 19, 9 and 1 away, so Bike2 wins although it comes last in the
    // hierarchy.
    TargetContext c{*f.engine, [] { return std::optional<Vec3>(Vec3{19, 0, 0}); }};
    auto t = resolveTarget(c, "tag:bike", error);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->object->name(), "Bike2");
    t = resolveTarget(ctx(), "tag:bike", error);
    EXPECT_EQ(t->object->name(), "Bike0") << "without a bike: first in hierarchy order";
}

TEST_F(TargetsTest, SetFieldWritesMembersListElementsRecordsAndStatics) {
    std::string error;
    // Resolves and then writes, as a script command would. If the target does not resolve,
    // setTarget is not called, and error holds the message of whichever stage failed.
    auto set = [&](const char* target, const char* value, bool quoted = false) {
        auto t = resolveTarget(ctx(), target, error);
        return t && setTarget(ctx(), *t, value, quoted, error);
    };
    ASSERT_TRUE(set("Chooser.taps", "5")) << error;
    EXPECT_EQ(chooser->taps, 5);
    // The write goes through the reference to the bike's own component, so it is checked on bike1
    // and not on the list.
    ASSERT_TRUE(set("Chooser.bikes[1].Price.price", "1000")) << error;
    EXPECT_EQ(bike1->getComponent<Price>()->price, 1000);
    ASSERT_TRUE(set("Chooser.levels[0].levelTime", "12.5")) << error;
    EXPECT_FLOAT_EQ(chooser->levels[0].levelTime, 12.5f);
    // A value that starts with @ is an object path. This repoints the list element and leaves the
    // object Bike0 as it is.
    ASSERT_TRUE(set("Chooser.bikes[0]", "@/Root/Bike2")) << error;
    EXPECT_EQ(chooser->bikes[0].get()->name(), "Bike2");
    ASSERT_TRUE(set("Chooser.vehicleIndex", "2")) << error;
    EXPECT_EQ(Chooser::vehicleIndex, 2);
    // Text that is not a number is refused with a message saying what the field takes.
    EXPECT_FALSE(set("Chooser.taps", "many"));
    EXPECT_NE(error.find("expected a whole number"), std::string::npos) << error;
    // The target itself resolves here; it is the object named by the value that does not exist.
    EXPECT_FALSE(set("Chooser.bikes[0]", "@/Root/Nope"));
}

// Runs a script in process and returns its exit status; err collects what it printed.
int play(test::EngineFixture& f, const std::string& text, std::string& err) {
    std::string error;
    auto script = parseScript(text, "s.zbs", error);
    // A script that does not parse gives 2, which keeps it apart from the 1 of a failed
    // expectation. No engine frame is run in that case.
    if (!script) {
        err = error;
        return 2;
    }
    // Temporary files stand in for the output and error streams; the system removes them when they
    // are closed.
    std::FILE* out = std::tmpfile();
    std::FILE* errFile = std::tmpfile();
    // Takes the script over by move, so it must not be used below. The loop asks beforeFrame
    // whether to go on and runs one frame of 1/60 s each time it says yes.
    Automation a(*f.engine, std::move(*script), AutomationHooks{}, out, errFile);
    while (a.beforeFrame()) f.engine->frame(1.0f / 60.0f);
    // The stream was last written to, so it has to be repositioned before it can be read, and the
    // reading must begin at the start.
    std::rewind(errFile);
    char buf[512] = {};
    // At most 511 bytes are kept, so a longer error output is cut off.
    size_t n = std::fread(buf, 1, sizeof buf - 1, errFile);
    // Replaces the old contents, so a run that prints nothing leaves err empty.
    err.assign(buf, n);
    std::fclose(out);
    std::fclose(errFile);
    return a.exitCode();
}

TEST_F(TargetsTest, ExpectationsCompareNumbersTextBooleansAndObjects) {
    // The services are declared before g and so are destroyed after it; the engine is given
    // pointers to them.
    MemoryPrefs prefs;
    Analytics analytics;
    Services s;
    s.prefs = &prefs;
    s.analytics = &analytics;
    test::EngineFixture g;
    // Swaps the fixture's engine for one that has preferences and analytics. The scene has to be
    // made after this, on the new engine.
    g.engine = std::make_unique<Engine>(g.log, s, std::filesystem::path("."));
    auto* root = g.engine->createScene("T").createObject("Root");
    auto* c = root->addComponent<Chooser>();
    c->taps = 4;
    prefs.setInt("level", 3);
    prefs.setString("PlayerName", "Ann");
    analytics.progressionEvent(ProgressionStatus::Start, "Mode_careerLevel_No_0");

    std::string err;
    // Covers both sides of each kind of comparison: taps is 4 and is compared with a fraction,
    // level is 3 and meets <= 3, an empty list reads as "[]". A missing preference counts as equal
    // to 0 and also passes as absent.
    EXPECT_EQ(play(g, "expect-field Chooser.taps == 4\nexpect-field Chooser.taps > 3.5\n"
                      "expect-field Chooser.taps != 5\nexpect-pref level <= 3\n"
                      "expect-pref PlayerName == \"Ann\"\nexpect-pref Missing == 0\n"
                      "expect-pref Missing absent\nexpect-field Chooser.bikes == \"[]\"\n"
                      "expect-event progression \"Mode_careerLevel_No_0\" START\n"
                      "expect-timescale 1\nexpect-scene T\n",
                   err),
              0)
        << err;
    // The engine is the same as in the run above, so taps starts from 4 and ends at 7.
    EXPECT_EQ(play(g, "call Chooser.Pick(\"3\")\nexpect-field Chooser.taps == 7\n", err), 0) << err;
    EXPECT_EQ(play(g, "expect-pref level > 3\n", err), 1);
    EXPECT_EQ(err, "s.zbs:1: expected level > 3, got level = 3\n");
    // The same event was found in the first script. After mark it no longer counts, so the
    // expectation fails.
    EXPECT_EQ(play(g, "mark\nexpect-event progression \"Mode_careerLevel_No_0\"\n", err), 1);
    // taps stays at 7, so the condition is never met and the wait runs out.
    EXPECT_EQ(play(g, "wait-until expect-field Chooser.taps == 9 0.5\n", err), 1);
    EXPECT_NE(err.find("s.zbs:1: expected Chooser.taps == 9 within the wait"), std::string::npos) << err;
}

// Every command in the checker's table is one the driver runs: each example parses, and playing
// it never ends in "unknown command" or "unknown expectation" (a missing hook or object may still
// fail it). The examples cover the whole table, so a new command needs one here too.
TEST_F(TargetsTest, TheDriverRunsEveryCommandTheCheckerAccepts) {
    const std::map<std::string, std::string> examples = {
        {"scene", "scene Home"},
        {"wait", "wait frames 1"},
        {"wait-until", "wait-until active /Root 0.1"},
        {"tap", "tap /Root"},
        {"type", "type /Root \"Ann\""},
        {"call", "call Chooser.Pick(\"1\")"},
        {"set-field", "set-field Chooser.taps 2"},
        {"activate", "activate /Root"},
        {"deactivate", "deactivate /Root/Bike2"},
        {"hold", "hold throttle 0.1"},
        {"press", "press left"},
        {"release", "release left"},
        {"autopilot", "autopilot on"},
        {"teleport-bike", "teleport-bike /Root"},
        {"set-pref", "set-pref level int 3"},
        {"delete-pref", "delete-pref level"},
        {"clock", "clock +1"},
        {"ads", "ads fill"},
        {"app", "app background"},
        {"mark", "mark"},
        {"quit", "quit"},
        {"print", "print Chooser.taps"},
        {"screenshot", "screenshot s.png"},
        {"expect-pref", "expect-pref level absent"},
        {"expect-field", "expect-field Chooser.taps >= 0"},
        {"expect-active", "expect-active /Root"},
        {"expect-inactive", "expect-inactive /Root"},
        {"expect-text", "expect-text /Root == \"x\""},
        {"expect-scene", "expect-scene T"},
        {"expect-log", "expect-log \"x\""},
        {"expect-no-log", "expect-no-log \"x\""},
        {"expect-event", "expect-event design \"x\""},
        {"expect-timescale", "expect-timescale 1"},
        {"expect-volume", "expect-volume 1"},
    };
    // Equal sizes catch an example left behind for a command that is gone; the loop below catches
    // a command that has no example.
    EXPECT_EQ(scriptCommands().size(), examples.size());
    for (const CommandInfo& command : scriptCommands()) {
        auto it = examples.find(std::string(command.name));
        if (it == examples.end()) {
            ADD_FAILURE() << command.name << " has no example here";
            continue;
        }
        std::string line = it->second, err, why;
        auto script = parseScript(line, "s.zbs", why);
        ASSERT_TRUE(script) << why;
        EXPECT_EQ(script->lines[0].command, command.name);
        // The exit status is ignored on purpose, since many examples cannot succeed on this scene.
        // Only the error text is judged.
        play(f, line, err);
        EXPECT_EQ(err.find("unknown"), std::string::npos) << line << " → " << err;
    }
}

// Offers two operations under one name, to show that a call picks the overload from its arguments.
// Each one writes its arguments to last in a different form, so the text tells which of them ran.
class Dent : public Component {
    ZB_COMPONENT(Dent)
public:
    std::string last;
    static void reflect(TypeBuilder<Dent>& t) {
        // The casts are needed because &Dent::Force alone is ambiguous between the two overloads.
        t.op("Force", static_cast<void (Dent::*)(Vec3, float)>(&Dent::Force));
        t.op("Force", static_cast<void (Dent::*)(Vec4)>(&Dent::Force));
        t.field("last", &Dent::last);
    }
    void Force(Vec3 p, float f) { last = Value(p).toText() + " by " + Value(f).toText(); }
    void Force(Vec4 v) { last = Value(v).toText(); }
};

TEST(CallCommand, ReachesEachOverloadWithVectorsAndSeveralArguments) {
    test::EngineFixture f;
    f.make("D")->addComponent<Dent>();
    std::string err;
    // Commas inside the inner brackets belong to a vector, so the first call has two arguments and
    // the second has one.
    EXPECT_EQ(play(f, "call Dent.Force((0, 1.5, -2), 0.5)\nexpect-field Dent.last == \"(0, 1.5, -2) by 0.5\"\n"
                      "call Dent.Force((1,2,3,0.25))\nexpect-field Dent.last == \"(1, 2, 3, 0.25)\"\n",
                   err),
              0)
        << err;
    // Two components make neither a 3-vector nor a 4-vector, so the argument is refused before an
    // overload is chosen.
    EXPECT_EQ(play(f, "call Dent.Force((1, 2))\n", err), 1);
    EXPECT_NE(err.find("expected (x, y, z) or (x, y, z, w) of numbers, got (1, 2)"), std::string::npos) << err;
    // Both arguments are valid numbers, but no overload takes two of them; the message lists the
    // forms that exist.
    EXPECT_EQ(play(f, "call Dent.Force(1, 2)\n", err), 1);
    EXPECT_NE(err.find("Dent.Force takes a 3-vector and a float, or a 4-vector, got [1, 2]"),
              std::string::npos)
        << err;
}

}  // namespace
}  // namespace zb
