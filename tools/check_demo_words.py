#!/usr/bin/env python3
"""Checks that every message the game's code names has its words in the demo data.

usage: check_demo_words.py ROOT

The game's code names a message under game/ in three ways:
- a constant `constexpr std::int32_t kX = NNNNN;` (or `int32_t`) whose name says it is a
  message: a word of it, anywhere, is Msg, Message, Text, Speech, Question, Notice, Log, Guide,
  Tooltip, Hint or Ask (`kMsgNoGold`, `kYosanMsgNoTarget`, `kRenewalQuestion`, `kGuideNobody`);
- a constant table of ids, or a table of tables of ids, named so (`kMitsudanRefusalMsgs`,
  `kSpeech`, `std::array<std::array<std::int32_t, 6>, 3> kTexts`);
- a constant table of rows of a struct whose integer fields are named so (`messengerMsg`,
  `titleMsg`, `rowMessage`, `helpText`): the check reads the struct's fields in order and takes
  each row's number in a message field's place (or under its designated name).
A name's last word must not be one of a picture, colour or place (Image, Icon, Frame, Bar, X,
Y ...) and no `First...` id counts: that is the base of a run only its code knows the length
of. Title, Caption, Help and Report name pictures as often as messages, so a name of them alone
counts only when a use passes it to a message's reader and no picture constant or table holds
its number.

What a constant's or table's uses pass it to decides the rest. The check finds the call or
initializer around each use and the parameter or field it fills (the callee's declarations
name the parameters; a definition that stores a parameter under another name, as
`request.headerPicture = titleText`, adds that name); a use stored in a variable is followed to
the variable's next uses. A use that goes to a picture (`SetImage(kBannerText)`, a parameter
named for a picture) leaves the name out, and so does one that adds to the id (the base of a
run). A constant's uses are read in its own file, a header's everywhere.

Only five-digit numbers inside the demo data's message files count, so a table of other numbers
that a name happens to match stays out, and a table a builder of fixtures/msg/ reads (it words
the table's ids from the table itself) is left to that builder.

The demo data's texts are the builders' tables under fixtures/msg/: source lines `NNNNN text`,
table rows `{NNNNN, "text"}`, runs `for (std::int32_t id = NNNNN; id <= NNNNN; ++id)` and the
ids a builder names by a constant, its own (`kFinishedQuestLine = 17411`) or the game's.
Which line of the log, speech or question a player meets depends on how a game goes (a battle
that ends with a capture, a coalition formed), so a test run meets only some of them: the check
finds the others. Prints one line per message without words and exits 1 if there is any.
"""

import os
import re
import sys

CONSTANT = re.compile(r'constexpr\s+(?:std::)?(?:int32_t|int)\s+(k\w+)\s*=\s*(\d{5})\s*;')
SOURCE_LINE = re.compile(r'^(\d{5}) (\S.*)$', re.MULTILINE)
TABLE_ROW = re.compile(r'\{\s*(\d{5}),\s*"((?:[^"\\]|\\.)+)"')
RANGE_LOOP = re.compile(r'for \(std::int32_t (\w+) = (\d{5}); \1 <= (\d{5}); \+\+\1\)')
FILE_LINE = re.compile(r'@file (\d+) (\d+) ')

# The words of a name that say it holds message ids; a weak word names a picture as often (a
# title picture, a caption's bar), so a name of it counts only when a use passes it to a
# message's reader. The last words and the words of a use that say it holds something else.
MESSAGE_WORDS = {'Msg', 'Message', 'Text', 'Speech', 'Question', 'Notice', 'Log', 'Guide',
                 'Tooltip', 'Hint', 'Ask'}
WEAK_WORDS = {'Title', 'Caption', 'Help', 'Report'}
PICTURE_WORDS = {'Image', 'Icon', 'Picture', 'Pic', 'Frame', 'Bar', 'Colour', 'Color', 'Sound',
                 'Se', 'Font', 'Texture', 'Sprite', 'Crest', 'Portrait'}
OTHER_LAST_WORDS = PICTURE_WORDS | {'X', 'Y', 'W', 'H', 'Width', 'Height', 'Size', 'Rect',
                                    'Count', 'Lock', 'Kind', 'Index', 'Offset', 'Gap', 'Len',
                                    'Length', 'Page', 'Priority', 'Category', 'Ms', 'Days'}
# A run's base: the code adds to it, so only the code knows the run's length.
RUN_WORDS = {'First'}

STRUCT = re.compile(r'\bstruct\s+(\w+)\s*(?:final\s*)?\{')
INT_FIELD = re.compile(r'^\s*(?:const\s+)?(?:std::int32_t|std::array<\s*std::int32_t\s*,[^>]*>)'
                       r'\s+(.+)$', re.DOTALL)
