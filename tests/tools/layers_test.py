#!/usr/bin/env python3
# The include graph of src/ follows the layers: a folder includes only
# itself and the folders below it (machine, host, model, circuit, render, files,
# edit and print, shell; main.cpp above them all). Every upward or sideways include
# is listed and the test fails. Usage: layers_test.py SOURCE_DIR
import os
import re
import sys
import tempfile

RANK = {'machine': 0, 'host': 1, 'model': 2, 'circuit': 3, 'render': 4, 'files': 5, 'edit': 6, 'print': 6, 'shell': 7}
INCLUDE = re.compile(r'\s*#\s*include\s*"([A-Za-z_]+)/')


def arrows(src):
    """Yields (file, line number, text, from folder, to folder) of every include against the order."""
    for folder in sorted(RANK):
        for name in sorted(os.listdir(os.path.join(src, folder))):
            path = os.path.join(src, folder, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(1) not in RANK:
                        continue
                    to = m.group(1)
                    if to != folder and RANK[to] >= RANK[folder]:
                        yield path, n, line.strip(), folder, to


def main():
    src = os.path.join(sys.argv[1], 'src')
    bad = list(arrows(src))
    for path, n, text, a, b in bad:
        print(f'{os.path.relpath(path, sys.argv[1])}:{n}: {a} includes {b}: {text}')
    # The check itself: in a small tree of its own, a planted upward include
    # and a planted sideways one must be found, a downward one not.
    with tempfile.TemporaryDirectory() as tmp:
        for folder in RANK:
            os.makedirs(os.path.join(tmp, folder))
        planted = {'model/a.h': 'shell/app.h', 'edit/b.cpp': 'print/print.h', 'files/c.cpp': 'render/text.h'}
        for name, target in planted.items():
            with open(os.path.join(tmp, name), 'w') as f:
                f.write(f'#include "{target}"\n')
        found = sorted(os.path.relpath(p, tmp) for p, *_ in arrows(tmp))
    if found != ['edit/b.cpp', 'model/a.h']:
        print('the check itself is broken: it found', found)
        return 1
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
