/*
 * Turns the program's arguments into an Options value, or into one message that says what is wrong
 * with them. Parsing goes in two passes: a loop takes the arguments from left to right and fills
 * in the options, then a few checks refuse combinations that cannot run together. The small number
 * parsers and the value lambda report failure as an empty optional, and the first failure ends the
 * parse. Nothing is opened or created here; paths are only stored, and the run that follows finds
 * out whether they can be used.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstdlib>

#include "platform/port/charconv.hpp"
#include "platform/render/render_scale.hpp"

namespace zb {

// This text is written by hand and not built from parseOptions, so an option added, renamed or
// dropped there has to be changed here too.
std::string usageText() {
    // A raw string keeps line breaks and indentation exactly as typed, and they reach the terminal
    // that way. A closing parenthesis directly followed by a double quote would end it early.
    return R"(usage: zembrala [options]

Runs Zembrala. Without --headless it opens the game window.

  --headless              run without a window or sound, 1/60 s a frame, as fast as possible
  --demo                  let the game play itself in the terminal, headless: from the boot
                          scene through a career race, printing how it goes (what runs when
                          there is no display for the window)
  --script FILE           play an automation script (headless runs end when it ends)
  --data-dir DIR          where progress, analytics, notifications and the log
                          (zembrala.log) are kept
                          (default $XDG_DATA_HOME/zembrala or ~/.local/share/zembrala)
  --verbose               print the game's log on standard error as well as in zembrala.log
  --assets DIR            another asset tree (scenes/, resources/), for level makers and tests
  --start-utc ISO8601     start the game clock at this instant (headless runs)
  --scene NAME            start in this scene instead of build index 0
  --frames N              end a headless run after N frames
  --ads CONFIG            simulated ad network configuration (JSON file, see docs/ads.md);
                          without it the window fills every ad and headless runs fill none
  --debug-ads             open the ad manager's developer panel (buttons that request and
                          show each kind of ad)
  --seed N                seed for the game's random choices (default 0)
  --replay FILE           play a recorded ride (DATA_DIR/replays/MODE-LEVEL.replay, MODE
                          career, ramp, classic or classic-play) from its level's start,
                          print its result in one line and exit: 0 when it
                          reaches the recorded result to the frame, 1 when it does not, 2 when
                          the file cannot be read or another game version wrote it; progress
                          in the data directory is left as it is
  --screenshot-after SECONDS FILE
                          save a PNG of the window after that much time; a run without a
                          script then ends (windowed runs; refused with --headless or --demo)
  --benchmark-frames N    after the script, render N frames without vsync and print the
                          frames per second on the last line (windowed runs; refused with
                          --headless or --demo)
  --render-scale auto|S   draw the 3D scene at S (0.5 to 1.0) of the window's resolution and
                          stretch it over the window, the interface always at full resolution;
                          auto (the default) lowers it while frames come too slowly and raises
                          it again when there is room (windowed runs)
  --frame-times FILE      write one line a frame shown: when it was swapped (seconds since the
                          window opened) and how long since the one before (ms), under a header
                          line naming the columns (windowed runs)
  --notifications         list the notification channels, pending and displayed
                          notifications kept in the data directory, and exit
  --help                  show this text and exit

Exit status: 0 the run ended normally, 1 a script's expectation failed or a replay did not reach
its recorded result, 2 a bad command line, script, asset, ride file or start-up, 3 the display was lost (a windowed run under X whose X server went
away: the progress is saved and zembrala.log says so first).
)";
}

// Only works out a path; Runtime::startUp creates the directory. Callers hand the result to
// value_or, so this runs even when --data-dir is given.
std::filesystem::path defaultDataDir() {
    // A variable that is set but empty counts as unset. Otherwise an empty XDG_DATA_HOME would
    // give the relative path "zembrala", which depends on where the program was started.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "zembrala";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zembrala";
    // With neither variable usable, the data lands under the directory the program was started
    // from.
    return std::filesystem::current_path() / "zembrala-data";
}

static std::optional<uint64_t> parseCount(const std::string& s) {
    uint64_t v = 0;
    auto r = port::fromChars(s.data(), s.data() + s.size(), v);
    // The whole text has to be the number: "12x" stops at the x, short of the end, and is refused
    // instead of being read as 12.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

static std::optional<double> parseSeconds(const std::string& s) {
    double v = 0;
    auto r = port::fromChars(s.data(), s.data() + s.size(), v);
    // Written as !(v >= 0) and not v < 0 so that NaN, for which every comparison is false, is
    // refused along with negative numbers. Zero is accepted.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !(v >= 0)) return std::nullopt;
    return v;
}

// When an option is repeated the later value wins. The error is written only on failure, and
// runMain prints it after the program's name and exits with 2. Since --help is just a flag here, a
// bad argument beside it still fails the parse.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the current option and moves i onto it, so the loop's own ++i
        // then steps past it. The reference a stays bound to the option's name, which later
        // messages rely on.
        auto value = [&](const char* what) -> std::optional<std::string> {
            // The rfind call tests for a leading "--", so a forgotten value is noticed: "--script
            // --headless" gives "--script needs a script file" and does not take --headless as the
            // file. A single dash passes and is left to the option's own check.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--demo") o.demo = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--notifications") o.listNotifications = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--debug-ads") o.debugAds = true;
        else if (a == "--script") {
            auto v = value("a script file");
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--data-dir") {
            auto v = value("a directory");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--assets") {
            auto v = value("a directory");
            if (!v) return std::nullopt;
            o.assets = *v;
        } else if (a == "--start-utc") {
            auto v = value("an ISO 8601 instant such as 2026-12-23T06:00:00Z");
            if (!v) return std::nullopt;
            o.startUtc = parseIso8601(*v);
            if (!o.startUtc) {
                error = "--start-utc: \"" + *v + "\" is not an ISO 8601 instant such as 2026-12-23T06:00:00Z";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            auto v = value("a scene name");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--frames" || a == "--benchmark-frames" || a == "--seed") {
            auto v = value("a whole number");
            if (!v) return std::nullopt;
            auto n = parseCount(*v);
            if (!n) {
                error = a + ": \"" + *v + "\" is not a whole number";
                return std::nullopt;
            }
            // These counts stay distinct from unset ones: --frames 0 ends a headless run before
            // its first frame, while no --frames sets no limit.
            if (a == "--frames") o.frames = *n;
            else if (a == "--seed") o.seed = *n;
            else o.benchmarkFrames = *n;
        } else if (a == "--render-scale") {
            auto v = value("auto or a scale from 0.5 to 1.0");
            if (!v) return std::nullopt;
            std::string why;
            if (!parseRenderScale(*v, o.renderScale, why)) {
                error = "--render-scale: " + why;
                return std::nullopt;
            }
            // An empty renderScale also stands for auto, so this flag is what tells the later
            // check that the option was given at all.
            o.renderScaleGiven = true;
        } else if (a == "--frame-times") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            o.frameTimes = *v;
        } else if (a == "--replay") {
            auto v = value("a ride file");
            if (!v) return std::nullopt;
            o.replay = *v;
        } else if (a == "--ads") {
            auto v = value("a configuration file");
            if (!v) return std::nullopt;
            o.adsConfig = *v;
        } else if (a == "--screenshot-after") {
            // Takes two values, and the order of the calls matters: for "--screenshot-after 2.5
            // shot.png" the first call returns 2.5 and the second shot.png.
            auto s = value("SECONDS FILE");
            if (!s) return std::nullopt;
            o.screenshotAfter = parseSeconds(*s);
            if (!o.screenshotAfter) {
                error = "--screenshot-after: \"" + *s + "\" is not a number of seconds";
                return std::nullopt;
            }
            auto f = value("a file after the seconds");
            if (!f) return std::nullopt;
            o.screenshotFile = *f;
        } else {
            // Names are compared whole, so "--frames=10" ends up here, as does a stray file name
            // without an option before it.
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    // The combinations are checked after the loop so that the order of the options on the command
    // line makes no difference.
    if (o.demo && o.script) {
        error = "--demo plays its own script; it cannot take --script as well";
        return std::nullopt;
    }
    // Runtime::startReplay picks the scene from the ride itself, which would overwrite a --scene.
    // When several of these are given, the message names the first in the order script, scene,
    // demo.
    if (o.replay && (o.script || o.scene || o.demo)) {
        error = std::string("--replay plays its ride from its own level; it cannot take ") +
                (o.script ? "--script" : o.scene ? "--scene" : "--demo") + " as well";
        return std::nullopt;
    }
    // Only a window has a picture to save and frames to draw; a headless run would pass over them.
    const char* windowOnly = o.screenshotAfter   ? "--screenshot-after"
                             : o.benchmarkFrames ? "--benchmark-frames"
                             : o.renderScaleGiven ? "--render-scale"
                             : o.frameTimes       ? "--frame-times"
                                                  : nullptr;
    // If both --headless and --demo are given, the message blames --headless.
    if ((o.headless || o.demo) && windowOnly) {
        error = std::string(windowOnly) + " needs a window; " + (o.headless ? "--headless" : "--demo") +
                " runs have none";
        return std::nullopt;
    }
    return o;
}

}  // namespace zb
