// Prints the game's centre line of a track description, one frame a line: "s x y z heading", so
// tests/cli/centre-lines.py can hold the scene generator's line to it.
//   track_centre_line TRACK.json

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/vehicle/track_description.hpp"
#include "platform/vehicle/track_line.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: track_centre_line TRACK.json\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto desc = zb::parseTrackDescription(text.str(), error);
    if (!desc) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 2;
    }
    std::vector<float> starts;
    for (const auto& f : zb::trackline::centreLine(*desc, starts))
        std::printf("%.6f %.6f %.6f %.6f %.6f\n", f.s, f.pos.x, f.pos.y, f.pos.z, f.heading);
    return 0;
}
