/*
 * Registers a bike's price and specs by name, so that scene data can fill them for the bike
 * selection.
 */
#include "menus/bike_info.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void BikeInfo::reflect(TypeBuilder<BikeInfo>& t) {
    t.field("price", &BikeInfo::price);
    t.field("handling", &BikeInfo::handling);
    t.field("topSpeed", &BikeInfo::topSpeed);
    t.field("acceleration", &BikeInfo::acceleration);
    t.field("brakes", &BikeInfo::brakes);
}

}  // namespace zb
