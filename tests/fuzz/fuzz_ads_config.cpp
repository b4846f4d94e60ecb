// The --ads configuration: any bytes are a configuration or one clear error naming the file and
// a JSON pointer; what is accepted is in range, and on it every load completes within the bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/adsdk/simulated_network.hpp"

using namespace zb::ads;

namespace {

bool inRange(double seconds) { return seconds >= 0 && seconds <= kMaxLatency; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxConfigBytes) return 0;  // the file reader refuses these before parsing
    std::string error;
    auto config = NetworkConfig::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (!config) {
        if (error.rfind("fuzz.json: /", 0) != 0) __builtin_trap();
        return 0;
    }
    if (!inRange(config->latency)) __builtin_trap();
    for (const FormatConfig& f : config->formats) {
        if (!(f.fillRate >= 0 && f.fillRate <= 1)) __builtin_trap();
        if (f.latency && !inRange(*f.latency)) __builtin_trap();
    }

    // Whatever was configured, a load of each format and the initialisation complete once the
    // longest latency has passed.
    SimulatedAdNetwork net(std::move(*config), true, 1);
    int done = 0;
    net.initialize([&](auto) { ++done; });
    net.loadAppOpen("a", {}, [&](auto, auto) { ++done; });
    net.loadInterstitial("i", {}, [&](auto, auto) { ++done; });
    net.loadRewarded("r", {}, [&](auto, auto) { ++done; });
    net.step(0);
    net.step(kMaxLatency);
    if (done != 4) __builtin_trap();
    return 0;
}
