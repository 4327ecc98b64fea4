#!/usr/bin/env python3
"""Puts the web page together into one self-contained HTML file.

Usage: make_page.py TEMPLATE STYLE --esbuild ESBUILD --page PAGE_MODULE
                    --worker WORKER_MODULE --converter LOADER --wasm WASM
                    [--setting NAME=NUMBER]... [--notice NAME=LICENCE]...
                    --work DIR -o OUTPUT

The template (index.html) holds five markers, once each: @NOTICES@ (a
comment that holds the licence of each NAME the page is made of, which
travel with the file), @CSP@ (the Content-Security-Policy's value), and
@STYLE@, @PAGE_SCRIPT@ and @WORKER_SCRIPT@, each the whole content of its
element, as the hashes are of the whole content.
The page's script and the worker's are each an ES module bundled by
esbuild, with what it imports, into one script. The worker's imports three
modules of the build by name: 'chtconv-converter' (the converter's loader,
LOADER), 'chtconv-wasm' (its WebAssembly, WASM, as bytes) and
'chtconv-settings' (the settings given, written as JSON into DIR: none for
the page players get, a test build makes the worker's sizes small), which
the page's script imports too (the size of the chunks it hands over). The
worker's script goes into a script element the browser does not run, from
which the page makes the worker.
The policy allows the page's own style and script by their SHA-256 hashes,
the worker from a blob: address and WebAssembly compiled from bytes, and
nothing else. esbuild runs in the current directory, the repository's, and
names the files of a bundle relative to it: the output depends on the
inputs' bytes and those names alone.
"""

import argparse
import base64
import hashlib
import json
import os
import re
import subprocess
import sys

MARKERS = ("@NOTICES@", "@CSP@", "@STYLE@", "@PAGE_SCRIPT@", "@WORKER_SCRIPT@")


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def check_embeddable(name, text):
    # Inside <script> and <style> the HTML parser ends the element at the
    # first "</script" or "</style", and "<!--" changes how it reads on.
    for word in ("</script", "</style", "<!--"):
        if re.search(re.escape(word), text, re.IGNORECASE):
            sys.exit(f"{name} holds {word!r}, which would end or change its element in the page")


def notices(pairs):
    parts = []
    for pair in pairs:
        name, path = pair.split("=", 1)
        text = read(path).strip()
        # A comment ends at the first "-->".
        if "-->" in text:
            sys.exit(f"{path} holds '-->', which would end the comment of notices")
        parts.append(f"{name}:\n\n{text}")
    return "<!--\n" + "\n\n\n".join(parts) + "\n-->" if parts else ""


def settings(pairs):
    fields = {}
    for pair in pairs:
        name, value = pair.split("=", 1)
        if not re.fullmatch(r"[A-Za-z]\w*", name) or not re.fullmatch(r"\d+", value):
            sys.exit(f"--setting {pair!r}: a name and a whole number are expected")
        fields[name] = int(value)
    return fields


# The browsers the page is for (README.md): esbuild writes what they run.
TARGETS = "chrome97,edge97,firefox100,safari16"


def bundle(esbuild, entry, aliases=()):
    """The module `entry` and what it imports, as one script."""
    # Strict, as a module is.
    command = [esbuild, entry, "--bundle", "--format=iife", "--platform=browser",
               f"--target={TARGETS}", "--charset=utf8", "--log-level=warning",
               "--banner:js='use strict';"]
    for name, path in aliases:
        command.append(f"--alias:{name}={os.path.abspath(path)}")
    command.append("--loader:.wasm=binary")
    run = subprocess.run(command, capture_output=True)
    sys.stderr.buffer.write(run.stderr)
    if run.returncode != 0 or run.stderr:
        sys.exit(f"esbuild could not bundle {entry} cleanly")
    return run.stdout.decode("utf-8")


def read(path):
    with open(path, encoding="utf-8", newline="") as file:
        return file.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("template")
    parser.add_argument("style")
    parser.add_argument("--esbuild", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--worker", required=True)
    parser.add_argument("--converter", required=True)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--setting", action="append", default=[], metavar="NAME=NUMBER")
    parser.add_argument("--notice", action="append", default=[], metavar="NAME=LICENCE")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()

    template = read(args.template)
    for marker in MARKERS:
        if template.count(marker) != 1:
            sys.exit(f"{args.template}: {marker} must appear once")

    style = read(args.style)
    os.makedirs(args.work, exist_ok=True)
    settings_file = os.path.join(args.work, "settings.json")
    with open(settings_file, "w", encoding="utf-8", newline="\n") as file:
        json.dump(settings(args.setting), file)
    page_script = bundle(args.esbuild, args.page, [("chtconv-settings", settings_file)])
    worker_script = bundle(args.esbuild, args.worker, [
        ("chtconv-converter", args.converter), ("chtconv-wasm", args.wasm),
        ("chtconv-settings", settings_file)])
    for name, text in (("the style", style), ("the page's script", page_script),
                       ("the worker's script", worker_script)):
        check_embeddable(name, text)

    csp = "; ".join([
        "default-src 'none'",
        f"script-src {source_hash(page_script)} 'wasm-unsafe-eval'",
        "worker-src blob:",
        f"style-src {source_hash(style)}",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    page = (template.replace("@NOTICES@", notices(args.notice))
            .replace("@CSP@", csp)
            .replace("@STYLE@", style)
            .replace("@PAGE_SCRIPT@", page_script)
            .replace("@WORKER_SCRIPT@", worker_script))
    with open(args.output, "w", encoding="utf-8", newline="") as file:
        file.write(page)


if __name__ == "__main__":
    main()
