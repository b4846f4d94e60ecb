// The track description loader: any bytes are a track or one clear error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vehicle/track_description.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto track = zb::parseTrackDescription(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!track && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
