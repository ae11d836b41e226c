#!/usr/bin/env python3
"""Compares two tmux captures (capture-pane -p -e) cell by cell.

    cells.py REF GOT COLS ROWS DCOL DROW

Every cell of GOT, a terminal of COLS x ROWS, must be the cell of REF that lies DCOL
columns and DROW rows further on: the same character, the same colours and attributes.
The terminal's own default colours count as light grey on black, and a cell missing at
the end of a line as a blank in them. Prints each difference; exits 1 when there is one.
"""
import re
import sys

SGR = re.compile(r'\x1b\[([0-9;:]*)m')


def apply(state, params):
    fg, bg, bold, rev, blink = state
    ps = [int(p) if p else 0 for p in params.replace(':', ';').split(';')] if params else [0]
    i = 0
    while i < len(ps):
        p = ps[i]
        if p == 0:
            fg, bg, bold, rev, blink = 7, 0, False, False, False
        elif p == 1:
            bold = True
        elif p == 22:
            bold = False
        elif p == 5:
            blink = True
        elif p == 25:
            blink = False
        elif p == 7:
            rev = True
        elif p == 27:
            rev = False
        elif 30 <= p <= 37:
            fg = p - 30
        elif p == 39:
            fg = 7
        elif 40 <= p <= 47:
            bg = p - 40
        elif p == 49:
            bg = 0
        elif 90 <= p <= 97:
            fg = p - 90 + 8
        elif 100 <= p <= 107:
            bg = p - 100 + 8
        elif p in (38, 48) and i + 2 < len(ps) and ps[i + 1] == 5:
            if p == 38:
                fg = ps[i + 2]
            else:
                bg = ps[i + 2]
            i += 2
        i += 1
    return (fg, bg, bold, rev, blink)


def parse(path):
    rows = []
    state = (7, 0, False, False, False)
    with open(path, encoding='utf-8') as f:
        for line in f.read().split('\n'):
            cells = []
            pos = 0
            while pos < len(line):
                m = SGR.match(line, pos)
                if m:
                    state = apply(state, m.group(1))
                    pos = m.end()
                    continue
                cells.append((line[pos], state))
                pos += 1
            rows.append(cells)
    return rows


def cell(rows, c, r):
    if 0 <= r < len(rows) and 0 <= c < len(rows[r]):
        return rows[r][c]
    return (' ', (7, 0, False, False, False))


def main():
    ref, got = parse(sys.argv[1]), parse(sys.argv[2])
    cols, nrows, dcol, drow = (int(a) for a in sys.argv[3:7])
    bad = 0
    for r in range(nrows):
        for c in range(cols):
            want, have = cell(ref, c + dcol, r + drow), cell(got, c, r)
            if want != have:
                bad += 1
                if bad <= 10:
                    print(f'cell {c + 1},{r + 1}: got {have!r}, wanted {want!r}')
    if bad:
        print(f'{bad} cells differ')
        sys.exit(1)


main()
