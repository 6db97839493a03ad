#!/usr/bin/env python3
"""Tests check_layers.py on small trees of its own: an include up the layer order, the map
reaching into the field battle's code, wx outside the windows' folders and SDL outside the
platform layers (tests, benchmarks and fixtures too) are each found; the same tree without
them passes.

usage: check_layers_test.py TOOLS_FOLDER
"""

import os
import subprocess
import sys
import tempfile

CASES = [
    # (name, file, its include, the words the check must print; None when it must pass)
    ('an include up the order', 'engine/core/a.cpp', 'game/world/world.h', 'a layer above it'),
    ('the map into the battle', 'game/map/view/a.cpp', 'game/battle/kaisen_scene.h',
     'the map reaches the army units through game/units/'),
    ('the map to the units', 'game/map/view/a.cpp', 'game/units/presentation/unit_scene.h', None),
    ('the screens into the battle', 'game/screens/a.cpp', 'game/battle/kaisen_scene.h', None),
    ('wx outside the windows', 'apps/launcher/model/a.cpp', '<wx/frame.h>', 'wx belongs to'),
    ('SDL in the platform', 'platform/win/a.cpp', '<SDL.h>', None),
    ('SDL above the platform', 'game/app/a.cpp', '<SDL.h>', 'SDL belongs to the platform layers'),
    ('SDL in a test', 'tests/platform/win/a_test.cpp', '<SDL.h>',
     'tests/ includes <SDL.h>; SDL belongs to the platform layers'),
    ('SDL in a benchmark', 'bench/a.cpp', '<SDL2/SDL.h>', 'SDL belongs to the platform layers'),
    ('SDL in a fixture builder', 'fixtures/a.cpp', '<SDL_syswm.h>',
     'SDL belongs to the platform layers'),
    ('a test includes any layer', 'tests/game/a_test.cpp', 'game/world/world.h', None),
]


def run(tools, path, target):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, os.path.dirname(path)))
        line = f'#include {target}' if target.startswith('<') else f'#include "{target}"'
        with open(os.path.join(root, path), 'w') as f:
            f.write(line + '\n')
        return subprocess.run([sys.executable, os.path.join(tools, 'check_layers.py'), root],
                              capture_output=True, text=True)


def main():
    tools = sys.argv[1]
    failures = 0
    for name, path, target, words in CASES:
        result = run(tools, path, target)
        if words is None:
            ok = result.returncode == 0 and not result.stdout
        else:
            ok = result.returncode == 1 and words in result.stdout
        if not ok:
            failures += 1
            print(f'{name}: exit {result.returncode}, printed {result.stdout!r}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
