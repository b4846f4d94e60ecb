/*
 * Declares the call that registers the foundation component types.
 */
#pragma once

namespace zb {
void registerFoundationTypes();
}
