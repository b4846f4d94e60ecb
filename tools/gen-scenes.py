#!/usr/bin/env python3
# Writes every generated scene and template: the live bikes and the classic vehicles, the live
# race scene GamePlay with its pop-up text and particle templates, the classic scenes (Level1 ...
# Level15, "Game Play", "Game Over"), the classic menus "Main Menu", and each level's scenery
# (scenery/*.json and its templates). The cut-scene flights and the scenery follow the track files,
# so run it again after changing a track:
#   tools/gen-scenes.py            (writes into assets/)
#   tools/gen-scenes.py OUT_DIR    (writes OUT_DIR/scenes, OUT_DIR/resources; to compare)
import os, sys

from scenegen import classic, gameplay, main_menu, scenery, vehicles

assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
out_dir = sys.argv[1] if len(sys.argv) > 1 else assets
vehicles.write(os.path.join(out_dir, "resources", "Prefab", "Vehicles"),
               os.path.join(out_dir, "resources", "Prefab", "Bikes"))
gameplay.write(out_dir)
classic.write(out_dir)
main_menu.write(out_dir)
scenery.write(out_dir)
