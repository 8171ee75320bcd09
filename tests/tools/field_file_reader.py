#!/usr/bin/env python3
"""A reader of the text field file (phi), written from docs/field-files.md alone.

    field_file_reader.py FILE [--plain-lines OUT]

Reads every block of FILE, plain or packed, and fails (status 1, the reason on standard error)
on anything the document does not describe: a block that does not read, a line left over after
the last block. Prints a summary: the grid, the variables held, each domain's sizes and the
blocks after the fields. With --plain-lines, writes the file's lines as the plain form would
hold them (packed lines unpacked), so that a packed and a plain file of one run can be compared.
"""
import math
import re
import sys

# The packed form: the alphabet, and the templates in the order of their codes; X, Y and Z
# stand for the digits of the code less the template's first code.
ALPHABET = ("abcdefghijklmnopqrstuvwxyz" "ABCDEFGHIJKLMNOPQRSTUVWXYZ" "0123456789"
            "+-*/=().:;@#[]&{}$%<>?|\"")
TEMPLATES = [" X.YZ", "-X.YZ", "XE+YZ", "XE-YZ", "XYZ", " X.Y0000", "-X.Y0000", "XY00E+00",
             "0000E+XY", "0000E-XY", " X.000000E+0Y", " X.000000E-0Y", "-X.000000E+0Y",
             "-X.000000E-0Y", " X.Y00000E+00", "-X.Y00000E+00", " X.000000E+00 Y.000000E+00",
             "-X.000000E+00-Y.000000E+00", " 1.000000E+19", " 1.000000E-10"]
VALUE = re.compile(r"^ *-?(\d\.\d{6}E[-+]\d\d|NaN|Infinity|Inf)$")


class Unreadable(Exception):
    pass


def code_ranges():
    first, ranges = 0, []
    for text in TEMPLATES:
        digits = 3 if "Z" in text else 2 if "X" in text else 0
        ranges.append((first, 10 ** digits, text, digits))
        first += 10 ** digits
    return ranges


RANGES = code_ranges()


def unpack(line, number):
    out, p = [], 0
    while p < len(line):
        c = line[p]
        if c == "_":
            out.append(line[p + 1:p + 3])
            p += 3
        elif c == "^":
            out.append(line[p + 1:p + 2])
            p += 2
        elif c == " ":
            break
        else:
            pair = line[p:p + 2]
            if len(pair) < 2 or pair[0] not in ALPHABET or pair[1] not in ALPHABET:
                raise Unreadable(f"line {number}: {pair!r} is no code of the alphabet")
            code = 86 * ALPHABET.index(pair[0]) + ALPHABET.index(pair[1])
            for first, count, text, digits in RANGES:
                if first <= code < first + count:
                    d = f"{code - first:03d}"
                    if digits == 3:
                        text = text.replace("X", d[0]).replace("Y", d[1]).replace("Z", d[2])
                    elif digits == 2:
                        text = text.replace("X", d[1]).replace("Y", d[2])
                    out.append(text)
                    break
            else:
                raise Unreadable(f"line {number}: the code {code} belongs to no template")
            p += 2
    return "".join(out)


class FieldFile:
    def __init__(self, lines):
        self.lines = lines
        self.at = 0
        self.plain = []  # the lines as the plain form holds them
        self.packed = False

    def line(self, what):
        if self.at >= len(self.lines):
            raise Unreadable(f"the file ends before {what}")
        self.at += 1
        text = self.lines[self.at - 1]
        return text

    def copied(self, what):
        text = self.line(what)
        self.plain.append(text)
        return text

    def integers(self, count, what):
        values = []
        for _ in range(math.ceil(count / 7)):
            text = self.copied(what)
            for k in range(min(7, count - len(values))):
                field = text[10 * k:10 * k + 10]
                if not re.fullmatch(r" *-?\d+", field):
                    raise Unreadable(f"line {self.at}: {what}: {field!r} is no integer")
                values.append(int(field))
        return values

    def logicals(self, count, what):
        text = ""
        for _ in range(max(1, math.ceil(count / 79))):
            text += self.copied(what)
        if not re.fullmatch(r"[TF]{%d}" % count, text[:count]) or len(text.rstrip()) != count:
            raise Unreadable(f"line {self.at}: {what}: {text!r} are not {count} logicals")
        return [c == "T" for c in text[:count]]

    def array(self, count, what):
        values = []
        for _ in range(max(1, math.ceil(count / 6))):
            text = self.line(what)
            if self.packed:
                text = unpack(text, self.at)
            self.plain.append(text)
            if len(text) % 13 != 0:
                raise Unreadable(f"line {self.at}: {what}: {len(text)} characters")
            for c in range(0, len(text), 13):
                field = text[c:c + 13]
                if not VALUE.match(field):
                    raise Unreadable(f"line {self.at}: {what}: {field!r} is no value")
                values.append(float(field))
        if len(values) != count:
            raise Unreadable(f"line {self.at}: {what}: {len(values)} values for {count}")
        return values


