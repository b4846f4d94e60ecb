#include "platform/prefs/prefs.hpp"

#include <limits>

namespace zb {

int saturatingAdd(int a, int b) {
    int sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow only happens when both have the same sign, so b's sign says which end was passed.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace zb
