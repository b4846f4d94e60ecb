// What the windowed game sounds like: the home menu and the classic main menu captured through
// SDL's disk audio driver, quarter second by quarter second.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "support.hpp"

namespace zb::test {
namespace {

std::string str(const std::filesystem::path& p) { return p.string(); }

constexpr int kRate = 44100;
constexpr size_t kWindow = kRate / 4;  // stereo frames in a quarter second

// The loudness of each quarter second of a capture (16-bit stereo at 44.1 kHz): its RMS.
std::vector<double> windows(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    std::vector<double> out;
    for (size_t at = 0; at + kWindow * 2 <= s.size(); at += kWindow * 2) {
        double sum = 0;
        for (size_t i = at; i < at + kWindow * 2; ++i) sum += double(s[i]) * s[i];
        out.push_back(std::sqrt(sum / double(kWindow * 2)));
    }
    return out;
}

// Below this a quarter second is silence: a tune at a tenth of full volume is well above it.
constexpr double kHeard = 60;

struct Capture {
    std::vector<double> loudness;
    std::string err;
    int status = -1;
};

// The windowed game on the home menu and then the classic main menu, `seconds` each, with the
// music volume set as given (none: never set).
Capture capture(const std::string& name, const std::string& musicVolume, int seconds) {
    auto dir = freshDir("music-" + name);
    {
        std::ofstream seed(dir / "seed.zbs");
        seed << "set-pref Consent int 1\nset-pref NameSet int 1\n";
        if (!musicVolume.empty()) seed << "set-pref MusicVolume float " << musicVolume << "\n";
        seed << "quit\n";
        std::ofstream s(dir / "menus.zbs");
        s << "ads nofill\nads appopen nofill\nscene Home\nwait " << seconds << "\nscene \"Main Menu\"\nwait "
          << seconds << "\nquit\n";
    }
    auto data = str(dir / "data"), assets = str(sourceDir() / "assets");
    auto seeded = runProgram({ZEMBRALA, "--headless", "--assets", assets, "--data-dir", data, "--script",
                              str(dir / "seed.zbs")});
    Capture c;
    if (seeded.status != 0) {
        c.err = "seeding: " + seeded.err;
        return c;
    }
    auto r = runProgram({ZEMBRALA, "--assets", assets, "--data-dir", data, "--script", str(dir / "menus.zbs")},
                        {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", str(dir / "capture.raw")}});
    c.status = r.status;
    c.err = r.err + r.out;
    c.loudness = windows(dir / "capture.raw");
    return c;
}

TEST(MusicCapture, TheHomeMenuAndTheClassicMainMenuPlayMusicAndAreSilentWithMusicAtZero) {
    const int seconds = 4;
    Capture on = capture("default", "", seconds);
    ASSERT_EQ(on.status, 0) << on.err;
    // From the first quarter second heard to the last: the two menus, one tune into the next.
    auto first = std::find_if(on.loudness.begin(), on.loudness.end(), [](double v) { return v > kHeard; });
    ASSERT_NE(first, on.loudness.end()) << "nothing was heard at all";
    auto last = std::find_if(on.loudness.rbegin(), on.loudness.rend(), [](double v) { return v > kHeard; });
    const size_t from = size_t(first - on.loudness.begin()), to = on.loudness.size() - size_t(last - on.loudness.rbegin());
    // The menus were on screen for 2 x `seconds`: the music starts within the first second of
    // the home menu and lasts to the end.
    EXPECT_GE(to - from, size_t((2 * seconds - 1) * 4)) << "windows " << from << ".." << to << " of "
                                                         << on.loudness.size();
    size_t heard = size_t(std::count_if(on.loudness.begin() + long(from), on.loudness.begin() + long(to),
                                        [](double v) { return v > kHeard; }));
    EXPECT_GE(double(heard), 0.9 * double(to - from)) << heard << " of " << to - from << " quarter seconds";

    Capture off = capture("muted", "0", seconds);
    ASSERT_EQ(off.status, 0) << off.err;
    ASSERT_GE(off.loudness.size(), size_t(2 * seconds * 4)) << "the capture is too short to tell";
    double loudest = *std::max_element(off.loudness.begin(), off.loudness.end());
    EXPECT_LE(loudest, kHeard) << "something sounded with the music volume at 0";
}

}  // namespace
}  // namespace zb::test
