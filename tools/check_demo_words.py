#!/usr/bin/env python3
"""Checks that every message the game's code names by a constant has its words in the demo data.

usage: check_demo_words.py ROOT

A message constant is a line `constexpr std::int32_t kMsg... = NNNNN;` or `kLog...` under game/.
The demo data's texts are the builders' tables under fixtures/msg/: source lines `NNNNN text`
and table rows `{NNNNN, "text"}`. Which line of the log, speech or question a player meets
depends on how a game goes (a battle that ends with a capture, a coalition formed), so a test
run meets only some of them: the check finds the others. Prints one line per message without
words and exits 1 if there is any.
"""

import os
import re
import sys

CONSTANT = re.compile(r'constexpr\s+std::int32_t\s+(k(?:Msg|Log)\w*)\s*=\s*(\d{5})\s*;')
SOURCE_LINE = re.compile(r'^(\d{5}) (\S.*)$', re.MULTILINE)
TABLE_ROW = re.compile(r'\{\s*(\d{5}),\s*"((?:[^"\\]|\\.)+)"')


def sources(root, folder, suffixes):
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if name.endswith(suffixes):
                yield os.path.join(base, name)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = argv[1]
    worded = set()
    for path in sources(root, os.path.join('fixtures', 'msg'), ('.cpp',)):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        worded.update(int(m.group(1)) for m in SOURCE_LINE.finditer(text))
        worded.update(int(m.group(1)) for m in TABLE_ROW.finditer(text))
    faults = []
    for path in sources(root, 'game', ('.cpp', '.h')):
        with open(path, encoding='utf-8') as f:
            for number, line in enumerate(f, 1):
                m = CONSTANT.search(line)
                if m and int(m.group(2)) not in worded:
                    faults.append(f'{os.path.relpath(path, root)}:{number}: {m.group(1)} '
                                  f'names message {m.group(2)}, which the demo data leaves empty')
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