TABLE = re.compile(r'(?:inline\s+|static\s+)*constexpr\s+'
                   r'(?:std::array<\s*(?:std::array<\s*)*(?:\w+::)*(\w+)\s*,[^;={]*?>|'
                   r'(?:\w+::)*(\w+))\s+'
                   r'(k\w+)\s*(?:\[[^\]]*\]\s*)*=\s*\{')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.DOTALL)


def words(name):
    return re.findall(r'[A-Z][a-z]*|[0-9]+|^[a-z]+', name)


def name_words(name):
    parts = [w[:1].upper() + w[1:] for w in words(name[1:] if name.startswith('k') else name)]
    known = MESSAGE_WORDS | WEAK_WORDS | OTHER_LAST_WORDS | PICTURE_WORDS
    return [w[:-1] if w.endswith('s') and w[:-1] in known else w for w in parts]


def message_strength(name):
    """'strong' when the name says it holds messages, 'weak' when it may, None when not."""
    singular = name_words(name)
    if not singular or singular[-1] in OTHER_LAST_WORDS or set(singular) & RUN_WORDS:
        return None
    if set(singular) & MESSAGE_WORDS:
        return 'strong'
    return 'weak' if set(singular) & WEAK_WORDS else None


def is_message_name(name):
    return message_strength(name) == 'strong'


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


KEYWORDS = {'if', 'while', 'for', 'switch', 'return', 'sizeof', 'alignof', 'decltype',
            'static_cast', 'const_cast', 'reinterpret_cast', 'catch', 'else', 'do', 'try',
            'const', 'override', 'noexcept', 'mutable', 'final', 'case', 'new'}
PARAMETER = re.compile(r'^(?:const\s+)?((?:\w+::)*\w+(?:\s*<.*>)?)(?:\s*(?:const\b|\*|&))*\s*'
                       r'(?<=[\s*&])(\w+)\s*(?:\[[^\]]*\]\s*)?(?:=.*)?$', re.DOTALL)
AFTER_PARAMETERS = re.compile(r'\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?'
                              r'(\{|;|:|->|=\s*0)')
HEAD = re.compile(r'(?:(\w+)\s*(?:<[^<>;{}]*>)?\s+)?(\w+)\s*(?:<[^<>;{}]*>)?\s*$')
ASSIGNED = re.compile(r'(\w+)\s*(?:\[[^\]]*\]\s*)*=(?!=)')


def functions(code, names):
    """The parameters (type, name) of the declarations of the named functions, and for each
    parameter the names a definition's body stores it under."""
    found = {}
    if not names:
        return found
    # A plain alternation keeps the regex engine's first-character scan (a prefix would not).
    pattern = re.compile('(' + '|'.join(sorted(names)) + r')\s*\(')
    for m in pattern.finditer(code):
        if m.start() and (code[m.start() - 1].isalnum() or code[m.start() - 1] in '_.>'):
            continue  # part of a longer name, or a member call
        end = matching_brace(code, m.end() - 1)
        after = AFTER_PARAMETERS.match(code, end)
        if not after:
            continue
        params = []
        for item in split_top(code[m.end():end - 1]):
            parameter = PARAMETER.match(item)
            if not parameter or parameter.group(1) in KEYWORDS:
                break
            params.append((parameter.group(1), parameter.group(2)))
        else:
            if not params:
                continue
            body = ''
            if after.group(1) == '{':
                body = code[after.end() - 1:matching_brace(code, after.end() - 1)]
            stored = [[a.group(1) for a in re.finditer(
                r'(\w+)\s*=\s*' + name + r'\s*;', body)] for _, name in params]
            found.setdefault(m.group(1), []).append((params, stored))
    return found


def opener(code, pos):
    """The innermost unclosed bracket before pos within its statement, and the number of
    top-level commas between them: (index, commas), or (statement start, None)."""
    depth, commas = 0, 0
    for i in range(pos - 1, max(pos - 4000, 0) - 1, -1):
        c = code[i]
        if c in ')]}':
            depth += 1
        elif c in '([{':
            if depth:
                depth -= 1
                continue
            if c == '{' and is_block(code, i):
                return i + 1, None
            return i, commas
        elif depth == 0 and c == ',':
            commas += 1
        elif depth == 0 and c == ';':
            return i + 1, None
    return max(pos - 4000, 0), None


def is_block(code, i):
    """Whether the brace at code[i] opens a block of statements, not an initializer."""
    before = code[max(i - 80, 0):i].rstrip()
    word = re.search(r'(\w+)$', before)
    return (not before or before[-1] in ');}:' or
            (word is not None and word.group(1) in KEYWORDS))


