#pragma once

namespace zb {
// Registers every game component type, so scenes can name them.
void registerGameTypes();
}
