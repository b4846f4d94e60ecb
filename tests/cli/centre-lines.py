#!/usr/bin/env python3
"""The scene generator's centre line (tools/scenegen/tracks.py) follows the game's, within 1 cm,
on every track in assets/tracks: spawn points and cut-scene flights are placed on the road the
game builds.
    centre-lines.py TRACK_CENTRE_LINE SOURCE_DIR"""
import glob, math, os, subprocess, sys

TOLERANCE = 0.01  # m

def lerp_at(pts, s):
    """(x, y, z) at distance s along points (s, x, y, z), linearly between them."""
    for a, b in zip(pts, pts[1:]):
        if b[0] >= s:
            u = (s - a[0]) / max(1e-9, b[0] - a[0])
            return tuple(a[i] + (b[i] - a[i]) * u for i in (1, 2, 3))
    return pts[-1][1:4]

def main():
    program, root = sys.argv[1], sys.argv[2]
    sys.path.insert(0, os.path.join(root, "tools"))
    from scenegen.tracks import centre_line, load_track
    tracks = sorted(glob.glob(os.path.join(root, "assets", "tracks", "*.json")))
    if not tracks:
        print("no tracks in assets/tracks")
        return 1
    worst_all = 0.0
    failed = 0
    for path in tracks:
        out = subprocess.run([program, path], check=True, capture_output=True, text=True).stdout
        game = [tuple(float(v) for v in line.split()[:4]) for line in out.splitlines()]
        gen = [(p[4], p[0], p[1], p[2]) for p in centre_line(load_track(path))]
        end = gen[-1][0]  # the generator stops at the finish; the game goes on into the run-out
        worst, where = 0.0, 0.0
        for s in sorted({p[0] for p in game if p[0] <= end + 1e-3} | {p[0] for p in gen}):
            d = math.dist(lerp_at(game, s), lerp_at(gen, s))
            if d > worst:
                worst, where = d, s
        worst_all = max(worst_all, worst)
        name = os.path.basename(path)
        if worst > TOLERANCE:
            failed += 1
            print(f"{name}: the generator's centre line is {worst:.3f} m off the game's at {where:.1f} m")
    print(f"{failed} of {len(tracks)} tracks off by more than {TOLERANCE} m; largest difference {worst_all:.4f} m")
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
