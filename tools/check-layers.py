#!/usr/bin/env python3
# Checks that every module includes only headers of modules it links, as CMake links them.
#   tools/check-layers.py MODULE_MAP [SOURCE_DIR]
# MODULE_MAP is build/PRESET/module-map.json, written at configure time from the targets
# themselves (cmake/zembrala.cmake): each module's folder, what it links and what it passes on.
# src/ is one include root for every library, so the compiler accepts any include; this is what
# keeps the layers. A .cpp (or a header only its own module includes) may include headers of its
# module and of what the module links, directly or through PUBLIC links; a header that other
# modules, tests or benchmarks include may only include what the module links PUBLIC, or its
# consumers would compile against a dependency they were never given.
# A loop of links among the libraries is a violation too: dependencies point down only.
# Prints FILE:LINE for each violation and exits 1; exits 2 when the map cannot be read.
import json
import os
import re
import sys

# Third-party headers and the imported targets that provide them: game code never includes an
# SDL, GL, Bullet or SQLite header, and only backends link those libraries.
THIRD_PARTY = [
    (re.compile(r"SDL2/SDL_ttf\.h$"), "PkgConfig::SDL2_TTF"),
    (re.compile(r"SDL2/SDL_mixer\.h$"), "PkgConfig::SDL2_MIXER"),
    (re.compile(r"SDL2/"), "PkgConfig::SDL2"),
    (re.compile(r"(stb/)?stb_[a-z_]+\.h$"), "PkgConfig::STB"),
    (re.compile(r"sqlite3\.h$"), "SQLite::SQLite3"),
    (re.compile(r"(bt[A-Za-z]+\.h|(LinearMath|BulletCollision|BulletDynamics)/.*)$"),
     "PkgConfig::BULLET"),
    (re.compile(r"nlohmann/"), "nlohmann_json::nlohmann_json"),
    (re.compile(r"fmt/"), "fmt::fmt"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_EXTS = (".cpp", ".hpp", ".h")
# Folders whose files include the modules' headers without being modules themselves.
CONSUMER_DIRS = ("tests", "bench")


def fail(message):
    print(f"check-layers: {message}", file=sys.stderr)
    sys.exit(2)


def load_map(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        modules = data["modules"]
        targets = data["targets"]
    except OSError as e:
        fail(f"cannot read the module map {path}: {e.strerror}")
    except (ValueError, KeyError) as e:
        fail(f"{path}: not a module map ({e})")
    return modules, targets


class Layers:
    def __init__(self, modules, targets):
        self.targets = targets
        # Folder -> module owning the whole folder; (folder, stem) -> module owning those files.
        self.folder_owner = {}
        self.file_owner = {}
        for m in modules:
            if m["files"]:
                for stem in m["files"]:
                    self.file_owner[(m["dir"], stem)] = m["target"]
            elif m["dir"] in self.folder_owner:
                fail(f"{m['dir']} is the folder of both {self.folder_owner[m['dir']]} "
                     f"and {m['target']}")
            else:
                self.folder_owner[m["dir"]] = m["target"]
        self.module_dirs = {m["dir"] for m in modules}
        self.module_targets = {m["target"] for m in modules}
        self._passed_on = {}

    def owner(self, rel):
        folder, name = os.path.split(rel)
        stem = os.path.splitext(name)[0]
        return self.file_owner.get((folder, stem)) or self.folder_owner.get(folder)

    def passed_on(self, target):
        """The target and everything its consumers reach through it (PUBLIC, INTERFACE)."""
        if target not in self._passed_on:
            self._passed_on[target] = {target}  # cuts cycles while it is being computed
            reach = {target}
            for dep in self.targets.get(target, {}).get("public", []):
                reach |= self.passed_on(dep)
            self._passed_on[target] = reach
        return self._passed_on[target]

    def visible(self, module, public_only):
        key = "public" if public_only else "links"
        reach = {module}
        for dep in self.targets.get(module, {}).get(key, []):
            reach |= self.passed_on(dep)
        return reach

    def cycle(self):
        """A loop of links among our own targets, as a list that ends where it starts, or None."""
        ours = {t for t in self.targets if t.startswith("zb_") or t in self.module_targets}
        state, path = {}, []

        def visit(t):
            state[t] = "open"
            path.append(t)
            for dep in self.targets.get(t, {}).get("links", []):
                if dep not in ours:
                    continue
                if state.get(dep) == "open":
                    return path[path.index(dep):] + [dep]
                if dep not in state:
                    found = visit(dep)
                    if found:
                        return found
            state[t] = "done"
            path.pop()
            return None

        for t in sorted(ours):
            if t not in state:
                found = visit(t)
                if found:
                    return found
        return None

    def links_privately(self, module, target):
        return target in self.visible(module, False) and target not in self.visible(module, True)


def includes_of(path):
    try:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if match:
                    yield number, match.group(1) == '"', match.group(2)
    except (OSError, UnicodeDecodeError) as e:
        fail(f"cannot read {path}: {e}")


def files_under(root, top):
    for folder, dirs, names in os.walk(os.path.join(root, top)):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_EXTS):
                yield os.path.relpath(os.path.join(folder, name), root)


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: check-layers.py MODULE_MAP [SOURCE_DIR]", file=sys.stderr)
        return 2
    root = os.path.abspath(argv[2] if len(argv) == 3 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    layers = Layers(*load_map(argv[1]))
    src = os.path.join(root, "src")
    if not os.path.isdir(src):
        fail(f"{src}: no such folder")

    def header_of(name, includer):
        # As the compiler looks for a quoted include: beside the including file, then in src/.
        for base in (os.path.dirname(includer), "src"):
            rel = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(os.path.join(root, rel)):
                return rel
        return None

    sources = list(files_under(root, "src"))
    parsed = {rel: list(includes_of(os.path.join(root, rel))) for rel in sources}

    # A header is public when anything outside its module includes it.
    public = set()
    consumers = list(sources)
    for top in CONSUMER_DIRS:
        for rel in files_under(root, top):
            parsed[rel] = list(includes_of(os.path.join(root, rel)))
            consumers.append(rel)
    for rel in consumers:
        for _, quoted, name in parsed[rel]:
            header = quoted and header_of(name, rel)
            if header and (not rel.startswith("src/") or layers.owner(rel) != layers.owner(header)):
                public.add(header)

    violations = []
    checked = 0
    # Dependencies point down only: the linker takes a loop, the layers do not.
    loop = layers.cycle()
    if loop:
        violations.append(f"{os.path.join('src', 'CMakeLists.txt')}:1: the libraries link in a "
                          f"loop: {' -> '.join(loop)}")
    for rel in sources:
        module = layers.owner(rel)
        if module is None:
            violations.append(f"{rel}:1: no library of the module map builds this file "
                              f"(add its folder with zb_library or zb_module)")
            continue
        is_public = rel.endswith((".hpp", ".h")) and rel in public
        allowed = layers.visible(module, is_public)
        for number, quoted, name in parsed[rel]:
            if quoted:
                header = header_of(name, rel)
                if header is None:
                    continue  # the compiler names a missing header
                target = layers.owner(header)
                what = f'"{name}"'
                if target is None:
                    violations.append(f"{rel}:{number}: includes {what}, which no library of the "
                                      f"module map builds")
                    continue
            else:
                target = next((t for pattern, t in THIRD_PARTY if pattern.match(name)), None)
                if target is None:
                    continue  # the C++ and system libraries
                what = f"<{name}>"
            checked += 1
            if target in allowed:
                continue
            if is_public and layers.links_privately(module, target):
                violations.append(f"{rel}:{number}: {module} includes {what} ({target}) in a "
                                  f"header other modules include, but links {target} PRIVATE")
            else:
                violations.append(f"{rel}:{number}: {module} includes {what} of {target}, "
                                  f"which it does not link")

    for line in violations:
        print(line)
    print(f"check-layers: {len(sources)} files, {checked} includes checked, "
          f"{len(violations)} violations")
    return 1 if violations else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