def read(lines):
    f = FieldFile(lines)
    head = f.copied("the title line")
    words = [head[i:i + 4] for i in range(0, 60, 4)]
    if words[11] != "VORT":
        raise Unreadable("line 1: no VORT mark in word 12")
    cartes, onephs, bfc, xcycle, ccm_ccv, f.packed = f.logicals(6, "the header logicals")
    ints = f.integers(14, "the header integers")
    nx, ny, nz, nphi = ints[:4]
    numblk, nfmak1 = ints[11], ints[13]
    reals_line = f.copied("the header reals")
    reals = [float(reals_line[c:c + 13]) for c in range(0, 78, 13)]
    nprphi, nfpwvl, nfmak2 = round(reals[1]), -round(reals[2]), round(reals[3])
    text = ""
    for _ in range(math.ceil(nphi / 19)):
        text += f.copied("the names").ljust(76)
    names = [text[4 * n:4 * n + 4].strip() for n in range(nphi)]
    grid = [f.array(n, f"grid array {k + 1}") for k, n in enumerate((nx, ny, nz, nz))]
    flags = f.logicals(nphi, "the dump flags")
    held = [names[n] for n in range(nphi) if flags[n]]
    # Further domains: a fine-grid run's, NUMBLK counting the main one; a run of the multi-block
    # method (logical 5) keeps its blocks in the one grid.
    domains = numblk if numblk > 1 and not ccm_ccv else 1
    sizes, fields = [], {}
    for d in range(1, domains + 1):
        if d == 1:
            dnx, dny, dnz = nx, ny, nz
        else:
            dnx, dny, dnz = f.integers(3, f"domain {d}'s sizes")
            for k, n in enumerate((dnx, dny, dnz, dnx, dny, dnz)):
                f.array(n, f"domain {d}'s grid line {k + 1}")
            f.logicals(6, f"domain {d}'s logicals")
        sizes.append((dnx, dny, dnz))
        for iz in range(1, dnz + 1):
            for name in held:
                fields[d, name, iz] = f.array(dnx * dny, f"domain {d}, slab {iz} of {name}")
    after = []
    if nprphi > 0:
        f.array(nprphi, "the property tables")
        after.append(f"property tables {nprphi}")
    counts = f.integers(3, "the three lengths")
    if counts[0] != nfpwvl:
        raise Unreadable(f"the patch-wise length {counts[0]} is not that of the header, {nfpwvl}")
    start = nfmak1 + nprphi
    for what, n in zip(("patch-wise values", "user's storage", "built-in storage"), counts):
        if n > 0:
            f.array(n, f"the {what}")
            after.append(f"{what} {n}")
            start += n
    if nfmak2 - start > 0:
        f.array(nfmak2 - start, "the rest of the made storage")
        after.append(f"rest {nfmak2 - start}")
    if f.at < len(lines):
        text = f.copied("the moving objects")
        if not re.fullmatch(r"KINEV   [ \d]{5}\d", text):
            raise Unreadable(f"line {f.at}: {text!r} is neither a KINEV line nor the file's end")
        for k in range(int(text[8:14])):
            f.copied(f"the name of moving object {k + 1}")
            f.array(16, f"the transformation of moving object {k + 1}")
        after.append(f"moving objects {int(text[8:14])}")
    if f.at != len(lines):
        raise Unreadable(f"line {f.at + 1} follows the last block")
    return {"grid": (nx, ny, nz), "held": held, "domains": sizes, "after": after,
            "packed": f.packed, "fields": fields, "plain": f.plain, "x": grid[0]}


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(argv[1], "rb") as file:
            data = file.read().decode("ascii")
    except (OSError, UnicodeDecodeError) as e:
        print(f"{argv[1]}: no text field file: {e}", file=sys.stderr)
        return 1
    lines = data.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    try:
        got = read(lines)
    except Unreadable as e:
        print(f"{argv[1]}: {e}", file=sys.stderr)
        return 1
    print("grid", *got["grid"], "packed" if got["packed"] else "plain")
    print("held", *got["held"])
    for d, s in enumerate(got["domains"], 1):
        print("domain", d, *s)
    for a in got["after"]:
        print("after", a)
    if len(argv) > 3 and argv[2] == "--plain-lines":
        with open(argv[3], "w") as out:
            out.write("".join(line + "\n" for line in got["plain"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
