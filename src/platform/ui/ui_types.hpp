#pragma once
// Makes every interface component type known by name, for scene data and the automation
// driver. Call once at start-up (tests: in their fixture).

namespace zb {

void registerUiTypes();

}  // namespace zb
