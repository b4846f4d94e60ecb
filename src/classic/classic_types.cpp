#include "classic/classic_types.hpp"

#include "classic/levelselection.hpp"
#include "classic/main_menu.hpp"
#include "classic/turntable.hpp"
#include "classic/vehicle_selection.hpp"

namespace zb {

void registerClassicTypes() {
    registerTypes<MainMenu, VehicleSelection, Levelselection, Turntable>();
}

}  // namespace zb
