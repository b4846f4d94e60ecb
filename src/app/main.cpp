#include "app/game_types.hpp"
#include "app/runtime.hpp"

int main(int argc, char** argv) { return zb::runMain(argc, argv, zb::registerGameTypes); }
