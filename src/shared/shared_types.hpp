#pragma once

namespace zb {

// The components both flows share.
void registerSharedTypes();

}  // namespace zb
