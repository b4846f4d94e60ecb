// The program itself: screenshots of fixture and real scenes, the script's screenshot command,
// the benchmark line, the demo and what happens without a display.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "support.hpp"

namespace zb::test {
namespace {

// Arguments and environment values are passed to runProgram as strings.
std::string str(const std::filesystem::path& p) { return p.string(); }

TEST(Screenshots, MenuFixtureIsDrawnWhereItsSceneSaysItIs) {
    auto dir = freshDir("menu");
    auto shot = dir / "menu.png";
    // --screenshot-after takes two values, the delay in seconds and the file to write. The data
    // directory lies inside the test's own folder.
    auto r = runProgram({FIXTURE_HOST, "--assets", str(sourceDir() / "tests/flows/assets"), "--scene", "Menu",
                         "--data-dir", str(dir / "data"), "--screenshot-after", "0.3", str(shot)});
    ASSERT_EQ(r.status, 0) << r.err;
    auto p = loadPng(shot);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->width, 1280);
    ASSERT_EQ(p->height, 720);
    EXPECT_GT(p->distinctColors(), 8);
    Rgb blue = hex("2E86DE");
    EXPECT_TRUE(p->near(20, 300, blue));
    EXPECT_TRUE(p->near(1270, 20, blue));
    // AddTwo: 200x80 at 40,40 from the bottom-left corner, orange, with its dark label.
    EXPECT_TRUE(p->near(45, 605, hex("FFB020")));
    EXPECT_TRUE(p->near(235, 675, hex("FFB020")));
    // Counts pixels instead of sampling one, since the exact place of a glyph is not fixed here;
    // the tolerance of 40 takes in blended edges.
    EXPECT_GT(p->count({40, 600, 200, 80}, hex("333333"), 40), 100);
    // The dialog (black at 75 %) darkens the background and the white button beneath it.
    EXPECT_TRUE(p->near(400, 220, Rgb{11, 33, 55}, 8));
    EXPECT_TRUE(p->near(640, 350, Rgb{63, 63, 63}, 8));
}

TEST(Screenshots, RealScenesAreDrawn) {
    std::ifstream in(sourceDir() / "assets/scenes/index.json");
    auto index = nlohmann::json::parse(in);
    std::vector<std::string> names;
    // An index entry is either a bare name or an object with a "name" field.
    for (auto& e : index["scenes"]) names.push_back(e.is_string() ? e.get<std::string>() : e["name"].get<std::string>());
    int checked = 0;
    for (const char* scene : {"Splash", "Home", "GamePlay"}) {
        // A scene missing from the index is passed over, not failed; the test is skipped only when
        // none of the three is there.
        if (std::find(names.begin(), names.end(), scene) == names.end()) continue;
        SCOPED_TRACE(scene);
        auto dir = freshDir(std::string("real-") + scene);
        auto shot = dir / "shot.png";
        auto r = runProgram({ZEMBRALA, "--scene", scene, "--data-dir", str(dir / "data"),
                             "--screenshot-after", "1", str(shot)});
        ASSERT_EQ(r.status, 0) << r.err;
        auto p = loadPng(shot);
        ASSERT_TRUE(p);
        EXPECT_GT(p->distinctColors(), 50);  // panels, text edges, shapes: not a blank frame
        ++checked;
    }
    if (!checked) GTEST_SKIP() << "the game has none of these scenes yet";
}

TEST(Screenshots, ScriptCommandWritesThePicture) {
    auto dir = freshDir("script");
    // The "nested" folder is not created here, so the command has to make it.
    auto shot = dir / "nested" / "from-script.png";
    auto script = dir / "shot.zbs";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts. The screenshot must stay on the third line, which the headless
    // check below quotes. The field check after it shows that the script carries on once the
    // picture is taken.
    std::ofstream(script) << "tap /Canvas/AddTwo\nwait frames 2\nscreenshot \"" << str(shot) << "\"\n"
                          << "expect-field FlowCounter.count == 2\n";
    auto r = runProgram({FIXTURE_HOST, "--assets", str(sourceDir() / "tests/flows/assets"), "--scene", "Menu",
                         "--data-dir", str(dir / "data"), "--script", str(script)});
    // Status 0 covers the script's expect-field line too, which needs the tap to have counted 2.
    ASSERT_EQ(r.status, 0) << r.err;
    auto p = loadPng(shot);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->near(20, 300, hex("2E86DE")));

    // Headless runs have no picture to take: the command fails the line.
    r = runProgram({FIXTURE_HOST, "--headless", "--assets", str(sourceDir() / "tests/flows/assets"), "--scene",
                    "Menu", "--data-dir", str(dir / "data"), "--script", str(script)});
    // A failed script line ends with 1, while the refused options further down end with 2. The
    // picture from the first run is still on disk, so its presence says nothing about this run.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("shot.zbs:3: screenshot needs a windowed run"), std::string::npos) << r.err;
}

