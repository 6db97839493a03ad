#!/usr/bin/env python3
"""Checks that every #include of the source tree follows the layer order.

usage: check_layers.py ROOT

A file may include headers of its own layer and of the layers below it, never of a layer
above it or beside it (sound and net are side by side, as are the platform layers' peers
that come later in the list). Programs' fixtures, tests, benchmarks and generators may include
every layer; no library may include them. SDL's headers belong to the platform layers only, in
the free folders too: a test reaches the desktop through the platform layer it tests.
wxWidgets' headers (and the headers that include them) belong to platform/toolui/wx/ and the
programs' ui/ folders under apps/ only, so their shared code and models build and test without
wx. The programs under apps/ (apps/tool_common, the portrait editor, the launcher) stand on the
platform, the engine, the
framework and the web client, and of the game only on the header-only portrait store format.
The strategy map (game/map/) never includes the field battle's code (game/battle/).
Prints one line per violation and exits 1 if there is any.
"""

import os
import re
import sys

# The platform layers in the order they may use each other; headers at the top of platform/
# (and platform/driver/) are shared vocabulary usable by every layer.
PLATFORM_LAYERS = ['os', 'text', 'fs', 'registry', 'protect', 'store', 'shell', 'win', 'gfx9',
                   'audio', 'movie', 'http', 'toolui']

# Layers above the platform, lowest first. Each entry: (name, rank, folder prefixes).
# Entries of equal rank are side by side and may not include each other.
UPPER_LAYERS = [
    ('engine', 100, ['engine/']),
    ('owinsys', 200, ['lib/owinsys/']),
    ('sound', 300, ['sound/']),
    ('net', 300, ['net/']),
    ('game_core', 400, ['game/core/', 'game/resource/']),
    ('game_ui', 600, ['game/ui/', 'game/map/', 'game/units/', 'game/screens/',
                     'game/battle/scene/']),
    ('game_sim', 500, ['game/world/', 'game/save/', 'game/army/', 'game/command/', 'game/ai/',
                       'game/battle/']),
    ('game_app', 700, ['game/']),
    ('apps', 800, ['apps/']),
]

# Folders whose code may include every layer, and that no library may include.
FREE = ['fixtures/', 'tests/', 'bench/', 'fuzz/', 'tools/gen/']

# Folders that may not include another of their own layer: the strategy map draws the army
# units through game/units/, never through the field battle's code.
APART = [('game/map/', 'game/battle/', 'the map reaches the army units through game/units/')]

# Where wx may be seen: the shell and the editor's and launcher's windows.
WX_FOLDERS = re.compile(r'^(platform/toolui/wx/|apps/[^/]+/ui/)')
# The one game header the editor and launcher read: the portrait store's format, shared with the game.
TOOLS_GAME_HEADERS = {'game/resource/kao_store_format.h'}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """(name, rank) of a path relative to the root, or None for code outside the layers."""
    for prefix in FREE:
        if path.startswith(prefix):
            return None
    if path.startswith('platform/'):
        rest = path[len('platform/'):]
        head = rest.split('/', 1)[0]
        if '/' not in rest or head == 'driver':
            return ('platform', 0)
        if head in PLATFORM_LAYERS:
            return ('platform/' + head, 1 + PLATFORM_LAYERS.index(head))
        return ('platform/' + head, 99)
    for name, rank, prefixes in UPPER_LAYERS:
        if any(path.startswith(p) for p in prefixes):
            return (name, rank)
    return None


def check(root):
    problems = []
    tops = ['platform', 'engine', 'lib', 'sound', 'net', 'game', 'apps']
    tops += [folder.rstrip('/') for folder in FREE]
    for top in tops:
        for base, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp', '.c')):
                    continue
                full = os.path.join(base, name)
                path = os.path.relpath(full, root).replace(os.sep, '/')
                own = layer_of(path)
                if own is None and not any(path.startswith(p) for p in FREE):
                    continue
                with open(full, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        bracket, target = m.groups()
                        where = f'{path}:{number}'
                        if bracket == '<' and target.startswith('SDL') and (
                                own is None or not own[0].startswith('platform')):
                            who = own[0] if own else next(p for p in FREE if path.startswith(p))
                            problems.append(f'{where}: {who} includes <{target}>; SDL '
                                            'belongs to the platform layers')
                            continue
                        if own is None:
                            continue
                        if bracket == '<':
                            if target.startswith('wx/') and not WX_FOLDERS.match(path):
                                problems.append(f'{where}: includes <{target}>; wx belongs to '
                                                'platform/toolui/wx/ and apps/*/ui/')
                            continue
                        if WX_FOLDERS.match(target) and not WX_FOLDERS.match(path):
                            problems.append(f'{where}: includes "{target}", which sees wx; only '
                                            'platform/toolui/wx/ and apps/*/ui/ may')
                            continue
                        if (own[0] == 'apps' and target.startswith('game/') and
                                target not in TOOLS_GAME_HEADERS):
                            problems.append(f'{where}: the editor and launcher include "{target}"; of the '
                                            'game they read only the portrait store format')
                            continue
                        apart = [why for folder, other, why in APART
                                 if path.startswith(folder) and target.startswith(other)]
                        if apart:
                            problems.append(f'{where}: includes "{target}"; {apart[0]}')
                            continue
                        if any(target.startswith(p) for p in FREE):
                            problems.append(f'{where}: {own[0]} includes "{target}", which '
                                            'only tests, fixtures and tools may use')
                            continue
                        theirs = layer_of(target)
                        if theirs is None or theirs[0] == own[0]:
                            continue
                        if theirs[1] >= own[1]:
                            relation = 'beside' if theirs[1] == own[1] else 'above'
                            problems.append(f'{where}: {own[0]} includes "{target}" of '
                                            f'{theirs[0]}, a layer {relation} it')
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    problems = check(sys.argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
