#!/usr/bin/env python3
"""Writes a large, realistic PAT cheat list: mostly single-line cheats, with
skip lines, pairs and groups, CR LF line ends. The same size and seed always
give the same bytes.

usage: generate_pat.py SIZE_IN_BYTES OUTPUT [SEED]

The list holds as many whole entries as fit in SIZE_IN_BYTES: it is that
size or just under (by less than one entry, a few hundred bytes at most),
and ends where an entry ends, as the lists people keep do, so that
`chtconv --check` finds nothing in it.
"""
import random
import sys

WORDS = ("Infinite Max Unlimited Always Have All Never Moon Jump Health Lives Ammo Time Energy Money "
         "Power Shield Bombs Keys Level Select Stage Speed Weapon Laser Homing Invincible Player 1P 2P "
         "Boss Debug Menu Score Continues Credits Hit Items Armor Magic").split()


def name(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 4)))


def code(rng):
    return "%06X:%04X" % (rng.randrange(0xFF0000, 0x1000000), rng.randrange(0x10000))


def cheat(rng):
    """One cheat (or skip line) as a list of lines."""
    kind = rng.random()
    if kind < 0.06:
        return ["NOTA-CODE\t- " + name(rng)]
    if kind < 0.12:
        n = name(rng)
        return [code(rng) + "\t\\_ " + n, code(rng) + "\t/ - " + n]
    if kind < 0.16:
        lines = [code(rng) + "\t|\\ " + name(rng)]
        for _ in range(rng.randint(1, 3)):
            if rng.random() < 0.5:
                lines.append(code(rng) + "\t| |- x " + name(rng))
            else:
                lines += [code(rng) + "\t| |_", code(rng) + "\t| | y " + name(rng)]
        lines.append(code(rng) + "\t|/")
        return lines
    return [code(rng) + "\t- " + name(rng)]


def entries(size, seed):
    """The bytes of one whole entry after another, as many as fit in `size`
    bytes: a list cut anywhere else may end inside a group or a line."""
    rng = random.Random(seed)
    written = 0
    while True:
        entry = "".join(line + "\r\n" for line in cheat(rng)).encode()
        written += len(entry)
        if written > size:
            return
        yield entry


def whole_cheats(size, seed=1):
    """The bytes of a list of `size` bytes or just under, in memory."""
    return b"".join(entries(size, seed))


def write(size, path, seed=1):
    """Writes the list of `size` bytes or just under to `path`."""
    with open(path, "wb") as out:
        block = []
        for entry in entries(size, seed):
            block.append(entry)
            if len(block) == 4096:
                out.write(b"".join(block))
                block = []
        out.write(b"".join(block))


def main():
    write(int(sys.argv[1]), sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 1)


if __name__ == "__main__":
    main()