class Sink:
    """Where a use of an id goes: the names of the parameter, field or variable it fills, the
    function it is passed to (or the type it initialises) and whether it is only stored in a
    variable, whose own uses then tell."""

    def __init__(self, names=(), callee=None, variable=False):
        self.names, self.callee, self.variable = list(names), callee, variable

    def verdict(self):
        """'picture' when the names say it holds something else, 'message' when they say it
        holds a message, None when they say neither. A parameter's name outweighs its
        function's (SetImage(picture), ShowPictureMessage(msgId))."""
        words_of = [set(name_words(n)) for n in self.names]
        callee = set(name_words(self.callee)) if self.callee else set()
        if any(w & PICTURE_WORDS for w in words_of):
            return 'picture'
        if any(w & (MESSAGE_WORDS | WEAK_WORDS) for w in words_of + [callee]):
            return 'message'
        return 'picture' if callee & PICTURE_WORDS else None


def use_sink(code, pos, calls, fields_of):
    """Where the use at code[pos] goes, read from the innermost call or initializer around it
    (through parentheses of its own), else from the variable its statement assigns."""
    at, commas = opener(code, pos)
    while commas is not None:
        designated = re.search(r'\.(\w+)\s*=\s*$', code[at + 1:pos])
        if designated:
            return Sink([designated.group(1)])
        head = HEAD.search(code, max(at - 120, 0), at)
        if head and head.group(2) not in KEYWORDS:
            callee, kind = head.group(2), head.group(1)
            if code[at] == '(':
                names = []
                for params, stored in calls.get(callee, []):
                    if commas < len(params):
                        names.append(params[commas][1])
                        names.extend(stored[commas])
                return Sink(names, callee)
            if code[at] == '{':
                fields = fields_of(callee) or fields_of(kind) or []
                return Sink([fields[commas][0]] if commas < len(fields) else [], callee)
        if code[at] == '{':
            # A brace group passed to a function: the parameter's type gives its fields.
            outer, position = opener(code, at)
            outer_head = HEAD.search(code, max(outer - 120, 0), outer)
            if position is not None and code[outer] == '(' and outer_head:
                for params, _ in calls.get(outer_head.group(2), []):
                    if position < len(params):
                        fields = fields_of(re.sub(r'^.*::|<.*$', '', params[position][0])) or []
                        if commas < len(fields):
                            return Sink([fields[commas][0]], outer_head.group(2))
            return Sink()
        at, commas = opener(code, at)
    assigned = list(ASSIGNED.finditer(code, at, pos))
    if not assigned:
        return Sink()
    target = assigned[-1]
    member = re.search(r'(?:\.|->)\s*$', code[at:target.start()])
    return Sink([target.group(1)], variable=not member)


def heads(code, pos):
    """The names before the brackets that enclose code[pos] within its statement."""
    found = []
    at, commas = opener(code, pos)
    while commas is not None:
        head = HEAD.search(code, max(at - 120, 0), at)
        if head:
            found.append(head.group(2))
        at, commas = opener(code, at)
    return found


