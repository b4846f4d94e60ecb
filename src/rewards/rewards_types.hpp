#pragma once

namespace zb {
// Makes the rewards components known by name to scene data.
void registerRewardsTypes();
}
