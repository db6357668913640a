#!/usr/bin/env python3
# Sizes in src/: no source file over 800 lines and no function over 120
# (counted from the line of its name to its closing brace, comments and
# blank lines included). Every file or function over is listed and the
# test fails. Usage: sizes_test.py SOURCE_DIR
import os
import re
import sys
import tempfile

MAX_FILE_LINES = 800
MAX_FUNCTION_LINES = 120
# Files whose split is under way elsewhere; they are still listed.
PENDING = set()

LITERALS = re.compile(r'^[ \t]*#(?:[^\n]*\\\n)*[^\n]*|//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S | re.M)
KEYWORDS = re.compile(r'\b(if|for|while|switch|catch|do|else|try)\b')
TYPE_HEAD = re.compile(r'\b(namespace|class|struct|union|enum)\b')


def blank_literals(text):
    """The text with comments, literals and preprocessor lines replaced by spaces (line ends kept)."""
    return LITERALS.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


def functions(text):
    """Yields (name, first line, last line) of every function body at namespace or class scope."""
    code = blank_literals(text)
    stack = []  # for each open brace: ('scope'|'function'|'other', name, first line)
    head_start = 0  # where the text before the next brace begins
    line = 1
    for i, ch in enumerate(code):
        if ch == '\n':
            line += 1
        elif ch in ';}':
            if ch == '}' and stack:
                kind, name, first = stack.pop()
                if kind == 'function':
                    yield name, first, line
            head_start = i + 1
        elif ch == '{':
            head = code[head_start:i]
            inside_function = any(k != 'scope' for k, _, _ in stack)
            kind, name = 'other', ''
            if not inside_function:
                paren = head.find('(')
                if TYPE_HEAD.search(head if paren < 0 else head[:paren]) and not head.strip().endswith(')'):
                    kind = 'scope'
                elif paren >= 0 and '=' not in head[:paren].replace('operator=', '').replace('==', '') \
                        and not KEYWORDS.match(head.strip()):
                    kind = 'function'
                    m = re.search(r'([~\w:<>]+(?:operator\s*\S+?)?)\s*\(', head)
                    name = m.group(1) if m else head.strip()[:40]
                elif not head.strip() or head.strip().startswith('extern'):
                    kind = 'scope'
            # A function counts from the first line of its head.
            first = line - head.lstrip().count('\n') if kind == 'function' else line
            stack.append((kind, name, first))
            head_start = i + 1


def check(src):
    """Yields (path, what) of every file and function over its size."""
    for root, _, names in sorted(os.walk(src)):
        for n in sorted(names):
            if not n.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(root, n)
            rel = os.path.relpath(path, src)
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            lines = text.count('\n')
            if lines > MAX_FILE_LINES:
                yield rel, f'{lines} lines (at most {MAX_FILE_LINES})'
            for name, first, last in functions(text):
                if last - first + 1 > MAX_FUNCTION_LINES:
                    yield rel, f'{first}: {name} has {last - first + 1} lines (at most {MAX_FUNCTION_LINES})'


def self_check():
    """A planted long function, a long file and short ones: only the long ones are found."""
    body = '\n'.join('  x += %d;  // }' % k for k in range(MAX_FUNCTION_LINES))
    sample = ('namespace a {\nstruct S {\n  int f() const {\n    return 1;\n  }\n};\n'
              'static const int kTable[] = {1, 2, 3};\n'
              'int longOne(int x)\n{\n' + body + '\n  return x;\n}\n'
              'void shortOne() { auto l = [] { return "{"; }; l(); }\n}  // namespace a\n')
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, 'a.cpp'), 'w') as f:
            f.write(sample)
        with open(os.path.join(tmp, 'b.h'), 'w') as f:
            f.write('// x\n' * (MAX_FILE_LINES + 1))
        found = sorted((p, w.split(' ')[1] if p == 'a.cpp' else 'file') for p, w in check(tmp))
    return found == [('a.cpp', 'longOne'), ('b.h', 'file')], found


def main():
    ok, found = self_check()
    if not ok:
        print('the check itself is broken: it found', found)
        return 1
    bad = list(check(os.path.join(sys.argv[1], 'src')))
    for path, what in bad:
        print(f'src/{path}: {what}')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
