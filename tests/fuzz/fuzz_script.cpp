// The automation script parser: any bytes are a script or one clear error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = zb::parseScript(std::string_view(reinterpret_cast<const char*>(data), size),
                                  "fuzz.zbs", error);
    if (!script && error.rfind("fuzz.zbs:", 0) != 0) __builtin_trap();  // errors name the file
    return 0;
}
