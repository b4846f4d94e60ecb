/*
 * Checks that operations registered under a name are called with the right overload, whether the
 * call comes directly, after a delay or from a binding in a scene file. Striker writes the
 * overload that ran and its arguments as text, which the tests compare. Arguments travel as one
 * Value, and several are packed into a list first. Calls that fit no overload must run nothing and
 * leave a message naming what was expected, and overloads that cannot be told apart must already
 * fail when they are registered.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/scene_loader.hpp"
#include "support/engine_fixture.hpp"

namespace zb {
namespace {

// Overloads told apart by their arguments, several arguments, vectors and a const operation.
class Striker : public Component {
    ZB_COMPONENT(Striker)
public:
    std::vector<std::string> calls;
    int total = 0;
    static void reflect(TypeBuilder<Striker>& t) {
        // The cast picks one of the two member functions called Hit; a plain &Striker::Hit would
        // be ambiguous. Both are registered under the same name, and the arguments decide between
        // them at the call.
        t.op("Hit", static_cast<void (Striker::*)(Vec3, float)>(&Striker::Hit));
        t.op("Hit", static_cast<void (Striker::*)(Vec4)>(&Striker::Hit));
        t.op("Add", &Striker::Add);
        t.op("Total", &Striker::Total);
        t.op("Pick", static_cast<void (Striker::*)(int)>(&Striker::Pick));
        t.op("Pick", static_cast<void (Striker::*)(float)>(&Striker::Pick));
    }
    void Hit(Vec3 at, float force) {
        // Written with toText so that a call can be compared as a string: (1, 2, 3) and 0.5 give
        // "Hit((1, 2, 3), 0.5)". The other overload gives a single bracketed group of four.
        calls.push_back("Hit(" + Value(at).toText() + ", " + Value(force).toText() + ")");
    }
    void Hit(Vec4 atAndForce) { calls.push_back("Hit(" + Value(atAndForce).toText() + ")"); }
    void Add(int a, int b, std::string why) {
        total += a + b;
        calls.push_back("Add " + why);
    }
    int Total() const { return total; }
    void Pick(int n) { calls.push_back("Pick int " + std::to_string(n)); }
    void Pick(float x) { calls.push_back("Pick float " + Value(x).toText()); }
};

TEST(Operations, OverloadsAreChosenByTheirArgumentsAndConstOperationsAnswer) {
    test::EngineFixture f;
    auto* s = f.make("S")->addComponent<Striker>();
    // packArgs makes a list of two arguments, which fits the 3-vector and float. The next call
    // passes a single 4-vector without packing and so reaches the other Hit.
    EXPECT_TRUE(callOperation(*s, "Hit", packArgs({Vec3{1, 2, 3}, 0.5}), f.log));
    EXPECT_TRUE(callOperation(*s, "Hit", Value(Vec4{1, 2, 3, 0.25f}), f.log));
    EXPECT_TRUE(callOperation(*s, "Add", packArgs({2, 3, "both"}), f.log));
    // 3 is held as an int and 3.5 as a floating number, and that type picks the overload of Pick.
    EXPECT_TRUE(callOperation(*s, "Pick", Value(3), f.log));
    EXPECT_TRUE(callOperation(*s, "Pick", Value(3.5), f.log));
    Value total;
    // The return value comes back through the last parameter: 2 + 3 = 5 from the Add above.
    EXPECT_TRUE(callOperation(*s, "Total", {}, f.log, &total));
    EXPECT_EQ(total.toInt(), 5);
    EXPECT_EQ(s->calls, (std::vector<std::string>{"Hit((1, 2, 3), 0.5)", "Hit((1, 2, 3, 0.25))",
                                                  "Add both", "Pick int 3", "Pick float 3.5"}));

    // A 3-vector alone fits neither overload: one also wants a float, the other four components.
    EXPECT_FALSE(callOperation(*s, "Hit", Value(Vec3{1, 2, 3}), f.log));
    EXPECT_TRUE(f.logged("Striker.Hit takes a 3-vector and a float, or a 4-vector, got (1, 2, 3)"));
    EXPECT_FALSE(callOperation(*s, "Add", packArgs({2, 3}), f.log));
    EXPECT_TRUE(f.logged("Striker.Add takes an int, an int and a string, got [2, 3]"));
    EXPECT_EQ(s->calls.size(), 5u) << "nothing runs when no overload fits";
}

// The bodies are empty because only the parameter types matter: these operations are registered
// under one name but never called.
class Twins : public Component {
    ZB_COMPONENT(Twins)
public:
    void A(std::string) {}
    void B(GameObject*) {}
    void C(int) {}
};

TEST(Operations, OperationsThatCannotBeToldApartFailTheirRegistration) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so a row can carry its
        // own registration.
        void (*reg)(TypeBuilder<Twins>&);
        const char* message;
    };
    const Case cases[] = {
        {"the same arguments twice",
         [](TypeBuilder<Twins>& t) { t.op("Go", &Twins::C).op("Go", &Twins::C); },
         "Twins: operations Go(int) and Go(int) cannot be told apart by their arguments"},
        {"a string and an object, both written as text",
         [](TypeBuilder<Twins>& t) { t.op("Go", &Twins::A).op("Go", &Twins::B); },
         "Twins: operations Go(string) and Go(object) cannot be told apart by their arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh TypeInfo for each row, apart from the one of the global registry, so that
        // operations from one case cannot clash with those of the next.
        TypeInfo info;
        info.name = "Twins";
        TypeBuilder<Twins> b(info);
        // Caught by hand so that the message can be compared as well; reaching the line after reg
        // means that the clash was accepted.
        try {
            c.reg(b);
            ADD_FAILURE() << "registered";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    TypeInfo info;
    info.name = "Twins";
    TypeBuilder<Twins> b(info);
    EXPECT_NO_THROW(b.op("Go", &Twins::C).op("Go", &Twins::A)) << "an int and a string differ";
}

TEST(Operations, DelayedCallsCarryTheirArguments) {
    test::EngineFixture f;
    auto* s = f.make("S")->addComponent<Striker>();
    s->invoke("Hit", 0.5f, Value(Vec4{0, 1, 0, 1}));
    s->invoke("Hit", 0.5f, packArgs({Vec3{0, 1, 0}, 1.0f}));
    // Arguments are checked when the call is scheduled, not when it is due: the message is
    // expected before any time has passed, and the call never runs.
    s->invoke("Add", 0.5f, Value(1));
    EXPECT_TRUE(f.logged("cannot schedule \"Add\": Striker.Add takes an int, an int and a string, got 1"));
    // 0.4 s is short of the delay of 0.5 s; the 0.2 s that follow bring the total to 0.6 s.
    f.seconds(0.4f);
    EXPECT_TRUE(s->calls.empty());
    f.seconds(0.2f);
    // Calls with the same delay run in the order they were scheduled, each with the overload its
    // own arguments select.
    EXPECT_EQ(s->calls, (std::vector<std::string>{"Hit((0, 1, 0, 1))", "Hit((0, 1, 0), 1)"}));
}

class EventHolder : public Component {
    ZB_COMPONENT(EventHolder)
public:
    Event onDone;
    static void reflect(TypeBuilder<EventHolder>& t) { t.field("onDone", &EventHolder::onDone); }
};

// The scene text names both types, so they are registered before the first load. load puts the
// given bindings into a scene with one object, loads it into f.scene and hands back the error of
// the loader.
TEST(Operations, SceneBindingsGiveOneArgumentWithArgAndSeveralWithArgs) {
    test::EngineFixture f;
    registerTypes<Striker, EventHolder>();
    auto load = [&](std::string_view bindings, std::string& error) {
        std::string text = R"({ "scene": "S", "objects": [ { "name": "S", "components": [
          { "type": "Striker" }, { "type": "EventHolder", "onDone": )" + std::string(bindings) +
                           " } ] } ] }";
        SceneLoader loader(*f.engine, f.log);
        bool ok = loader.loadText(text, "s.json", *f.scene);
        error = loader.error();
        return ok;
    };
    std::string error;
    // With "args" the outer array is the list of arguments, so [[1, 2, 3], 0.5] is a vector and a
    // float. With "arg" the whole value is one argument, so [1, 2, 3, 0.5] becomes a 4-vector.
    ASSERT_TRUE(load(R"([ { "target": "@/S", "call": "Striker.Hit", "args": [[1, 2, 3], 0.5] },
                          { "target": "@/S", "call": "Striker.Hit", "arg": [1, 2, 3, 0.5] },
                          { "target": "@/S", "call": "Striker.Add", "args": [1, 2, "data"] } ])",
                     error))
        << error;
    auto* s = f.engine->findPath("/S")->getComponent<Striker>();
    f.engine->findPath("/S")->getComponent<EventHolder>()->onDone.invoke(f.log);
    EXPECT_EQ(s->calls, (std::vector<std::string>{"Hit((1, 2, 3), 0.5)", "Hit((1, 2, 3, 0.5))", "Add data"}));

    struct Bad {
        const char* bindings;
        const char* message;
    };
    // The path in a message leads from the field to the fault, counted from 0: /onDone/0/args/1 is
    // the second argument of the first binding, here an object where a plain value is wanted.
    const Bad bad[] = {
        {R"([ { "target": "@/S", "call": "Striker.Hit", "arg": [1, 2, 3] } ])",
         "/onDone/0/arg: expected a 3-vector and a float, or a 4-vector for Striker.Hit, got [1,2,3]"},
        {R"([ { "target": "@/S", "call": "Striker.Add", "arg": 1, "args": [1] } ])",
         "/onDone/0: give either \"arg\" or \"args\", not both"},
        {R"([ { "target": "@/S", "call": "Striker.Add" } ])",
         "/onDone/0: Striker.Add takes an int, an int and a string; give them with \"args\""},
        {R"([ { "target": "@/S", "call": "Striker.Add", "args": [1, {"x": 1}, "a"] } ])",
         "/onDone/0/args/1: expected an argument: a number, true or false, a string, null"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.bindings);
        EXPECT_FALSE(load(b.bindings, error));
        // Only part of the text is looked for, so the loader may put more around it, such as where
        // the component stands in the file.
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace zb
