/*
 * Declares the single call that registers the gameplay component types.
 */
#pragma once

namespace zb {
void registerGameplayTypes();
}