TEST(Benchmark, PrintsFramesPerSecondLast) {
    auto dir = freshDir("bench");
    auto r = runProgram({ZEMBRALA, "--assets", str(sourceDir() / "tests/visual/assets"), "--scene", "View",
                         "--data-dir", str(dir / "data"), "--benchmark-frames", "20"});
    ASSERT_EQ(r.status, 0) << r.err;
    // regex_match needs the entire last line to fit, so nothing may follow the figure and it has
    // exactly one decimal.
    EXPECT_TRUE(std::regex_match(r.lastLine(), std::regex("[0-9]+\\.[0-9] fps"))) << r.out;
    EXPECT_NE(r.out.find("benchmark: 20 frames at 1280x720"), std::string::npos) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(" s, [0-9]+\\.[0-9]{2} ms of processor time a frame, "))) << r.out;
}

TEST(Demo, PlaysFromTheBootSceneOnAProgressStoreOfItsOwn) {
    auto home = freshDir("demo-home");
    // XDG_DATA_HOME moves the default data folder into the test's directory, where the store and
    // the log can be checked without touching the user's own.
    auto r = runProgram({ZEMBRALA, "--demo"}, {{"XDG_DATA_HOME", str(home)}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("demo: scene Boot"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(home / "zembrala" / "progress.db"));
    std::ifstream in(sourceDir() / "assets/scenes/index.json");
    // The quotes keep a longer scene name from matching, and searching the dumped text covers both
    // forms of index entry. Without that scene the demo has no race to check, so finishing is
    // enough.
    if (nlohmann::json::parse(in).dump().find("\"GamePlay\"") == std::string::npos) {
        EXPECT_NE(r.out.find("demo: finished"), std::string::npos) << r.out;
        return;
    }
    // The race, in the order it happens.
    size_t at = 0;
    for (const char* line : {"demo: scene Home", "demo: scene GamePlay", "demo: countdown", "demo: go!",
                             "demo: checkpoint 1", "demo: crash! lives left: 2",
                             "demo: back on the road", "demo: checkpoint 2",
                             "demo: level completed: +", "demo: finished\n"}) {
        size_t found = r.out.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " after offset " << at << " in\n" << r.out;
        if (found != std::string::npos) at = found;
    }
    // The terminal shows the narration alone; the game's log is kept in its usual file.
    auto logOf = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Neither stream may carry log lines. The check on the log file afterwards proves that the
    // error was really logged, so its absence here is not for want of it.
    for (const std::string* stream : {&r.out, &r.err}) {
        EXPECT_EQ(stream->find("error: Life"), std::string::npos) << *stream;
        EXPECT_EQ(stream->find("Creating banner"), std::string::npos) << *stream;
    }
    EXPECT_NE(logOf(home / "zembrala" / "zembrala.log").find("error: Life"), std::string::npos);

    // Progress of the player's own is left alone even when named; --verbose adds the log to
    // standard error.
    auto own = freshDir("demo-own");
    // Here the folder is named by --data-dir instead of the environment, and still must not gain a
    // progress.db.
    r = runProgram({ZEMBRALA, "--demo", "--data-dir", str(own), "--verbose"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(own / "progress.db"));
    EXPECT_NE(r.err.find("error: Life"), std::string::npos) << r.err;
    // --verbose leaves standard output to the narration, and the file keeps its copy as well.
    EXPECT_EQ(r.out.find("error: Life"), std::string::npos) << r.out;
    EXPECT_NE(logOf(own / "zembrala.log").find("error: Life"), std::string::npos);
}

TEST(Demo, WithoutADisplayTheRunPlaysTheDemoInstead) {
    auto home = freshDir("nodisplay");
    // Blank values hide any display the tests themselves run under. SDL_VIDEODRIVER is blanked
    // too, since an inherited one could select a driver that needs no display.
    std::map<std::string, std::string> noDisplay{
        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"XDG_DATA_HOME", str(home)}};
    auto r = runProgram({ZEMBRALA}, noDisplay);
    EXPECT_EQ(r.status, 0) << r.err;
    // The notice goes to standard error, the narration to standard output.
    EXPECT_NE(r.err.find("no display found"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("demo: scene Boot"), std::string::npos) << r.out;

    // What only a window can do is refused, naming the option.
    r = runProgram({ZEMBRALA, "--screenshot-after", "1", str(home / "x.png")}, noDisplay);
    // Falling back to the demo would leave the requested picture untaken, so the run stops with
    // status 2 instead.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--screenshot-after needs a window"), std::string::npos) << r.err;
}

TEST(Options, DemoTakesNoScriptOfItsOwn) {
    auto r = runProgram({ZEMBRALA, "--demo", "--script", "x.zbs"});
    EXPECT_EQ(r.status, 2);
    // No x.zbs is written by this test; the message must name the option, not merely complain of a
    // file.
    EXPECT_NE(r.err.find("--demo"), std::string::npos) << r.err;
    r = runProgram({ZEMBRALA, "--help"});
    EXPECT_NE(r.out.find("--demo"), std::string::npos);
}

}  // namespace
}  // namespace zb::test
