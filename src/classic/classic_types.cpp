/*
 * Hands the classic component types to registerTypes in a single call.
 */
#include "classic/classic_types.hpp"

#include "classic/final_game_over.hpp"
#include "classic/follow_target.hpp"
#include "classic/free_mode_game_manager.hpp"
#include "classic/get_points.hpp"
#include "classic/hud_camera_script.hpp"
#include "classic/items.hpp"
#include "classic/levelselection.hpp"
#include "classic/look_at_check_point.hpp"
#include "classic/main_menu.hpp"
#include "classic/next_position.hpp"
#include "classic/smooth_follow_arrow.hpp"
#include "classic/smooth_follow_csharp.hpp"
#include "classic/timer.hpp"
#include "classic/trigger_relay.hpp"
#include "classic/turntable.hpp"
#include "classic/vehicle_selection.hpp"

namespace zb {

// The template arguments are the complete list of what is registered here, so a new classic
// component needs both its include above and an entry in this list. The order of the entries
// follows the includes only in part.
void registerClassicTypes() {
    registerTypes<LookAtCheckPoint, GetPoints, items, NextPosition, Timer, SmoothFollowCSharp,
                  SmoothFollowArrow, FollowTarget, FreeModeGameManager, HudCameraScript,
                  FinalGameOver, TriggerRelay, MainMenu, VehicleSelection, Levelselection,
                  Turntable>();
}

}  // namespace zb
