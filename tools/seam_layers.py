"""The program layers of the seam census: a row of game/sim_seams.cpp may name, with
Layers("IInterface", "CLayerA CLayerB", "Op: why; OtherOp: why"), the interface its installer
takes, the program's classes that answer it, and the operations that by design need no
answer. Every virtual operation of the interface must be overridden by one of the layers or
be named, with its reason, in the third argument; a layer's answer that hands the operation
to the headless recorder answers nothing.

Used by check_seams.py; reads sources only (comments, strings and function bodies are
stripped before the declarations are read).
"""

import os
import re

LAYERS_CALL = re.compile(r'\bLayers\s*\(')
# The start of a row: its helper or SimSeam and the installer's name.
ROW_HEAD = re.compile(r'(?:\bUiSeam\s*\(|\bSimSeam\s*\{|Seam<[^>]*>\s*\()\s*"(\w+)"')
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
CLASS_HEAD = r'\b(?:class|struct)\s+{name}\b(?:\s+final)?\s*(?::[^;{{]*)?\{{'
VIRTUAL = re.compile(r'\bvirtual\b[^;]*?~?\b(\w+)\s*\(')
DECL_NAME = re.compile(r'\b(\w+)\s*\(')
# A call of the headless recorder (GetHeadless...(), Get...Recorder()) in a layer's answer.
HEADLESS_CALL = re.compile(r'\bGet(?:Headless\w*|\w*Recorder)\s*\(')
OVERRIDE = re.compile(r'\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override|final)\b')


def strip_code(text):
    """Removes comments, string and character literals and preprocessor lines."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
        elif c == '#' and (i == 0 or text[i - 1] == '\n'):
            j = text.find('\n', i)
            i = n if j < 0 else j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def matching(text, open_at, opening='{', closing='}'):
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == opening:
            depth += 1
        elif text[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def top_level(body):
    """The body with every nested brace group (function bodies, nested types) replaced by ';'."""
    out = []
    depth = 0
    for c in body:
        if c == '{':
            if depth == 0:
                out.append(';')
            depth += 1
        elif c == '}':
            depth -= 1
        elif depth == 0:
            out.append(c)
    return ''.join(out)


class Sources:
    """The stripped sources under game/ (headers and sources), read once."""

    def __init__(self, root):
        self.texts = []
        for folder, _, files in os.walk(os.path.join(root, 'game')):
            for name in sorted(files):
                if name.endswith(('.h', '.cpp')):
                    with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
                        self.texts.append(strip_code(f.read()))

    def class_body(self, name, nested=False):
        """The class's body: its declarations only, or with nested bodies (nested=True)."""
        head = re.compile(CLASS_HEAD.format(name=re.escape(name)))
        for text in self.texts:
            # The plain search first: the pattern is slow to fail on a large text.
            m = head.search(text) if name in text else None
            if m:
                start = m.end() - 1
                body = text[start + 1:matching(text, start)]
                return body if nested else top_level(body)
        return None

    def operation_bodies(self, layer, op):
        """The bodies of the layer's definitions of op: in its class and out of line."""
        bodies = []
        inline = re.compile(r'\b' + re.escape(op) + r'\s*\([^;{}]*\)[^;{}]*\b(?:override|final)\b'
                            r'[^;{}]*\{')
        raw = self.class_body(layer, nested=True) or ''
        for m in inline.finditer(raw):
            bodies.append(raw[m.end() - 1:matching(raw, m.end() - 1) + 1])
        qualified = f'{layer}::{op}'
        outside = re.compile(r'\b' + re.escape(qualified) + r'\s*\([^;{}]*\)[^;{}]*\{')
        for text in self.texts:
            if qualified not in text:
                continue
            for m in outside.finditer(text):
                bodies.append(text[m.end() - 1:matching(text, m.end() - 1) + 1])
        return bodies


def virtual_operations(body, name):
    return {op for op in VIRTUAL.findall(body) if op != name}


def overridden_operations(body):
    ops = set()
    for decl in body.split(';'):
        if OVERRIDE.search(decl):
            m = DECL_NAME.search(decl)
            if m:
                ops.add(m.group(1))
    return ops


def parse_arguments(text, open_at):
    """The string arguments of a call whose '(' is at open_at: adjacent literals joined."""
    close = matching(text, open_at, '(', ')')
    args = []
    for part in text[open_at + 1:close].split('",'):
        args.append(''.join(STRING.findall(part + '"')))
    return args


def rows_with_layers(table_text):
    """(installer, interface, layers, unanswered) of every row that names its layers."""
    rows = []
    table = table_text.find('kSimSeams')
    for m in LAYERS_CALL.finditer(table_text, max(table, 0)):
        heads = ROW_HEAD.findall(table_text, 0, m.start())
        args = parse_arguments(table_text, m.end() - 1)
        while len(args) < 3:
            args.append('')
        rows.append((heads[-1] if heads else '?', args[0], args[1].split(), args[2]))
    return rows


def parse_unanswered(text):
    """{operation: reason} of "Op, Op2: why; Op3: why"; a missing reason is ''."""
    named = {}
    for entry in (e.strip() for e in text.split(';')):
        if not entry:
            continue
        names, _, reason = entry.partition(':')
        for op in (n.strip() for n in names.split(',')):
            named[op] = reason.strip()
    return named


def check_layers(root, table_text, sources=None):
    sources = sources or Sources(root)
    faults = []
    for installer, interface, layers, unanswered in rows_with_layers(table_text):
        body = sources.class_body(interface)
        if body is None:
            faults.append(f'{installer}: the interface {interface} is not declared under game/')
            continue
        ops = virtual_operations(body, interface)
        answered = set()
        for layer in layers:
            layer_body = sources.class_body(layer)
            if layer_body is None:
                faults.append(f'{installer}: the program layer {layer} is not declared under game/')
                continue
            for op in sorted(overridden_operations(layer_body)):
                if any(HEADLESS_CALL.search(body) for body in sources.operation_bodies(layer, op)):
                    faults.append(f'{installer}: {layer}::{op} hands {interface}::{op} to the '
                                  'headless recorder')
                answered.add(op)
        named = parse_unanswered(unanswered)
        for op in sorted(ops - answered - set(named)):
            faults.append(f'{installer}: {interface}::{op} is answered by no program layer '
                          f'({" ".join(layers)}) and not named as needing no answer')
        for op, reason in sorted(named.items()):
            if op not in ops:
                faults.append(f'{installer}: {op}, named as needing no answer, is no operation of '
                              f'{interface}')
            elif op in answered:
                faults.append(f'{installer}: {op} is named as needing no answer but a program '
                              f'layer answers it')
            elif not reason:
                faults.append(f'{installer}: {op} is named as needing no answer without a reason')
    return faults
