/*
 * Registers nine component classes in a single call; a new menu component has to be added to this
 * list, and its header to the includes, before scene data can name it.
 */
#include "menus/menus_types.hpp"

#include "menus/bike_info.hpp"
#include "menus/bike_selection_script.hpp"
#include "menus/chosen_avatar.hpp"
#include "menus/levels_selection_script.hpp"
#include "menus/menu_script.hpp"
#include "menus/mode_selection_script.hpp"
#include "menus/panel_switch.hpp"
#include "menus/player_info_settings.hpp"
#include "menus/settings_panel.hpp"

namespace zb {

void registerMenusTypes() {
    registerTypes<MenuScript, ModeSelectionScript, LevelsSelectionScript, BikeInfo,
                  BikeSelectionScript, PlayerInfoSettings, PanelSwitch, ChosenAvatar,
                  SettingsPanel>();
}

}  // namespace zb
