/*
 * Declares the call that registers the splash components.
 */
#pragma once

namespace zb {
void registerSplashTypes();
}
