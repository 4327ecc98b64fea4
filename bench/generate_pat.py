#!/usr/bin/env python3
"""Writes a large, realistic PAT cheat list: mostly single-line cheats, with
skip lines, pairs and groups, CR LF line ends. The same size and seed always
give the same bytes.

usage: generate_pat.py SIZE_IN_BYTES OUTPUT [SEED]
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


def whole_cheats(size, seed=1):
    """The bytes of a small list of whole cheats, about `size` of them: it
    ends where an entry ends, as the lists people keep do, so that
    `chtconv --check` finds nothing in it (a list cut anywhere may end in
    the middle of a group)."""
    rng = random.Random(seed)
    lines = []
    written = 0
    while written < size:
        for line in cheat(rng):
            lines.append(line + "\r\n")
            written += len(line) + 2
    return "".join(lines).encode()


def main():
    write(int(sys.argv[1]), sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 1)


def write(size, path, seed=1):
    rng = random.Random(seed)
    written = 0
    with open(path, "wb") as out:
        while written < size:
            chunk = "".join(line + "\r\n" for _ in range(4096) for line in cheat(rng)).encode()
            chunk = chunk[: size - written]
            out.write(chunk)
            written += len(chunk)


if __name__ == "__main__":
    main()
