/*
 * Holds parseOptions to its rules on which options go together and which values they take. Each
 * test walks a table of argument lists, parsing a row with a fresh error string; a row with a null
 * error must parse, and the others must give no options. Refusals are compared with the whole
 * message, so rewording one in the parser means changing its rows here.
 */
#include "app/options.hpp"

#include <gtest/gtest.h>

namespace zb {
namespace {

// What only a window can do is refused in a run without one, naming the option and why, rather
// than passed over in silence.
TEST(Options, WindowOnlyOptionsAreRefusedWithoutAWindow) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // null: accepted
    };
    // The first two rows hold the same options in opposite order and expect the same message, so
    // the check cannot depend on whether --headless has been read yet.
    const Case cases[] = {
        {{"--headless", "--screenshot-after", "1", "x.png"},
         "--screenshot-after needs a window; --headless runs have none"},
        {{"--screenshot-after", "1", "x.png", "--headless"},
         "--screenshot-after needs a window; --headless runs have none"},
        {{"--headless", "--benchmark-frames", "60"},
         "--benchmark-frames needs a window; --headless runs have none"},
        {{"--demo", "--benchmark-frames", "60"},
         "--benchmark-frames needs a window; --demo runs have none"},
        {{"--demo", "--screenshot-after", "1", "x.png"},
         "--screenshot-after needs a window; --demo runs have none"},
        {{"--screenshot-after", "1", "x.png", "--benchmark-frames", "60"}, nullptr},
        {{"--headless", "--frames", "60"}, nullptr},
        {{"--headless", "--render-scale", "auto"}, "--render-scale needs a window; --headless runs have none"},
        {{"--demo", "--frame-times", "f.txt"}, "--frame-times needs a window; --demo runs have none"},
        {{"--render-scale", "0.5", "--frame-times", "f.txt"}, nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = parseOptions(c.args, error);
        // The loop gives no hint of which row failed, so the arguments are joined to label the
        // failure.
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        if (!c.error) {
            EXPECT_TRUE(options) << line << error;
            continue;
        }
        EXPECT_FALSE(options) << line;
        EXPECT_EQ(error, c.error) << line;
    }
}

// --render-scale takes auto or a scale from 0.5 to 1, and says which option is wrong otherwise.
TEST(Options, RenderScaleIsAutoOrAFractionOfTheWindow) {
    struct Case {
        std::vector<std::string> args;
        // Empty both for auto and for no option at all; in refused rows it is not compared.
        std::optional<float> scale;
        const char* error;  // null: accepted
    };
    // 0.5 is the lowest scale taken. "2" is a number out of range and "half" is no number, yet
    // both get the message that quotes the value; a missing value gets one of its own.
    const Case cases[] = {
        {{}, std::nullopt, nullptr},
        {{"--render-scale", "auto"}, std::nullopt, nullptr},
        {{"--render-scale", "0.5"}, 0.5f, nullptr},
        {{"--render-scale", "0.8"}, 0.8f, nullptr},
        {{"--render-scale", "2"}, std::nullopt, "--render-scale: \"2\" is neither auto nor a scale from 0.5 to 1.0"},
        {{"--render-scale", "half"}, std::nullopt,
         "--render-scale: \"half\" is neither auto nor a scale from 0.5 to 1.0"},
        {{"--render-scale"}, std::nullopt, "--render-scale needs auto or a scale from 0.5 to 1.0"},
        {{"--frame-times"}, std::nullopt, "--frame-times needs a file"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = parseOptions(c.args, error);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        if (c.error) {
            EXPECT_FALSE(options) << line;
            EXPECT_EQ(error, c.error) << line;
            continue;
        }
        // Has to be an ASSERT, since the next line reads through options; a failure here ends the
        // test and leaves the later rows untried.
        ASSERT_TRUE(options) << line << error;
        // Compared exactly: 0.8 must be parsed to the same float as the literal 0.8f.
        EXPECT_EQ(options->renderScale, c.scale) << line;
    }
}

// A replay starts its own level: a script, a start scene or the demo would fight it.
TEST(Options, AReplayTakesAFileAndNothingThatPicksTheScene) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // null: accepted
    };
    // With "--replay --headless" the second option must not be swallowed as the file name. The
    // clashing rows put --replay both first and last, and the message names the other option
    // either way.
    const Case cases[] = {
        {{"--replay", "r.replay", "--headless"}, nullptr},
        {{"--replay", "r.replay"}, nullptr},
        {{"--replay"}, "--replay needs a ride file"},
        {{"--replay", "--headless"}, "--replay needs a ride file"},
        {{"--replay", "r.replay", "--script", "s.zbs"},
         "--replay plays its ride from its own level; it cannot take --script as well"},
        {{"--scene", "Home", "--replay", "r.replay"},
         "--replay plays its ride from its own level; it cannot take --scene as well"},
        {{"--demo", "--replay", "r.replay"},
         "--replay plays its ride from its own level; it cannot take --demo as well"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = parseOptions(c.args, error);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        if (!c.error) {
            ASSERT_TRUE(options) << line << error;
            // The path is fixed, so an accepted row has to use r.replay.
            EXPECT_EQ(options->replay, std::filesystem::path("r.replay")) << line;
            continue;
        }
        EXPECT_FALSE(options) << line;
        EXPECT_EQ(error, c.error) << line;
    }
}

}  // namespace
}  // namespace zb
