#!/usr/bin/env python3
"""Times `chtconv --check` on a collection of small lists: all of them in
one run against one process a list, in a shell loop, as a collection was
checked before --check took several lists.

The lists are made once by generate_pat.whole_cheats, each of whole cheats
and some 2 to 16 KB (the usual 8 KB on average), in WORKDIR/lists-COUNT;
chtconv --check must find nothing in them, and says so first. Needs
hyperfine.

usage: check_collection.py CHTCONV WORKDIR [COUNT] [RUNS]
"""
import json
import os
import random
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import generate_pat  # noqa: E402


def make_lists(folder, count):
    if os.path.isdir(folder):
        return
    os.makedirs(folder + ".tmp", exist_ok=True)
    sizes = random.Random(count)
    for i in range(count):
        with open(os.path.join(folder + ".tmp", "list%05d.pat" % i), "wb") as out:
            out.write(generate_pat.whole_cheats(sizes.randint(2000, 16000), seed=i + 1))
    os.rename(folder + ".tmp", folder)


def main():
    chtconv = os.path.abspath(sys.argv[1])
    workdir = sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    os.makedirs(workdir, exist_ok=True)
    os.chdir(workdir)
    folder = "lists-%d" % count
    make_lists(folder, count)
    lists = sorted(os.path.join(folder, name) for name in os.listdir(folder))
    total_bytes = sum(os.path.getsize(path) for path in lists)

    # Both ways must say the same of every list, and find nothing.
    one_run = subprocess.run([chtconv, "--check"] + lists, capture_output=True, text=True)
    totals = one_run.stdout.splitlines()[-1]
    if one_run.returncode != 0 or not totals.endswith(" 0 findings, 0 could not be read"):
        sys.exit("check_collection.py: the lists are not clean: %s" % totals)
    each = "".join(subprocess.run([chtconv, "--check", path], capture_output=True, text=True,
                                  check=True).stdout for path in lists[:100])
    if each != "".join(one_run.stdout.splitlines(keepends=True)[:100]):
        sys.exit("check_collection.py: one run and one process a list say other things")
    print(totals)

    commands = {
        "one run": '%s --check %s/*.pat >/dev/null' % (chtconv, folder),
        "one process a list": 'for f in %s/*.pat; do %s --check "$f"; done >/dev/null'
                              % (folder, chtconv),
    }
    args = ["hyperfine", "--style", "none", "--warmup", "1", "--runs", str(runs),
            "--export-json", "check_collection.json"]
    for name, command in commands.items():
        args += ["-n", name, command]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open("check_collection.json") as f:
        medians = {r["command"]: statistics.median(r["times"]) for r in json.load(f)["results"]}

    print("%d lists, %.1f MB in all, %d runs a command" % (count, total_bytes / 1e6, runs))
    print("%-20s %10s %12s" % ("command", "median s", "ms per list"))
    for name, median in medians.items():
        print("%-20s %10.2f %12.3f" % (name, median, median * 1e3 / count))
    print("one process a list / one run: %.1f" % (medians["one process a list"] / medians["one run"]))


if __name__ == "__main__":
    main()
