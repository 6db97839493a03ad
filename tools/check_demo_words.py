#!/usr/bin/env python3
"""Checks that every message the game's code names has its words in the demo data.

usage: check_demo_words.py ROOT

The game's code names a message under game/ in three ways:
- a constant `constexpr std::int32_t kMsg... = NNNNN;` or `kLog...`;
- a constant table of ids whose name says it holds messages (`kMitsudanRefusalMsgs`,
  `kKaisenEndNoticeMsgs`, `kMsgDesignTitles`, `kSpeech`): a word of its name is Msg, Message,
  Text, Speech, Question or Notice (singular or plural; a Title alone may be a picture's), its
  last word is none of the words of a picture, colour or place (Image, Icon, Colour, X, Y ...)
  and it is no `First...` id, the base of a run only its code knows the length of;
- a constant table of rows of a struct whose integer fields are named so (`messengerMsg`,
  `titleMsg`, `rowMessage`, `helpText`): the check reads the struct's fields in order and takes
  each row's number in a message field's place (or under its designated name).
Only five-digit numbers inside the demo data's message files count, so a table of other numbers
that a name happens to match stays out, and a table a builder of fixtures/msg/ reads (it words
the table's ids from the table itself) is left to that builder.

The demo data's texts are the builders' tables under fixtures/msg/: source lines `NNNNN text`,
table rows `{NNNNN, "text"}` and runs `for (std::int32_t id = NNNNN; id <= NNNNN; ++id)`.
Which line of the log, speech or question a player meets depends on how a game goes (a battle
that ends with a capture, a coalition formed), so a test run meets only some of them: the check
finds the others. Prints one line per message without
words and exits 1 if there is any.
"""

import os
import re
import sys

CONSTANT = re.compile(r'constexpr\s+std::int32_t\s+(k(?:Msg|Log)\w*)\s*=\s*(\d{5})\s*;')
SOURCE_LINE = re.compile(r'^(\d{5}) (\S.*)$', re.MULTILINE)
TABLE_ROW = re.compile(r'\{\s*(\d{5}),\s*"((?:[^"\\]|\\.)+)"')
RANGE_LOOP = re.compile(r'for \(std::int32_t (\w+) = (\d{5}); \1 <= (\d{5}); \+\+\1\)')
FILE_LINE = re.compile(r'@file (\d+) (\d+) ')

# The words of a name that say it holds message ids, and the last words that say it does not.
MESSAGE_WORDS = {'Msg', 'Message', 'Text', 'Speech', 'Question', 'Notice'}
OTHER_LAST_WORDS = {'Image', 'Icon', 'Picture', 'Pic', 'Colour', 'Color', 'Sound', 'Font',
                    'X', 'Y', 'W', 'H', 'Width', 'Height', 'Size', 'Rect', 'Count', 'Lock',
                    'Kind', 'Index', 'Offset', 'Gap', 'Len', 'Length'}

STRUCT = re.compile(r'\bstruct\s+(\w+)\s*(?:final\s*)?\{')
INT_FIELD = re.compile(r'^\s*(?:const\s+)?(?:std::int32_t|std::array<\s*std::int32_t\s*,[^>]*>)'
                       r'\s+(.+)$', re.DOTALL)
TABLE = re.compile(r'(?:inline\s+|static\s+)*constexpr\s+'
                   r'(?:std::array<\s*(?:\w+::)*(\w+)\s*,[^>;]*>|(?:\w+::)*(\w+))\s+'
                   r'(k\w+)\s*(?:\[[^\]]*\]\s*)*=\s*\{')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.DOTALL)


def words(name):
    return re.findall(r'[A-Z][a-z]*|[0-9]+|^[a-z]+', name)


def is_message_name(name):
    parts = [w[:1].upper() + w[1:] for w in words(name[1:] if name.startswith('k') else name)]
    singular = [w[:-1] if w.endswith('s') and w[:-1] in MESSAGE_WORDS else w for w in parts]
    # A first message is the base of a run whose length the code knows, not the check.
    return (bool(set(singular) & MESSAGE_WORDS) and singular[-1] not in OTHER_LAST_WORDS and
            'First' not in singular)


def sources(root, folder, suffixes):
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if name.endswith(suffixes):
                yield os.path.join(base, name)


