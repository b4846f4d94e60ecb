#pragma once

namespace zb {

void registerClassicTypes();

}  // namespace zb
