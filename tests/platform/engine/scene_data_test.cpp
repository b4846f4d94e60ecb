/*
 * Tests how JSON scene text becomes objects and components, and what is reported when it cannot.
 * DataProbe has a field for each kind of value that the tests load; one large scene fills them
 * all, and a table of small faulty scenes checks the error text for each mistake. The last tests
 * build a throwaway asset folder and a second Engine to check bad scene indexes, and that a failed
 * load leaves the active scene alone. Types and the "Clip" loader must be registered before any
 * text is loaded, which the fixture does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/engine/log.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_loader.hpp"
#include "support/engine_fixture.hpp"

namespace zb {
namespace {

enum class DataMode { career = 0, ramp = 1 };

// The type name matches the one the fixture registers its loader under, and it is also the word
// used in messages such as "expected the name of a Clip".
struct Clip {
    static constexpr const char* kAssetType = "Clip";
    std::string assetPath;
};

// A plain value inside a component's list, not a component. A key left out keeps the member's
// default: a level with only "time" has an empty spawn.
struct LevelRecord {
    ZB_RECORD(LevelRecord)
    int time = 0;
    Ref<GameObject> spawn;
    static void reflect(RecordBuilder<LevelRecord>& r) {
        r.field("time", &LevelRecord::time);
        r.field("spawn", &LevelRecord::spawn);
    }
};

}  // namespace
}  // namespace zb

// Used at file scope, so the enum is named in full. Data may give a value by name or by number,
// "ramp" or 1; any other name or number is refused with this list of names.
ZB_ENUM(zb::DataMode, {"career", 0}, {"ramp", 1})

namespace zb {
namespace {

class DataProbe : public Component {
    ZB_COMPONENT(DataProbe)
public:
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string text;
    DataMode mode = DataMode::career;
    Vec2 offset;
    Vec3 spot;
    Color tint;
    Ref<GameObject> target;
    Ref<DataProbe> peer;
    std::vector<int> numbers;
    std::vector<LevelRecord> levels;
    std::shared_ptr<Clip> clip;
    Event onDone;
    // Neither this counter nor calls is reflected, so scene data cannot set them. The counter
    // shows how often onCreate ran, and calls shows which bindings arrived, in order.
    int created = 0;
    std::vector<std::string> calls;
    // These strings are the keys of the JSON and the names used in error messages. Changing one
    // breaks both the scene texts and the expected fragments below.
    static void reflect(TypeBuilder<DataProbe>& t) {
        t.field("count", &DataProbe::count);
        t.field("speed", &DataProbe::speed);
        t.field("on", &DataProbe::on);
        t.field("text", &DataProbe::text);
        t.field("mode", &DataProbe::mode);
        t.field("offset", &DataProbe::offset);
        t.field("spot", &DataProbe::spot);
        t.field("tint", &DataProbe::tint);
        t.field("target", &DataProbe::target);
        t.field("peer", &DataProbe::peer);
        t.field("numbers", &DataProbe::numbers);
        t.field("levels", &DataProbe::levels);
        t.field("clip", &DataProbe::clip);
        t.field("onDone", &DataProbe::onDone);
        t.op("Go", &DataProbe::Go);
        t.op("Count", &DataProbe::Count);
        t.op("Named", &DataProbe::Named);
    }
    void onCreate() override { ++created; }
    void Go() { calls.push_back("Go"); }
    // The parameter type decides what a binding must give as "arg": a whole number here, a string
    // for Named and nothing at all for Go.
    void Count(int n) { calls.push_back("Count(" + std::to_string(n) + ")"); }
    void Named(std::string s) { calls.push_back("Named(" + s + ")"); }
};

// Has no fields or operations of its own; the scene can still create it and set "enabled" on it.
class Bare : public Component {
    ZB_COMPONENT(Bare)
};

struct SceneDataTest : ::testing::Test {
    test::EngineFixture f;
    SceneDataTest() {
        registerTypes<DataProbe, Bare>();
        // Makes a Clip for every path except "missing", which returns null with a reason. That
        // reason must come out at the end of the loader's own error message.
        f.engine->resources().registerAssetLoader(
            "Clip", [](std::string_view path, std::string& error) -> std::shared_ptr<void> {
                if (path == "missing") {
                    error = "no clip named missing";
                    return nullptr;
                }
                auto c = std::make_shared<Clip>();
                c->assetPath = std::string(path);
                return c;
            });
    }
};

// Holds each value in a form the first test reads back. Probe refers to "@/Probe/Child", which
// stands later in the text, so references can be resolved only after all the objects exist. Some
// values have two spellings: a scale is one number or three, a colour is hex text or a list, and
// an enum is a name or a number.
constexpr std::string_view kEveryKind = R"({
  "scene": "Data",
  "comment": "one of every kind of value",
  "objects": [
    { "name": "Plain", "tag": "Marker", "layer": 3, "active": false,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2 },
    { "name": "Probe", "scale": [1, 2, 3],
      "rect": { "anchor": "stretch-top", "pos": [0, -40], "size": [-20, 80] },
      "components": [
        { "type": "DataProbe", "count": 7, "speed": 2.5, "on": true, "text": "hi",
          "mode": "ramp", "offset": [1, -1], "spot": [1, 2, 3.5], "tint": "#FF800040",
          "target": "@/Plain", "peer": "@/Probe/Child", "numbers": [3, 2.0, -1],
          "levels": [ { "time": 90, "spawn": "@/Plain" }, { "time": 60 } ],
          "clip": "sfx/click",
          "onDone": [ { "target": "@/Probe/Child", "call": "DataProbe.Count", "arg": 4 },
                      { "target": "@/Probe", "call": "DataProbe.Named", "arg": "x" },
                      { "target": "@/Probe", "call": "DataProbe.Go" } ] },
        { "type": "Bare", "enabled": false } ],
      "children": [
        { "name": "Child", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 0.5], "pivot": [0, 1] },
          "components": [ { "type": "DataProbe", "mode": 0, "tint": [0.5, 0.25, 1], "target": null } ] } ] } ] })";

TEST_F(SceneDataTest, EveryKindOfValueIsReadIntoItsField) {
    SceneLoader loader(*f.engine, f.log);
    // Stops the test on failure, because the checks below look inside the loaded objects.
    ASSERT_TRUE(loader.loadText(kEveryKind, "data.json", *f.scene)) << loader.error();

    GameObject* plain = f.engine->findPath("/Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->tag(), "Marker");
    EXPECT_EQ(plain->layer(), 3);
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_EQ(plain->transform().localPosition(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(plain->transform().localEulerAngles().y, 90, 1e-3);
    // A single number stands for all three axes: "scale": 2 gives (2, 2, 2).
    EXPECT_EQ(plain->transform().localScale(), (Vec3{2, 2, 2}));

    GameObject* probe = f.engine->findPath("/Probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->transform().localScale(), (Vec3{1, 2, 3}));
    ASSERT_TRUE(probe->rect());
    // The preset sets anchors and pivot together: "stretch-top" spans the full width along the top
    // edge, from (0, 1) to (1, 1), with the pivot at the middle of that edge. Child gives its
    // anchors and pivot one by one instead.
    EXPECT_EQ(probe->rect()->anchorMin, (Vec2{0, 1}));
    EXPECT_EQ(probe->rect()->anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(probe->rect()->pivot, (Vec2{0.5f, 1}));
    EXPECT_EQ(probe->rect()->pos, (Vec2{0, -40}));
    EXPECT_EQ(probe->rect()->size, (Vec2{-20, 80}));
    GameObject* child = f.engine->findPath("/Probe/Child");
    ASSERT_TRUE(child && child->rect());
    EXPECT_EQ(child->rect()->anchorMax, (Vec2{1, 0.5f}));
    EXPECT_EQ(child->rect()->pivot, (Vec2{0, 1}));

    auto* d = probe->getComponent<DataProbe>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->created, 1) << "loaded into a live scene, the objects go live";
    EXPECT_FALSE(probe->getComponent<Bare>()->enabled());
    EXPECT_EQ(d->count, 7);
    EXPECT_FLOAT_EQ(d->speed, 2.5f);
    EXPECT_TRUE(d->on);
    EXPECT_EQ(d->text, "hi");
    EXPECT_EQ(d->mode, DataMode::ramp);
    EXPECT_EQ(d->offset, (Vec2{1, -1}));
    EXPECT_EQ(d->spot, (Vec3{1, 2, 3.5f}));
    EXPECT_FLOAT_EQ(d->tint.r, 1);
    // The text is "#FF800040": hex 80 is 128 and hex 40 is 64, each divided by 255. The last pair
    // is alpha.
    EXPECT_NEAR(d->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(d->tint.b, 0);
    EXPECT_NEAR(d->tint.a, 64 / 255.0f, 1e-6);
    EXPECT_EQ(d->target.get(), plain);
    auto* childProbe = child->getComponent<DataProbe>();
    EXPECT_EQ(d->peer.get(), childProbe);
    // The text has 2.0 for the second number. A fraction of zero counts as whole, while the 2.5 in
    // the error cases is refused.
    EXPECT_EQ(d->numbers, (std::vector<int>{3, 2, -1}));
    ASSERT_EQ(d->levels.size(), 2u);
    EXPECT_EQ(d->levels[0].time, 90);
    EXPECT_EQ(d->levels[0].spawn.get(), plain);
    EXPECT_EQ(d->levels[1].time, 60);
    // The second level leaves "spawn" out, which gives an empty reference and no error.
    EXPECT_FALSE(d->levels[1].spawn);
    ASSERT_TRUE(d->clip);
    EXPECT_EQ(d->clip->assetPath, "sfx/click");
    EXPECT_EQ(childProbe->mode, DataMode::career);
    // With three numbers in the list, alpha becomes 1.
    EXPECT_EQ(childProbe->tint, (Color{0.5f, 0.25f, 1, 1}));

    d->onDone.invoke(f.log);
    // The event belongs to Probe, but each binding calls the component on its own target: Count
    // goes to Child, and the other two go to Probe in the order listed.
    EXPECT_EQ(childProbe->calls, (std::vector<std::string>{"Count(4)"}));
    EXPECT_EQ(d->calls, (std::vector<std::string>{"Named(x)", "Go"}));
}

// One faulty scene. The text is the whole file, and every fragment must occur in the one error
// message. Fragments leave out parts that may vary, such as the folder a template was read from.
struct BadCase {
    const char* what;
    std::string text;
    std::vector<std::string> expected;  // fragments of the one error line
};

// One object "Plain" without components and one "Probe" with a DataProbe, then the case's own
// component fields or object.
std::string withProbe(const std::string& fields) {
    // The opening text ends with a comma after the type, so at least one field has to be passed.
    // With "count": 2.5 the component reads { "type": "DataProbe", "count": 2.5 }.
    return R"({ "objects": [ { "name": "Plain" }, { "name": "Probe", "components": [ { "type": "DataProbe", )" +
           fields + " } ] } ] }";
}
std::string withObject(const std::string& object) {
    // Plain takes index 0, so the object of the case is at /objects/1 in the expected errors.
    // Plain is also a target that exists but has no DataProbe.
    return R"({ "objects": [ { "name": "Plain" }, )" + object + " ] }";
}
// The place of the component made by withProbe: Probe is the second object and has a single
// component. It ends in a slash, so a field name can follow directly, as in
// /objects/1/components/0/count.
const std::string kAt = "/objects/1/components/0/";

// An object with a chain of `depth` children below it.
std::string nested(int depth) {
    std::string text;
    // Each round opens one object and its list of children, and the second loop closes just as
    // many. nested(1) is an N with one child, Leaf.
    for (int i = 0; i < depth; ++i) text += R"({ "name": "N", "children": [ )";
    text += R"({ "name": "Leaf" })";
    for (int i = 0; i < depth; ++i) text += " ] }";
    return text;
}

// Loads each faulty text with a loader of its own and checks four things: the load fails, the
// error begins with the file name and holds the fragments, the same text is the last line of the
// log, and the scene has gained no root object.
TEST_F(SceneDataTest, EachErrorNamesTheFileThePointerAndWhatWasExpected) {
    const std::vector<BadCase> cases = {
        {"malformed JSON", "{ \"objects\": [\n  { \"name\": \"A\" }\n  { \"name\": \"B\" } ] }",
         {"line 3, column 3: malformed JSON: syntax error"}},
        {"number beyond a double", withProbe(R"("count": 1e999)"),
         {"malformed JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"}},
        {"a scene that is not an object", "[]", {"/: expected a scene object"}},
        {"unknown scene key", R"({ "objects": [], "object": [] })", {"/object: unknown key"}},
        {"no object list", R"({ "scene": "X" })", {"/objects: expected a list of objects"}},
        {"scene name not a string", R"({ "scene": 3, "objects": [] })",
         {"/scene: expected the scene's name as a string, got 3"}},
        {"object without a name", withObject(R"({ "tag": "A" })"),
         {"/objects/1/name: every object needs a name"}},
        {"unknown object key", withObject(R"({ "name": "A", "colour": "red" })"),
         {"/objects/1/colour: unknown object key (name, tag, active"}},
        {"active not a bool", withObject(R"({ "name": "A", "active": "yes" })"),
         {"/objects/1/active: expected true or false, got \"yes\""}},
        {"position too short", withObject(R"({ "name": "A", "position": [1, 2] })"),
         {"/objects/1/position: expected [x, y, z], got [1,2]"}},
        {"scale not a number", withObject(R"({ "name": "A", "scale": "big" })"),
         {"/objects/1/scale: expected a number or [x, y, z]"}},
        {"layer not whole", withObject(R"({ "name": "A", "layer": 1.5 })"),
         {"/objects/1/layer: expected a whole number, got 1.5"}},
        {"children not a list", withObject(R"({ "name": "A", "children": {} })"),
         {"/objects/1/children: expected a list of objects"}},
        {"unknown rect preset", withObject(R"({ "name": "A", "rect": { "anchor": "middle" } })"),
         {"/objects/1/rect/anchor: expected an anchor preset (center, top", "got \"middle\""}},
        {"unknown rect key", withObject(R"({ "name": "A", "rect": { "width": 3 } })"),
         {"/objects/1/rect/width: unknown rect key"}},
        {"component without a type", withObject(R"({ "name": "A", "components": [ 3 ] })"),
         {"/objects/1/components/0/type: every component needs a type name"}},
        {"unknown component type",
         withObject(R"({ "name": "A", "components": [ { "type": "Nope" } ] })"),
         {"/objects/1/components/0/type: unknown component type \"Nope\""}},
        {"unknown field", withProbe(R"("cuont": 3)"), {kAt + "cuont: DataProbe has no field \"cuont\""}},
        {"enabled not a bool", withProbe(R"("enabled": "no")"),
         {kAt + "enabled: expected true or false, got \"no\""}},
        {"int given text", withProbe(R"("count": "3")"), {kAt + "count: expected a whole number, got \"3\""}},
        {"int given a fraction", withProbe(R"("count": 2.5)"), {kAt + "count: expected a whole number, got 2.5"}},
        {"int beyond 32 bits", withProbe(R"("count": 5000000000)"),
         {kAt + "count: expected a 32-bit whole number, got 5000000000"}},
        {"float given text", withProbe(R"("speed": "fast")"), {kAt + "speed: expected a number, got \"fast\""}},
        {"bool given a number", withProbe(R"("on": 1)"), {kAt + "on: expected true or false, got 1"}},
        {"string given a number", withProbe(R"("text": 5)"), {kAt + "text: expected a string, got 5"}},
        {"enum name unknown", withProbe(R"("mode": "rally")"),
         {kAt + "mode: expected one of career, ramp (DataMode), got \"rally\""}},
        {"enum number unknown", withProbe(R"("mode": 7)"), {kAt + "mode: expected one of career, ramp"}},
        {"2-vector too short", withProbe(R"("offset": [1])"), {kAt + "offset: expected [x, y], got [1]"}},
        {"3-vector with text", withProbe(R"("spot": [1, 2, "3"])"), {kAt + "spot: expected [x, y, z]"}},
        {"colour too short", withProbe(R"("tint": "#12345")"),
         {kAt + "tint: expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got \"#12345\""}},
        {"colour not hex", withProbe(R"("tint": "#GG0000")"), {kAt + "tint: expected a colour"}},
        {"unresolved object reference", withProbe(R"("target": "@/Nowhere")"),
         {kAt + "target: unresolved reference @/Nowhere (no such object)"}},
        {"object reference not a path", withProbe(R"("target": 3)"),
         {kAt + "target: expected an object path like \"@/Root/Child\" or a template path, got 3"}},
        {"component reference to an object without it", withProbe(R"("peer": "@/Plain")"),
         {kAt + "peer: expected a DataProbe on @/Plain, which has none"}},
        {"list element of the wrong type", withProbe(R"("numbers": [1, "two"])"),
         {kAt + "numbers/1: expected a whole number, got \"two\""}},
        {"list given a number", withProbe(R"("numbers": 1)"), {kAt + "numbers: expected a list ([...]), got 1"}},
        {"unknown record field", withProbe(R"("levels": [ { "tmie": 3 } ])"),
         {kAt + "levels/0/tmie: LevelRecord has no field \"tmie\""}},
        {"unresolved reference in a record", withProbe(R"("levels": [ { "spawn": "@/X" } ])"),
         {kAt + "levels/0/spawn: unresolved reference @/X"}},
        {"binding to an unknown operation",
         withProbe(R"("onDone": [ { "target": "@/Probe", "call": "DataProbe.Gone" } ])"),
         {kAt + "onDone/0/call: DataProbe has no operation \"Gone\""}},
        {"binding to an unknown type",
         withProbe(R"("onDone": [ { "target": "@/Probe", "call": "Nope.Go" } ])"),
         {kAt + "onDone/0/call: expected \"Type.Operation\" with a known component type, got \"Nope.Go\""}},
        {"binding with the wrong argument",
         withProbe(R"("onDone": [ { "target": "@/Probe", "call": "DataProbe.Count", "arg": "three" } ])"),
         {kAt + "onDone/0/arg: expected an int for DataProbe.Count, got \"three\""}},
        {"binding without its argument",
         withProbe(R"("onDone": [ { "target": "@/Probe", "call": "DataProbe.Count" } ])"),
         {kAt + "onDone/0: DataProbe.Count takes an int; give it with \"arg\""}},
        {"binding with an argument the operation does not take",
         withProbe(R"("onDone": [ { "target": "@/Probe", "call": "DataProbe.Go", "arg": 1 } ])"),
         {kAt + "onDone/0/arg: expected no argument for DataProbe.Go, got 1"}},
        {"binding with an unknown key",
         withProbe(R"("onDone": [ { "target": "@/Probe", "call": "DataProbe.Go", "delay": 1 } ])"),
         {kAt + "onDone/0/delay: unknown binding key (target, call, arg, args)"}},
        {"binding without a target", withProbe(R"("onDone": [ { "call": "DataProbe.Go" } ])"),
         {kAt + "onDone/0: expected {\"target\": \"@/...\", \"call\": \"Type.Operation\"}"}},
        {"binding to an unresolved target",
         withProbe(R"("onDone": [ { "target": "@/Gone", "call": "DataProbe.Go" } ])"),
         {kAt + "onDone/0/target: unresolved reference @/Gone"}},
        {"binding to a target without the component",
         withProbe(R"("onDone": [ { "target": "@/Plain", "call": "DataProbe.Go" } ])"),
         {kAt + "onDone/0/call: @/Plain has no DataProbe"}},
        {"template that does not exist", withObject(R"({ "template": "Prefab/Missing" })"),
         {"/objects/1/template: template \"Prefab/Missing\" cannot be loaded: ",
          "Prefab/Missing.json: cannot read the file"}},
        {"template with a fault of its own", withObject(R"({ "template": "Prefab/Faulty" })"),
         {"/objects/1/template: template \"Prefab/Faulty\" cannot be loaded: ",
          "Faulty.json: /object/components/0/count: expected a whole number, got \"many\""}},
        {"template that includes itself", withObject(R"({ "template": "Prefab/Loop" })"),
         {"Loop.json: /object/children/0/template: template \"Prefab/Loop\" cannot be loaded: "
          "templates include each other: Prefab/Loop -> Prefab/Loop"}},
        {"templates that include each other", withObject(R"({ "template": "Prefab/PingA" })"),
         {"PingB.json: /object/components/0/target: template \"Prefab/PingA\" cannot be loaded: "
          "templates include each other: Prefab/PingA -> Prefab/PingB -> Prefab/PingA"}},
        {"objects nested thousands deep", withObject(nested(5000)),
         {"/objects/1/children/0/children/0", ": objects nested more than 64 deep"}},
        {"template path escaping the resources", withObject(R"({ "template": "../scenes/Empty" })"),
         {"/objects/1/template: template \"../scenes/Empty\" cannot be loaded: a resource path is "
          "relative and stays inside the resources folder"}},
        {"absolute template path in a field", withProbe(R"("target": "/etc/passwd")"),
         {kAt + "target: template \"/etc/passwd\" cannot be loaded: a resource path is relative"}},
        {"asset path escaping the assets", withProbe(R"("clip": "sfx/../../secret")"),
         {kAt + "clip: Clip \"sfx/../../secret\" cannot be loaded: an asset path is relative and "
                "stays inside the asset folder"}},
        {"asset its loader cannot make", withProbe(R"("clip": "missing")"),
         {kAt + "clip: Clip \"missing\" cannot be loaded: no clip named missing"}},
        {"asset not named by a string", withProbe(R"("clip": 3)"), {kAt + "clip: expected the name of a Clip, got 3"}},
    };
    for (const auto& c : cases) {
        // Adds the description of the case to each failure message, since all cases share the same
        // lines.
        SCOPED_TRACE(c.what);
        size_t logBefore = f.log.size();
        // The scene is shared by all cases, so the count is taken afresh before each load.
        size_t rootsBefore = f.scene->roots().size();
        SceneLoader loader(*f.engine, f.log);
        EXPECT_FALSE(loader.loadText(c.text, "bad.json", *f.scene));
        const std::string& error = loader.error();
        // With start position 0, rfind can match only at the very beginning, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
        for (auto& fragment : c.expected) EXPECT_NE(error.find(fragment), std::string::npos) << error;
        // Without a new line, back() would return the message of an earlier case. A failure here
        // ends the whole test, and the remaining cases are not run.
        ASSERT_GT(f.log.size(), logBefore);
        EXPECT_EQ(f.log.lines().back().text, error) << "the last line written is the error";
        EXPECT_EQ(f.log.lines().back().level, LogLevel::Error);
        EXPECT_EQ(f.scene->roots().size(), rootsBefore) << "nothing of a failed scene is kept";
    }
}

// An asset tree of its own in a temporary folder, for scene indexes that cannot be used.
struct TempAssets {
    std::filesystem::path dir;
    TempAssets() {
        // The name of the running test is part of the path, which keeps tests with different names
        // out of each other's folders. It also means that this can be constructed only while a
        // test is running.
        dir = std::filesystem::temp_directory_path() /
              ("zb-engine-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left behind if it ended before the destructor.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
    }
    ~TempAssets() { std::filesystem::remove_all(dir); }
    void write(const std::string& name, std::string_view text) const {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before the engine reads it. Writing the same name again replaces the old content.
        std::ofstream(dir / "scenes" / name) << text;
    }
};

TEST_F(SceneDataTest, AnUnusableSceneIndexIsAnErrorNamingTheEntry) {
    // Pairs of index text and expected error. Text that cannot be parsed gets the same message as
    // an index without a "scenes" list. For a bad entry the error gives its index, so the 3 after
    // "A" is /scenes/1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{ \"scenes\": [ ", "/scenes: expected {\"scenes\": [\"Name\", ...]}"},
        {R"({ "levels": [] })", "/scenes: expected {\"scenes\": [\"Name\", ...]}"},
        {R"({ "scenes": [ "A", 3 ] })", "/scenes/1: expected a scene name or {\"name\": ..., \"file\": ...}"},
        {R"({ "scenes": [ { "name": "A", "file": 3 } ] })",
         "/scenes/0: expected a scene name or {\"name\": ..., \"file\": ...}"},
        {R"({ "scenes": [ { "name": "A", "file": "../A.json" } ] })",
         "/scenes/0: scene files must lie inside the scenes folder"},
    };
    TempAssets assets;
    // Shares the fixture's log, so f.logged and f.log see the messages of this engine too.
    Engine engine(f.log, Services{}, assets.dir);
    // The folder has no index.json yet, which is a different error from an index with bad content.
    EXPECT_FALSE(engine.loadSceneIndex());
    EXPECT_TRUE(f.logged("index.json: cannot read the scene index"));
    for (auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // Every round overwrites the one index file and asks the same engine again, so a failed
        // read must not keep it from trying the next.
        assets.write("index.json", text);
        EXPECT_FALSE(engine.loadSceneIndex());
        // The latest line must hold this error; searching the whole log could find the equal
        // message of an earlier case.
        EXPECT_NE(f.log.lines().back().text.find("index.json: " + expected), std::string::npos)
            << f.log.lines().back().text;
    }
}

TEST_F(SceneDataTest, AFailedLoadLeavesTheRunningSceneAsItWas) {
    TempAssets assets;
    assets.write("index.json", R"({ "scenes": [ "Good", "Bad" ] })");
    assets.write("Good.json", R"({ "objects": [ { "name": "Probe", "components": [ { "type": "DataProbe" } ] } ] })");
    // Differs from Good.json only in the wrong "count", so the fault shows up after an object and
    // a component type have already been read.
    assets.write("Bad.json", R"({ "objects": [ { "name": "Probe", "components": [ { "type": "DataProbe", "count": "x" } ] } ] })");
    Engine engine(f.log, Services{}, assets.dir);
    ASSERT_TRUE(engine.loadSceneIndex());
    // The second engine knows DataProbe although only the fixture registered it: registration is
    // not tied to one engine.
    ASSERT_TRUE(engine.loadScene("Good"));
    // Kept so that the end of the test can compare it with what the engine finds after both failed
    // loads.
    auto* probe = engine.findFirst<DataProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(engine.loadScene("Bad"));
    EXPECT_TRUE(f.logged((assets.dir / "scenes" / "Bad.json").string() +
                         ": /objects/0/components/0/count: expected a whole number, got \"x\""));
    // The same bad scene by the second route: the result comes through the returned handle, and
    // two frames are enough for the failure to show there.
    auto load = engine.loadSceneAsync("Bad");
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(load->failed);
    EXPECT_EQ(engine.activeScene()->name(), "Good");
    // The same component is still found and its onCreate ran once, so the running scene was
    // neither replaced nor created again.
    EXPECT_EQ(engine.findFirst<DataProbe>(), probe);
    EXPECT_EQ(probe->created, 1);
}

}  // namespace
}  // namespace zb
