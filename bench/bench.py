#!/usr/bin/env python3
"""Times whole processes on generated PAT files in the page cache.

Small files first: an 8 KB cheat list, the usual size, where starting the
process is most of the cost: chtconv against `/bin/true` (a process that
does nothing), `chtconv_do_nothing` (the floor: a program that does
nothing, linked as chtconv is) and `unix2dos -n`; then a batch of 1,000
different small files converted in a shell loop, as people convert a
folder, against the same loop running `/bin/true` and `unix2dos -n`.

Then the large file: chtconv,
`cat input > copy` (the floor: reading and writing the bytes) and
`unix2dos -n` (a peer streaming line converter), with the floors of
chtconv's own work: reading the input alone in its blocks (dd), writing as
many bytes as its output alone in its blocks (dd), and converting into
/dev/null (the output name a link to it). Rounds of hyperfine runs
alternate between the commands; the medians over all rounds are compared.
Two tables: runs that write new files (the outputs of the run before are
removed first, outside the timing), and runs that replace the files of the
run before. Replacing a file makes the file system free the old one and,
on ext4, start writing the new one out (at close, or at the rename over
the old one): costs of the file system,
not of the program, that grow with what is written. Note that cat copies
inside the kernel (copy_file_range), while a converter must bring every
byte through its own memory.

With CHTCONV_I686 set to the 32-bit Linux program, that program (run
natively) is timed beside chtconv on the large file, and the ratio of the
two is printed: the 32-bit Windows program runs the same code.

usage: bench.py CHTCONV WORKDIR [SIZE_IN_BYTES] [ROUNDS]
(chtconv_do_nothing is taken from CHTCONV's folder)
"""
import errno
import json
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import generate_pat  # noqa: E402

SMALL_SIZE = 8000
BATCH_FILES = 1000


