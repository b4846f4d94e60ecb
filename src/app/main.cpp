// The program: headless runs here; a window (or the terminal demo) is handed over to
// zembrala-window beside it, so headless runs never load the windowing and sound libraries,
// which cost more than the rest of a headless start-up.
#include "app/game_types.hpp"
#include "app/runtime.hpp"

int main(int argc, char** argv) {
    return zb::runMain(argc, argv, zb::registerGameTypes,
                       [argv](const zb::Options&) { return zb::handOverTo("zembrala-window", argv); });
}
