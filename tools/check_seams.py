#!/usr/bin/env python3
"""Checks that every installer of the game's code has a row in the seam census.

usage: check_seams.py ROOT

An installer is a function declared at namespace scope in a header under game/ whose name
begins with Set and whose one parameter is an interface pointer (a type named I..., or a
hooks class named ...Hooks, whose defaults answer until a set is installed) or a hook type
that the headers declare as a function pointer or std::function. The installers that
libraries below the game keep for the game to fill (LIBRARY_HEADERS) count alike. Each must be
named, in double quotes, in game/sim_seams.cpp; and every name there must still be an
installer. A UI-only row (UiSeam) of an interface installer names its program layers, and
every operation of the interface is answered by one of them or named with its reason as
needing none (seam_layers.py). Prints one line per fault and exits 1 if there is any.
"""

import os
import re
import sys

import seam_layers

HOOK_ALIAS = re.compile(r'^\s*using\s+(\w+)\s*=\s*(?:[^;]*\(\s*\*\s*\)\s*\(|std::function<)')
SETTER = re.compile(r'^(?:const\s+)?[\w:<>]+\s*\**\s*(Set\w+)\s*\(\s*(?:const\s+)?(\w+)\s*(\*?)\s*\w*\s*\)\s*;')
TABLE = os.path.join('game', 'sim_seams.cpp')
ROW_NAME = re.compile(r'"((?:\w+::)?Set\w+)"')
# Headers outside game/ whose installers the game's seam table fills.
LIBRARY_HEADERS = [os.path.join('lib', 'owinsys', 'tables', 'advice_condition.h')]


def headers(root):
    for folder, _, files in os.walk(os.path.join(root, 'game')):
        for name in sorted(files):
            if name.endswith('.h'):
                yield os.path.join(folder, name)
    for path in LIBRARY_HEADERS:
        if os.path.isfile(os.path.join(root, path)):
            yield os.path.join(root, path)


def installers(root):
    paths = list(headers(root))
    hooks = set()
    for path in paths:
        with open(path, encoding='utf-8', errors='replace') as f:
            for line in f:
                m = HOOK_ALIAS.match(line)
                if m:
                    hooks.add(m.group(1))
    found = {}
    for path in paths:
        with open(path, encoding='utf-8', errors='replace') as f:
            for line in f:
                m = SETTER.match(line)
                if not m:
                    continue
                name, kind, pointer = m.groups()
                interface = re.match(r'I[A-Z]', kind) or kind.endswith('Hooks')
                if (pointer and interface) or (not pointer and kind in hooks):
                    found.setdefault(name, (os.path.relpath(path, root), bool(pointer)))
    return found


def ui_rows_without_layers(table_text, found):
    """UI-only rows of interface installers that do not name their program layers."""
    faults = []
    for m in re.finditer(r'\bUiSeam\s*\(\s*"(\w+)"', table_text):
        close = seam_layers.matching(table_text, table_text.find('(', m.start()), '(', ')')
        row = table_text[m.start():close]
        name = m.group(1)
        if name in found and found[name][1] and not seam_layers.LAYERS_CALL.search(row):
            faults.append(f'{TABLE}: the UI-only row {name} installs an interface but names no '
                          'program layers (Layers)')
    return faults


def main():
    root = sys.argv[1]
    with open(os.path.join(root, TABLE), encoding='utf-8') as f:
        table_text = f.read()
    rows = set(ROW_NAME.findall(table_text))
    found = installers(root)
    faults = []
    for name, (path, _) in sorted(found.items()):
        if name not in rows:
            faults.append(f'{path}: {name} installs a seam that has no row in {TABLE}')
    for name in sorted(rows):
        if '::' not in name and name not in found:
            faults.append(f'{TABLE}: the row {name} names no installer of game/ or of its library headers')
    faults += ui_rows_without_layers(table_text, found)
    faults += seam_layers.check_layers(root, table_text)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