def is_arithmetic(code, pos, end):
    """Whether the use adds to the id or the id to something: the base of a run."""
    return bool(re.match(r'\s*(?:\[[^\]]*\]\s*)*[-+*](?![->=])', code[end:end + 40]) or
                re.search(r'[\w)\]]\s*[-+]\s*$', code[max(pos - 40, 0):pos]))


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = argv[1]
    worded, files, builders = set(), [], ''
    for path in sources(root, os.path.join('fixtures', 'msg'), ('.cpp', '.h')):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        builders += text
        for m in RANGE_LOOP.finditer(text):
            worded.update(range(int(m.group(2)), int(m.group(3)) + 1))
        worded.update(int(m.group(1)) for m in SOURCE_LINE.finditer(text))
        worded.update(int(m.group(1)) for m in TABLE_ROW.finditer(text))
        worded.update(int(m.group(2)) for m in CONSTANT.finditer(text))
        files.extend((int(m.group(1)), int(m.group(2))) for m in FILE_LINE.finditer(text))

    builder_names = set(re.findall(r'\bk\w+', builders))

    def in_files(n):
        return any(first <= n <= last for first, last in files)

    codes = {}
    for path in sources(root, 'game', ('.cpp', '.h')):
        with open(path, encoding='utf-8') as f:
            codes[os.path.relpath(path, root)] = COMMENT.sub(
                lambda m: re.sub(r'[^\n]', ' ', m.group(0)), f.read())
    # Struct fields by file, and by name where only one file defines the name.
    structs, anywhere = {}, {}
    for path, code in codes.items():
        for m in STRUCT.finditer(code):
            end = matching_brace(code, m.end() - 1)
            fields = struct_fields(code[m.end():end - 1])
            structs[(path, m.group(1))] = fields
            anywhere.setdefault(m.group(1), []).append(fields)

    def fields_of(kind, path):
        fields = structs.get((path, kind))
        if fields is None and len(anywhere.get(kind, [])) == 1:
            fields = anywhere[kind][0]
        return fields

    # What the code names: (path, offset, name's offset, name, ids, what, strength); a struct
    # table's rows say by their fields which of their numbers are messages. The numbers of the
    # constants and tables named for pictures: a weak name of one is that picture (a title
    # picture passed under a parameter named for a text).
    named, pictures = [], set()
    for path, code in codes.items():
        for m in CONSTANT.finditer(code):
            if m.group(1) in builder_names:
                worded.add(int(m.group(2)))  # a builder words the id by the game's name for it
            strength = message_strength(m.group(1))
            if strength:
                named.append((path, m.start(), m.start(1), m.group(1), [int(m.group(2))], 'names',
                              strength))
            elif name_words(m.group(1))[-1] in PICTURE_WORDS:
                pictures.add(int(m.group(2)))
        for m in TABLE.finditer(code):
            kind, name = m.group(1) or m.group(2), m.group(3)
            initializer = code[m.end() - 1:matching_brace(code, m.end() - 1)]
            if kind == 'int32_t' and name_words(name)[-1] in PICTURE_WORDS:
                pictures.update(numbers(initializer))
            if name in builder_names:
                continue  # a builder words the table's ids from the table itself
            if kind == 'int32_t':
                strength = message_strength(name)
                if strength:
                    named.append((path, m.start(), m.start(3), name, numbers(initializer), 'holds',
                                  strength))
            else:
                fields = fields_of(kind, path)
                if fields and any(message for _, message in fields):
                    named.append((path, m.start(), m.start(3), name,
                                  table_ids(fields, initializer), 'holds', 'rows'))
    named = [n for n in named if any(i not in worded and in_files(i) for i in n[4])]

    # Where each of them is used: in its own file, and everywhere for a header's.
    wanted = {n[3] for n in named if n[6] != 'rows'}
    uses = {}
    for path, code in codes.items():
        for m in re.finditer(r'\bk\w+', code):
            if m.group(0) in wanted:
                uses.setdefault(m.group(0), []).append((path, m.start(), m.end()))
    # The functions and types the uses (and the variables they are stored in) go into: their
    # declarations name the parameters.
    callees = set()
    for places in uses.values():
        for path, start, end in places:
            code = codes[path]
            callees.update(heads(code, start))
            sink = use_sink(code, start, {}, lambda kind: None)
            if sink.variable:
                for m in re.finditer(r'\b' + sink.names[0] + r'\b', code[end:end + 3000]):
                    callees.update(heads(code, end + m.start()))
    callees -= KEYWORDS
    calls = {}
    for code in codes.values():
        for callee, found in functions(code, callees).items():
            calls.setdefault(callee, []).extend(found)

    def use_verdict(path, start, end, flow=True):
        code = codes[path]
        if is_arithmetic(code, start, end):
            return 'run'
        sink = use_sink(code, start, calls, lambda kind: fields_of(kind, path))
        # A variable's name alone is weak evidence (a title): what its next uses pass it to
        # decides, unless its name is a message's (msgId).
        if not sink.variable or is_message_name(sink.names[0]):
            return sink.verdict()
        if flow:
            later = re.compile(r'\b' + sink.names[0] + r'\b(?!\s*=[^=])')
            for m in later.finditer(code, end, end + 3000):
                found = use_verdict(path, m.start(), m.end(), False)
                if found:
                    return found
        return None

    faults = []
    for path, offset, at, name, ids, what, strength in named:
        if strength != 'rows':
            places = [u for u in uses.get(name, [])
                      if (u[0] == path or path.endswith('.h')) and u[:2] != (path, at)]
            verdicts = {use_verdict(p, s, e, True) for p, s, e in places}
            if 'picture' in verdicts or 'run' in verdicts:
                continue
            if strength == 'weak' and ('message' not in verdicts or set(ids) & pictures):
                continue
        line = codes[path].count('\n', 0, offset) + 1
        for n in ids:
            if n not in worded and in_files(n):
                faults.append(f'{path}:{line}: {name} {what} message {n}, which the demo data '
                              f'leaves empty')
    for fault_line in dict.fromkeys(faults):
        print(fault_line)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
