// Auto go and assist for the classic vehicles, from the classic controls toggle and the live
// settings; the level controller hands them to the vehicle when the ride starts.

#include "classic/classic_support.hpp"
#include "level_scene.hpp"

namespace zb {
namespace {

TEST(ClassicRidingSettings, ControlDecidesAutoGoAndAbsentLeavesItToTheLiveSetting) {
    struct Case {
        int control;  // -1: absent
        int autoGo;   // -1: absent
        int assist;   // -1: absent
        bool drives, assisted;
    };
    for (Case c : {Case{-1, -1, -1, false, true},
                   {-1, 1, -1, true, true},
                   {0, -1, -1, true, true},
                   {0, 0, 0, true, false},
                   {1, 1, 1, false, true},
                   {1, -1, 0, false, false}}) {
        test::LevelScene s(4, 1);
        auto set = [&](const char* key, int v) {
            if (v >= 0) s.w.prefs.setInt(key, v);
        };
        set("Control", c.control);
        set("AutoGo", c.autoGo);
        set("Assist", c.assist);
        s.controller().autoGo = !c.drives;
        s.controller().assist = !c.assisted;
        s.ride();
        EXPECT_EQ(s.controller().autoGo, c.drives) << c.control << " " << c.autoGo;
        EXPECT_EQ(s.controller().assist, c.assisted) << c.assist;
    }
}

}  // namespace
}  // namespace zb
