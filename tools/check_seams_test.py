#!/usr/bin/env python3
"""Tests check_seams.py on small trees of its own: an installer of an I... interface, of a
...Hooks class and of a hook alias each needs its row, so does the installer of a library
header the game fills, and a row that names no installer is a fault.

usage: check_seams_test.py TOOLS_FOLDER
"""

import os
import subprocess
import sys
import tempfile

HEADER = '''#pragma once
class IAnswers;
class MapViewHooks;
using FrameHook = void (*)(int);
IAnswers* SetAnswers(IAnswers* answers);
MapViewHooks* SetMapViewHooks(MapViewHooks* hooks);
FrameHook SetFrameHook(FrameHook hook);
void SetPlainValue(int value);
'''


LIBRARY_HEADER = '''#pragma once
using CoalitionCheckFn = int (*)(int* messageId);
CoalitionCheckFn SetCoalitionCheck(CoalitionCheckFn check);
'''


def run(tools, rows, library=False):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'game', 'part'))
        with open(os.path.join(root, 'game', 'part', 'seams.h'), 'w') as f:
            f.write(HEADER)
        if library:
            folder = os.path.join(root, 'lib', 'owinsys', 'tables')
            os.makedirs(folder)
            with open(os.path.join(folder, 'advice_condition.h'), 'w') as f:
                f.write(LIBRARY_HEADER)
        with open(os.path.join(root, 'game', 'sim_seams.cpp'), 'w') as f:
            f.write('\n'.join(f'Row("{name}");' for name in rows) + '\n')
        done = subprocess.run([sys.executable, os.path.join(tools, 'check_seams.py'), root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    tools = sys.argv[1]
    faults = []
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook'])
    if code != 0:
        faults.append('a table with every installer fails:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetFrameHook'])
    if code == 0 or 'SetMapViewHooks' not in out:
        faults.append('a hooks class without its row passes:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook', 'SetGone'])
    if code == 0 or 'SetGone' not in out:
        faults.append('a row of an installer that went passes:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook', 'SetPlainValue'])
    if code == 0 or 'SetPlainValue' not in out:
        faults.append('a plain setter is taken for an installer:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook'], library=True)
    if code == 0 or 'SetCoalitionCheck' not in out:
        faults.append('a library installer without its row passes:\n' + out)
    code, out = run(tools, ['SetAnswers', 'SetMapViewHooks', 'SetFrameHook', 'SetCoalitionCheck'],
                    library=True)
    if code != 0:
        faults.append('a library installer with its row fails:\n' + out)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
