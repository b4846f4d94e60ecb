#pragma once
// On each bike model of the bike selection: its price in coins and its four specs, each shown
// directly as a bar value and as a percentage figure.

#include "platform/engine/object.hpp"

namespace zb {

class BikeInfo : public Component {
    ZB_COMPONENT(BikeInfo)
public:
    int price = 0;
    int handling = 0;
    int topSpeed = 0;
    int acceleration = 0;
    int brakes = 0;

    static void reflect(TypeBuilder<BikeInfo>& t);
};

}  // namespace zb
