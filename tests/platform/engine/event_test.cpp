/*
 * Tests how an Event calls, adds and removes its listeners. The fixture loads the scene "Events",
 * takes the event of its one Horn and three Ear components, and raises that event directly. Each
 * Ear operation writes "label.what" through gHeard into the fixture's list, so a test compares the
 * list returned by raise() with the exact calls and order it expects. The scene brings two
 * bindings of its own, which tests either count in or clear first with setBindings({}).
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

// Points at the list of the running fixture, which sets it first and clears it last. note() does
// not test it, so an Ear operation may run only while an EventTest is alive.
std::vector<std::string>* gHeard = nullptr;

class Horn : public Component {
    ZB_COMPONENT(Horn)
public:
    Event onBlow;
    static void reflect(TypeBuilder<Horn>& t) { t.field("onBlow", &Horn::onBlow); }
};

class Ear : public Component {
    ZB_COMPONENT(Ear)
public:
    std::string label;
    // Filled in by EventTest::ear(), not by the scene; Leave() uses it without a test.
    Event* from = nullptr;
    // Runs after Hear() has been noted, which lets a test change the listeners in the middle of a
    // raise.
    std::function<void()> whenHeard;
    static void reflect(TypeBuilder<Ear>& t) {
        t.field("label", &Ear::label);
        t.op("Hear", &Ear::Hear);
        t.op("Nod", &Ear::Nod);
        t.op("Leave", &Ear::Leave);
        t.op("Say", &Ear::Say);
        t.op("Wave", &Ear::Greet);  // a reflected name that is not the member's
    }
    // The label is read from the scene data, which is why the lists say "first" while the object
    // is found as "First".
    void note(const std::string& what) { gHeard->push_back(label + "." + what); }
    void Hear() {
        note("Hear");
        if (whenHeard) whenHeard();
    }
    void Nod() { note("Nod"); }
    // Removes its own listener while the event is still calling it, the hardest moment for the
    // event's list.
    void Leave() {
        note("Leave");
        from->removeListener(*this, "Leave");
    }
    void Say(std::string text) { note("Say(" + text + ")"); }
    void Greet() { note("Wave"); }
    void Shrug() { note("Shrug"); }  // never reflected
};

using Heard = std::vector<std::string>;

struct EventTest : ::testing::Test {
    Heard heard;
    test::EngineFixture f;
    Event* blow = nullptr;
    Ear *first = nullptr, *second = nullptr, *third = nullptr;
    // The order matters: the scene data names Horn and Ear, so both must be registered before the
    // scene loads, and the index must be read before a scene can be loaded by name. blow points
    // into the Horn component and is good only as long as that component lives.
    EventTest() {
        gHeard = &heard;
        registerTypes<Horn, Ear>();
        EXPECT_TRUE(f.engine->loadSceneIndex());
        EXPECT_TRUE(f.engine->loadScene("Events"));
        blow = &f.engine->findFirst<Horn>()->onBlow;
        first = ear("First");
        second = ear("Second");
        third = ear("Third");
    }
    ~EventTest() override { gHeard = nullptr; }
    Ear* ear(std::string_view name) {
        Ear* e = f.engine->find(name)->getComponent<Ear>();
        e->from = blow;
        return e;
    }
    // Clears the list first, so the result holds the calls of this one raise and nothing from
    // earlier ones. The event gets the fixture's log, where it reports bindings it cannot call.
    Heard raise() {
        heard.clear();
        blow->invoke(f.log);
        return heard;
    }
};

TEST_F(EventTest, BoundListenersRunFirstThenRunTimeOnesInTheOrderAdded) {
    EXPECT_EQ(raise(), (Heard{"second.Hear", "first.Say(bound)"}));
    blow->addListener(*third, "Hear");
    blow->addListener(*first, "Hear");
    blow->addCallback(*second, "cb", [&] { heard.push_back("second.cb"); });
    EXPECT_EQ(raise(), (Heard{"second.Hear", "first.Say(bound)", "third.Hear", "first.Hear",
                              "second.cb"}));
    // Five calls but a count of 3: the two bindings from the scene are not counted as listeners.
    EXPECT_EQ(blow->listenerCount(), 3u);
}

TEST_F(EventTest, RemovalNamesTheSameComponentAndOperation) {
    // Drops the two scene bindings, so the lists below hold run-time listeners only.
    blow->setBindings({});
    blow->addListener(*first, "Hear");
    blow->addListener(*first, "Nod");
    blow->addListener(*second, "Hear");
    blow->addListener(*first, "Hear");
    blow->addCallback(*third, "cb", [&] { heard.push_back("third.cb"); });

    // Hear of first was added twice, at places 1 and 4. The later one goes, so first.Hear still
    // leads the list.
    blow->removeListener(*first, "Hear");
    EXPECT_EQ(raise(), (Heard{"first.Hear", "first.Nod", "second.Hear", "third.cb"}))
        << "one removal takes away the most recent match only";
    blow->removeListener(*third, "Hear");
    // Both component and operation must match: second is listening, but with Hear and not with
    // Nod.
    blow->removeListener(*second, "Nod");
    EXPECT_EQ(raise().size(), 4u) << "removing what was never added changes nothing";
    blow->removeListener(*first, "Hear");
    // A callback is removed by the name it was added under, just as an operation is.
    blow->removeListener(*third, "cb");
    EXPECT_EQ(raise(), (Heard{"first.Nod", "second.Hear"}));
}

TEST_F(EventTest, ListenersMayRemoveThemselvesOrOthersAndAddListenersWhileItRuns) {
    blow->setBindings({});
    blow->addListener(*first, "Leave");
    blow->addListener(*second, "Hear");
    blow->addListener(*third, "Hear");
    second->whenHeard = [&] {
        second->whenHeard = nullptr;
        blow->removeListener(*third, "Hear");
        blow->addListener(*first, "Nod");
    };
    // Leave takes the first listener out during its own call, yet second is neither skipped nor
    // called twice.
    EXPECT_EQ(raise(), (Heard{"first.Leave", "second.Hear"}))
        << "third was removed before its turn; first.Nod waits for the next raise";
    EXPECT_EQ(raise(), (Heard{"second.Hear", "first.Nod"}));
}

TEST_F(EventTest, ListenersOfDestroyedComponentsAreSkipped) {
    blow->addListener(*first, "Hear");
    blow->addListener(*second, "Nod");
    blow->addCallback(*second, "cb", [&] { heard.push_back("second.cb"); });
    second->gameObject().destroy();
    // Two scene bindings and three added listeners make 5; destroy() takes effect only at the end
    // of the frame.
    EXPECT_EQ(raise().size(), 5u) << "until the frame ends it is still there";
    f.frames(1);
    // Everything aimed at second is gone: its scene binding, Nod, and also the callback, although
    // the lambda itself never touches second.
    EXPECT_EQ(raise(), (Heard{"first.Say(bound)", "first.Hear"}));
    EXPECT_EQ(blow->listenerCount(), 1u);
    EXPECT_TRUE(f.logged("event binding Ear.Hear: its target object is gone"));
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

// C++ names a listener by its member; it must land on the same reflected operation that scene
// data names, so the two forms can add and remove each other's listeners.
TEST_F(EventTest, AListenerNamedByItsMemberIsTheReflectedOperationOfThatMember) {
    blow->setBindings({});
    blow->addListener(*first, &Ear::Greet);
    blow->addListener(*second, &Ear::Hear);
    EXPECT_TRUE(blow->hasListener("Ear", "Wave")) << "wired under its reflected name";
    EXPECT_EQ(raise(), (Heard{"first.Wave", "second.Hear"}));

    blow->removeListener(*first, "Wave");
    blow->addListener(*third, "Nod");
    blow->removeListener(*third, &Ear::Nod);
    EXPECT_EQ(raise(), (Heard{"second.Hear"})) << "either form removes what the other added";
    blow->removeListener(*second, &Ear::Hear);
    EXPECT_EQ(blow->listenerCount(), 0u);
}

TEST_F(EventTest, AMemberThatIsNotReflectedIsAnErrorNotASilentListener) {
    blow->setBindings({});
    // Caught by hand, not with EXPECT_THROW, because the message is checked as well: it must name
    // the component type.
    try {
        blow->addListener(*first, &Ear::Shrug);
        FAIL() << "an unreflected member was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Ear"), std::string::npos) << e.what();
    }
    EXPECT_EQ(blow->listenerCount(), 0u);
    // The delayed form refuses at the call itself, not when the delay is over, and leaves nothing
    // pending.
    EXPECT_THROW(first->invoke(&Ear::Shrug, 0.5f), std::logic_error);
    EXPECT_FALSE(first->isInvoking());
}

TEST_F(EventTest, ADelayedCallNamedByItsMemberRunsTheReflectedOperation) {
    blow->setBindings({});
    heard.clear();
    first->invoke(&Ear::Greet, 0.05f);
    EXPECT_TRUE(first->isInvoking());
    // Ten frames outlast the delay of 0.05 s, and the single entry shows that the call does not
    // repeat.
    f.frames(10);
    EXPECT_EQ(heard, (Heard{"first.Wave"}));
}

}  // namespace
}  // namespace zb
