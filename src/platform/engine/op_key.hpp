#pragma once
// Which member function an operation was registered with, so C++ can name an operation by its
// member (`&BikeSelectionScript::AddFreeCash`) and still go through the reflected table that scene
// data uses: the typed call finds the operation whose key matches and uses its name.

#include <array>
#include <cstring>
#include <typeinfo>

namespace zb {

struct OpKey {
    const std::type_info* type = nullptr;  // the member pointer's own type
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};

    bool operator==(const OpKey& o) const {
        return type && o.type && *type == *o.type && bytes == o.bytes;
    }
};

template <class M>
OpKey opKeyOf(M member) {
    static_assert(sizeof(M) <= sizeof(OpKey::bytes), "a member pointer of an unusual size");
    OpKey k;
    k.type = &typeid(M);
    std::memcpy(k.bytes.data(), &member, sizeof(M));
    return k;
}

}  // namespace zb
