/*
 * Checks what a type makes known through its reflect function: fields, statics, operations and
 * references to other types. Tally supplies statics to reset and operations to call by name, while
 * Ping and Pong refer to each other to show that registration copes with a circle. Tests read the
 * type description, act through it and compare the result with the members of the C++ class.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.hpp"

namespace zb {
namespace {

class Tally : public Component {
    ZB_COMPONENT(Tally)
public:
    static inline int total = 3;
    static inline Tally* instance = nullptr;
    int hits = 0;
    std::string last;
    static void reflect(TypeBuilder<Tally>& t) {
        // Registering the static is what lets resetStatics bring it back to its starting value of
        // 3; the instance pointer goes back to null.
        t.staticField("total", &Tally::total);
        t.staticInstance(&Tally::instance);
        t.field("hits", &Tally::hits);
        t.op("Hit", &Tally::Hit);
        t.op("Add", &Tally::Add);
        t.op("Say", &Tally::Say);
        t.op("Hits", &Tally::Hits);
    }
    void onDestroy() override { ++total; }  // a step that writes a static, as game code does
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
    void Say(std::string s) { last = std::move(s); }
    int Hits() { return hits; }
};

// Two types that name each other, as screens that hand over to one another do.
class Ping;
class Pong : public Component {
    ZB_COMPONENT(Pong)
public:
    Ref<Ping> back;
    // Only declared here: Ping is not yet complete at this point, and the body needs its type.
    static void reflect(TypeBuilder<Pong>& t);
};
class Ping : public Component {
    ZB_COMPONENT(Ping)
public:
    Ref<Pong> next;
    Ref<Ping> self;
    static void reflect(TypeBuilder<Ping>& t) {
        t.field("next", &Ping::next);
        t.field("self", &Ping::self);
    }
};
void Pong::reflect(TypeBuilder<Pong>& t) { t.field("back", &Pong::back); }

TEST(Reflection, TypesThatReferToEachOtherOrThemselvesRegister) {
    // Only Ping is asked for, yet Pong must be registered afterwards, and its own field leads back
    // to Ping while Ping is still being registered. The pointers compared below show that both
    // ends share one description per type.
    const TypeInfo& ping = typeInfoOf<Ping>();
    const TypeInfo* pong = Registry::global().find("Pong");
    ASSERT_NE(pong, nullptr) << "a type named by a field registers with it";
    EXPECT_EQ(ping.field("next")->type.component, pong);
    EXPECT_EQ(ping.field("self")->type.component, &ping);
    EXPECT_EQ(pong->field("back")->type.component, &ping);
    EXPECT_EQ(pong->field("back")->type.describe(), "Ping reference");
}

TEST(Reflection, ResetStaticsRestoresRegisteredStatics) {
    const TypeInfo& t = typeInfoOf<Tally>();
    {
        test::EngineFixture f;
        Tally* a = f.make("A")->addComponent<Tally>();
        Tally::instance = a;
        // A static belongs to no object, so null is passed where a field would need its component.
        t.field("total")->set(nullptr, Value(9));
        EXPECT_EQ(Tally::total, 9);
        EXPECT_EQ(t.field("total")->get(nullptr).toInt(), 9);
        Registry::global().resetStatics();
        EXPECT_EQ(Tally::total, 3);
        EXPECT_EQ(Tally::instance, nullptr);
        // When the scope ends, destroying the component raises this to 12 and the reset then
        // restores 3. With the reset first, the destroy step would leave 4.
        Tally::total = 11;
    }
    EXPECT_EQ(Tally::total, 3)
        << "the fixture resets them after the engine's last destroy steps have run";
}

TEST(Reflection, OperationsAreCalledByNameWithTheirArgument) {
    test::EngineFixture f;
    Tally* a = f.make("A")->addComponent<Tally>();
    EXPECT_TRUE(callOperation(*a, "Hit", {}, f.log));
    EXPECT_TRUE(callOperation(*a, "Add", Value(4), f.log));
    EXPECT_TRUE(callOperation(*a, "Say", Value("hi"), f.log));
    Value result;
    EXPECT_TRUE(callOperation(*a, "Hits", {}, f.log, &result));
    // One from Hit and 4 from Add make 5.
    EXPECT_EQ(result.toInt(), 5);
    EXPECT_EQ(a->last, "hi");

    EXPECT_FALSE(callOperation(*a, "Add", Value(Vec2{1, 2}), f.log));
    EXPECT_TRUE(f.logged("Tally.Add takes an int, got (1, 2)"));
    EXPECT_FALSE(callOperation(*a, "Miss", {}, f.log));
    EXPECT_TRUE(f.logged("no operation Tally.Miss on /A"));
    // Neither refused call changed anything: the count is still 5.
    EXPECT_EQ(a->hits, 5);
}

}  // namespace
}  // namespace zb