def matching_brace(text, start):
    """The index just past the brace group that opens at text[start]."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] in '{(':
            depth += 1
        elif text[i] in '})':
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def split_top(text):
    """The comma-separated elements of a brace group's inside, nested groups kept whole."""
    items, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in '{(<[':
            depth += 1
        elif c in '})>]':
            depth -= 1
        elif c == ',' and depth == 0:
            items.append(text[start:i].strip())
            start = i + 1
    tail = text[start:].strip()
    if tail:
        items.append(tail)
    return items


def struct_fields(body):
    """The struct's data members in order: (name, holds message ids)."""
    fields = []
    depth, statement = 0, ''
    for c in body:
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                statement = ''  # a member function's body or a nested type
            continue
        if depth:
            continue
        if c != ';':
            statement += c
            continue
        if '(' not in statement and not re.match(r'\s*(?:using|static|enum|friend)\b',
                                                   statement):
            m = INT_FIELD.match(statement)
            for declarator in split_top(m.group(1)) if m else statement.split()[-1:]:
                name = re.match(r'\s*(\w+)', declarator)
                if name:
                    fields.append((name.group(1), bool(m) and is_message_name(name.group(1))))
        statement = ''
    return fields


def numbers(text):
    return [int(t) for t in re.findall(r'(?<![\w.])\d{5}(?![\w.])', text)]


def rows_of(initializer):
    """A table's rows: the brace groups under std::array's extra braces."""
    items = split_top(initializer[1:-1])
    while len(items) == 1 and items[0].startswith('{') and split_top(items[0][1:-1]) and all(
            i.startswith('{') for i in split_top(items[0][1:-1])):
        items = split_top(items[0][1:-1])
    return [i for i in items if i.startswith('{')]


def table_ids(fields, initializer):
    """The numbers a table of struct rows holds in its message fields."""
    ids = []
    for row in rows_of(initializer):
        for position, item in enumerate(split_top(row[1:-1])):
            designated = re.match(r'\.(\w+)\s*=\s*(.*)$', item, re.DOTALL)
            if designated:
                message = any(n == designated.group(1) and m for n, m in fields)
                item = designated.group(2)
            else:
                message = position < len(fields) and fields[position][1]
            if message:
                ids.extend(numbers(item))
    return ids


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = argv[1]
    worded, files, builders = set(), [], ''
    for path in sources(root, os.path.join('fixtures', 'msg'), ('.cpp',)):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        builders += text
        for m in RANGE_LOOP.finditer(text):
            worded.update(range(int(m.group(2)), int(m.group(3)) + 1))
        worded.update(int(m.group(1)) for m in SOURCE_LINE.finditer(text))
        worded.update(int(m.group(1)) for m in TABLE_ROW.finditer(text))
        files.extend((int(m.group(1)), int(m.group(2))) for m in FILE_LINE.finditer(text))

    builder_names = set(re.findall(r'\bk\w+', builders))

    def in_files(n):
        return any(first <= n <= last for first, last in files)

    texts = {}
    for path in sources(root, 'game', ('.cpp', '.h')):
        with open(path, encoding='utf-8') as f:
            texts[os.path.relpath(path, root)] = f.read()
    # Struct fields by file, and by name where only one file defines the name.
    structs, anywhere = {}, {}
    for path, text in texts.items():
        code = COMMENT.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)
        for m in STRUCT.finditer(code):
            end = matching_brace(code, m.end() - 1)
            fields = struct_fields(code[m.end():end - 1])
            structs[(path, m.group(1))] = fields
            anywhere.setdefault(m.group(1), []).append(fields)

    faults = []
    for path, text in texts.items():
        code = COMMENT.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)

        def fault(offset, name, n, what):
            if n not in worded and in_files(n):
                line = code.count('\n', 0, offset) + 1
                faults.append(f'{path}:{line}: {name} {what} {n}, which the demo data leaves '
                              f'empty')

        for m in CONSTANT.finditer(code):
            fault(m.start(), m.group(1), int(m.group(2)), 'names message')
        for m in TABLE.finditer(code):
            kind, name = m.group(1) or m.group(2), m.group(3)
            if name in builder_names:
                continue  # a builder words the table's ids from the table itself
            initializer = code[m.end() - 1:matching_brace(code, m.end() - 1)]
            if kind == 'int32_t':
                ids = numbers(initializer) if is_message_name(name) else []
            else:
                fields = structs.get((path, kind))
                if fields is None and len(anywhere.get(kind, [])) == 1:
                    fields = anywhere[kind][0]
                ids = table_ids(fields, initializer) if fields and any(
                    message for _, message in fields) else []
            for n in ids:
                fault(m.start(), name, n, 'holds message')
    for fault_line in dict.fromkeys(faults):
        print(fault_line)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
