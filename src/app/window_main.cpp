// The windowed build: a window with sound and input, or the demo in the terminal; headless
// runs work here too.
#include "app/game_types.hpp"
#include "app/runtime.hpp"
#include "app/windowed.hpp"

int main(int argc, char** argv) {
    return zb::runMain(argc, argv, zb::registerGameTypes, [](const zb::Options& options) {
        return options.demo ? zb::runDemo(options, zb::registerGameTypes)
                            : zb::runWindowed(options, zb::registerGameTypes);
    });
}