def main():
    chtconv = os.path.abspath(sys.argv[1])
    do_nothing = os.path.join(os.path.dirname(chtconv), "chtconv_do_nothing")
    workdir = sys.argv[2]
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 100_000_000
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    i686 = os.environ.get("CHTCONV_I686")
    i686 = os.path.abspath(i686) if i686 else None
    os.makedirs(workdir, exist_ok=True)
    os.chdir(workdir)

    small_files(chtconv, do_nothing, rounds)
    batch(chtconv, do_nothing)

    source = "input-%d.pat" % size
    if not os.path.exists(source):
        print("generating %s ..." % source, flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "generate_pat.py"), str(size), source], check=True)
    output = os.path.splitext(source)[0] + ".dat"
    # The floors: the same input under a name whose output is /dev/null,
    # and a write of as many bytes as the cheat file has.
    for link, target in (("null.pat", source), ("null.dat", "/dev/null")):
        if not os.path.islink(link):
            os.symlink(target, link)
    subprocess.run([chtconv, source], check=True)
    output_blocks = -(-os.path.getsize(output) // (256 * 1024))
    i686 = i686 and i686_program(i686, source, output)
    commands = {
        "chtconv": "%s %s" % (chtconv, source),
        "cat": "cat %s > copy.pat" % source,
        "unix2dos": "unix2dos -q -n %s unix2dos.pat" % source,
        "read": "dd if=%s of=/dev/null bs=128K status=none" % source,
        "write": "dd if=/dev/zero of=written.dat bs=256K count=%d status=none" % output_blocks,
        "to-null": "%s null.pat" % chtconv,
    }
    if i686:
        commands["i686"] = "%s %s" % (i686, source)
    remove_outputs = "rm -f %s copy.pat unix2dos.pat written.dat" % output
    mb = size / 1e6
    print("\ninput: %s, %.0f MB" % (source, mb))
    for title, prepare in (("new files", ["--prepare", remove_outputs]), ("replacing files", [])):
        medians, runs = time_commands(commands, rounds, prepare)
        print("\n%s, %d runs per command" % (title, runs))
        print("%-10s %10s %10s" % ("command", "median ms", "MB/s"))
        for name, median in medians.items():
            print("%-10s %10.1f %10.0f" % (name, median * 1e3, mb / median))
        print("chtconv/cat      %.2f" % (medians["chtconv"] / medians["cat"]))
        print("chtconv/unix2dos %.2f (%.1fx as fast)"
              % (medians["chtconv"] / medians["unix2dos"], medians["unix2dos"] / medians["chtconv"]))
        print("to-null/cat      %.2f" % (medians["to-null"] / medians["cat"]))
        if i686:
            print("i686/chtconv     %.2f (the 32-bit program against the 64-bit one)"
                  % (medians["i686"] / medians["chtconv"]))
    peak = peak_resident_kib(commands["chtconv"].split())
    print("\nchtconv peak resident memory: %.1f MiB" % (peak / 1024))


def i686_program(program, source, output):
    """The 32-bit program if this machine runs it, after checking that it
    writes the same bytes as chtconv; else None, said."""
    with open(output, "rb") as f:
        expected = f.read()
    try:
        subprocess.run([program, source], check=True)
    except OSError as e:
        if e.errno != errno.ENOEXEC:
            raise
        print("\ni686/chtconv: not measured: this machine does not run 32-bit programs (%s: %s)"
              % (program, e.strerror))
        return None
    with open(output, "rb") as f:
        if f.read() != expected:
            sys.exit("%s wrote other bytes than chtconv" % program)
    return program


def small_files(chtconv, do_nothing, rounds):
    """The 8 KB file: each command run without a shell, many times a round,
    once writing new files and once replacing the files of the run before."""
    source = "small-%d.pat" % SMALL_SIZE
    if not os.path.exists(source):
        generate_pat.write(SMALL_SIZE, source)
    commands = {
        "chtconv": "%s %s" % (chtconv, source),
        "true": "/bin/true",
        "do-nothing": do_nothing,
        "unix2dos": "unix2dos -q -n %s unix2dos-small.pat" % source,
    }
    remove_outputs = "rm -f %s unix2dos-small.pat" % (os.path.splitext(source)[0] + ".dat")
    tables = {}
    for title, prepare in (("new files", ["--prepare", remove_outputs]), ("replacing files", [])):
        tables[title] = time_commands(commands, rounds, ["-N"] + prepare, warmup=20, runs=100)
    print("input: %s, %d bytes; %d runs per command and table"
          % (source, os.path.getsize(source), tables["new files"][1]))
    print("%-16s %18s %18s" % ("median ms", "new files", "replacing files"))
    for name in commands:
        print("%-16s %18.2f %18.2f" % (name, *(tables[t][0][name] * 1e3 for t in tables)))
    for floor in ("true", "do-nothing", "unix2dos"):
        print("%-16s %18.2f %18.2f" % ("chtconv/" + floor, *(tables[t][0]["chtconv"] / tables[t][0][floor] for t in tables)))


def batch(chtconv, do_nothing):
    """1,000 different small files converted one process each, in a loop,
    every run writing new files (those of the run before removed first)."""
    folder = "batch"
    if not os.path.isdir(folder):
        os.makedirs(folder + ".tmp", exist_ok=True)
        for i in range(BATCH_FILES):
            generate_pat.write(SMALL_SIZE, os.path.join(folder + ".tmp", "list%04d.pat" % i), seed=i + 1)
        os.rename(folder + ".tmp", folder)
    loop = "for f in %s/*.pat; do %%s; done" % folder
    commands = {
        "chtconv": loop % ('%s "$f"' % chtconv),
        "true": loop % "/bin/true",
        "do-nothing": loop % do_nothing,
        "unix2dos": loop % 'unix2dos -q -n "$f" "${f%.pat}.u2d"',
    }
    remove_outputs = "rm -f list*.dat %s/*.u2d" % folder
    medians, runs = time_commands(commands, 1, ["--prepare", remove_outputs], warmup=1, runs=5)
    print("\nbatch: %d files of %d bytes converted in a shell loop, writing new files; %d runs per command"
          % (BATCH_FILES, SMALL_SIZE, runs))
    print("%-10s %10s %12s" % ("command", "median ms", "ms per file"))
    for name, median in medians.items():
        print("%-10s %10.0f %12.3f" % (name, median * 1e3, median * 1e3 / BATCH_FILES))
    for floor in ("true", "do-nothing", "unix2dos"):
        print("%-16s %.2f" % ("chtconv/" + floor, medians["chtconv"] / medians[floor]))


def time_commands(commands, rounds, options, warmup=1, runs=3):
    """Median seconds for each command over `rounds` rounds that alternate
    between them, and the number of runs per command."""
    times = {name: [] for name in commands}
    for _ in range(rounds):
        args = ["hyperfine", "--style", "none", "--warmup", str(warmup), "--runs", str(runs),
                "--export-json", "round.json"]
        args += options
        for name, command in commands.items():
            args += ["-n", name, command]
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open("round.json") as f:
            for result in json.load(f)["results"]:
                times[result["command"]] += result["times"]
    return {name: statistics.median(values) for name, values in times.items()}, len(times["chtconv"])


def peak_resident_kib(command):
    run = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True, text=True, check=True)
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr).group(1))


if __name__ == "__main__":
    main()
