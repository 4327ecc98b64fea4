#!/usr/bin/env python3
"""Learns how often each pair of letters stands side by side in each
language's words, for the page's guess of a list's legacy encoding
(src/web/encoding.js), and writes the tables as data:
src/web/encoding_stats.json.

The languages, their encodings and their words' sources are in
languages.tsv beside this script. The sources are Debian's dictionaries,
word lists and translations; .ci/run does not need them (the tables are in
the repository), making them again does:

  apt-get install hunspell-af hunspell-an hunspell-ar hunspell-be \\
    hunspell-bg hunspell-br hunspell-bs hunspell-ca hunspell-cs hunspell-da \\
    hunspell-de-de hunspell-el hunspell-en-us hunspell-es hunspell-eu \\
    hunspell-fr hunspell-gd hunspell-gl hunspell-he hunspell-hr hunspell-hu \\
    hunspell-id hunspell-is hunspell-it hunspell-lt hunspell-lv hunspell-nl \\
    hunspell-no hunspell-oc hunspell-pl hunspell-pt-br hunspell-pt-pt \\
    hunspell-ro hunspell-ru hunspell-sk hunspell-sl hunspell-sr hunspell-sv \\
    hunspell-sw hunspell-th hunspell-tr hunspell-uk hunspell-vi hunspell-kmr \\
    myspell-et myspell-fa myspell-fo myspell-sq wirish \\
    aspell aspell-cy aspell-hsb hunspell-tools libgtk-3-common \\
    libgtk2.0-common libglib2.0-data libc-l10n shared-mime-info iso-codes

Each word is written as a Windows of its language writes it in the
language's code page: a letter the code page lacks becomes the one the
language's Windows keyboard types instead (Romanian's comma below as a
cedilla), or its longest letter the code page has and combining marks
(windows-1258's Vietnamese); a word still not in the code page is left
out. A word of a dictionary counts once, one of the translations as often
as they write it, lower case, between two word ends; the translations'
pairs weigh as much as the dictionaries', all told.

The output, for each language: its `letters` (those making up at least
one in 20,000 of its letters, in the order of the table) and `pairs`, one
character for each pair of tokens, the token before then the one after,
where token 0 is a word's end and token i the i-th letter: the pair's cost
in half bits, -2 log2 of its share of all pairs (smoothed), capped at 63,
written as a character of kDigits.
"""

import argparse
import gettext
import math
import os
import random
import re
import subprocess
import sys
import tempfile
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-"
kMaxCost = len(kDigits) - 1
# A letter is the language's where it makes up at least this share of its letters.
kMinShare = 1 / 20000
# Words read of each source, at most, half of them its entries and half
# their inflected forms: enough for the pairs' shares.
kMaxWords = 400000
# Entries of a dictionary whose inflected forms are read.
kInflectedEntries = 20000
# The translations read for running text: those of GTK 2 and 3 (their
# messages and their widgets' properties), GLib, the C library, the MIME
# types' descriptions and the names of countries and languages.
kTranslations = ["gtk30", "gtk30-properties", "gtk20", "glib20", "libc", "shared-mime-info",
                 "iso_3166-1", "iso_639-2"]
# Letters a code page lacks, as the language's Windows keyboard types them
# (Romanian's comma below as a cedilla) or its Windows saves them
# (Persian's yeh as the Arabic one).
kKeyboard = {"ș": "ş", "ț": "ţ", "Ș": "Ş", "Ț": "Ţ", "ی": "ي"}
# Python's names of the page's encodings.
kCodecs = {"windows-874": "cp874"}


def codec(encoding):
    return kCodecs.get(encoding, encoding.replace("windows-", "cp"))


def encodable(text, encoding):
    try:
        text.encode(codec(encoding))
        return True
    except UnicodeEncodeError:
        return False


def as_code_page_writes(word, encoding):
    """The word as its code page holds it, or None."""
    out = []
    for letter in unicodedata.normalize("NFC", word):
        letter = kKeyboard.get(letter, letter)
        if encodable(letter, encoding):
            out.append(letter)
            continue
        # The longest precomposed letter the code page has, then marks.
        parts = unicodedata.normalize("NFD", letter)
        for keep in range(len(parts), 0, -1):
            head = unicodedata.normalize("NFC", parts[:keep])
            if len(head) == 1 and encodable(head + parts[keep:], encoding):
                out.append(head + parts[keep:])
                break
        else:
            return None
    return "".join(out)


def inflected(base, entries):
    """Words a dictionary's affixes make of some of its entries (hunspell's
    unmunch), a sample: text has a language's endings far more often than
    a list of its words' base forms does."""
    chosen = random.Random(1).sample(entries, min(len(entries), kInflectedEntries))
    with tempfile.NamedTemporaryFile("wb", suffix=".dic") as dic:
        dic.write(b"%d\n" % len(chosen) + b"\n".join(chosen) + b"\n")
        dic.flush()
        try:
            run = subprocess.run(["unmunch", dic.name, base + ".aff"], capture_output=True,
                                 timeout=120)
        except (OSError, subprocess.TimeoutExpired):
            return []
    forms = run.stdout.split(b"\n")
    return random.Random(2).sample(forms, min(len(forms), kMaxWords // 2))


def read_aspell(language):
    """The words of an aspell dictionary: its entries, then words its
    affixes make of some of them."""
    def aspell(*args, given=b""):
        return subprocess.run(["aspell", "--encoding=utf-8", *args], input=given,
                              capture_output=True, check=True).stdout.decode("utf-8", "replace")
    entries = [line for line in aspell("-d", language, "dump", "master").split("\n") if line]
    read = random.Random(3).sample(entries, min(len(entries), kMaxWords // 2))
    chosen = random.Random(1).sample(entries, min(len(entries), kInflectedEntries))
    forms = aspell("-l", language, "expand", given="\n".join(chosen).encode()).split()
    forms = random.Random(2).sample(forms, min(len(forms), kMaxWords // 2))
    return [entry.split("/")[0] for entry in read] + forms


def read_source(source):
    """The words of a hunspell dictionary (by name), an aspell one
    ("aspell:" and its name) or a word list (a path): the dictionary's
    entries, then words its affixes make of them."""
    if source.startswith("aspell:"):
        return read_aspell(source.removeprefix("aspell:"))
    if os.path.isabs(source):
        with open(source, encoding="utf-8", errors="replace") as f:
            return [line.strip() for line in f]
    base = os.path.join("/usr/share/hunspell", source)
    with open(base + ".aff", "rb") as f:
        found = re.search(rb"^SET\s+(\S+)", f.read(), re.M)
    charset = found.group(1).decode("ascii").lower() if found else "utf-8"
    charset = charset.replace("microsoft-", "")
    with open(base + ".dic", "rb") as f:
        entries = [line for line in f.read().split(b"\n")[1:] if line.strip()]
    words = []
    read = random.Random(3).sample(entries, min(len(entries), kMaxWords // 2))
    for line in read + inflected(base, entries):
        # A word, then its flags after "/" and its morphology after a blank or TAB.
        text = line.decode(charset, errors="replace").lstrip("\ufeff").strip()
        word = re.split(r"[/\t ]", text, maxsplit=1)[0]
        words.append(word.replace("\\/", "/"))
    return words


def script(word):
    """The script of a word's letters (LATIN, CYRILLIC, ...), None if mixed."""
    scripts = {unicodedata.name(c, "?").split()[0] for c in word
               if unicodedata.category(c)[0] == "L"}
    return scripts.pop() if len(scripts) == 1 else None


def read_translations(locales):
    """The words of the translations of kTranslations into the locales, as
    often as the translations write them: running text, with a
    language's short words and endings as often as it has them, which a
    dictionary lists once."""
    words = []
    for locale in locales:
        for domain in kTranslations:
            path = f"/usr/share/locale/{locale}/LC_MESSAGES/{domain}.mo"
            if not os.path.exists(path):
                continue
            with open(path, "rb") as f:
                catalog = gettext.GNUTranslations(f)._catalog
            for key, text in catalog.items():
                if key == "" or not isinstance(text, str):
                    continue  # the catalog's header
                words.extend(re.findall(r"[^\W\d_]+", text))
    return words


def written(words, encoding):
    """The words as the code page writes them, lower case, those it can."""
    out = []
    for word in words:
        # "İ" lowers to "i" and a combining dot; the page reads it as "i".
        word = as_code_page_writes(word.replace("İ", "i").lower(), encoding)
        if word and all(unicodedata.category(c)[0] in "LM" for c in word):
            out.append(word)
    return out


def count_pairs(words, index, size):
    pairs = [0] * (size * size)
    for word in words:
        tokens = [0] + [index.get(c, -1) for c in word] + [0]
        for a, b in zip(tokens, tokens[1:]):
            if a >= 0 and b >= 0:
                pairs[a * size + b] += 1
    return pairs


def learn(sources, locales, encoding):
    words = written([word for source in sources for word in read_source(source)], encoding)
    text = written(read_translations(locales), encoding)
    # A language Debian has no dictionary of is learned from its
    # translations alone.
    if not words:
        words, text = text, []
    # The words of the language's script: a dictionary may hold another's
    # (Serbian's both), and its pairs are the script's own.
    scripts = {}
    for word in words:
        scripts[script(word)] = scripts.get(script(word), 0) + 1
    main_script = max((n, s) for s, n in scripts.items() if s)[1]
    words = [word for word in words if script(word) == main_script]
    text = [word for word in text if script(word) == main_script]
    letter_counts = {}
    for word in words:
        for letter in word:
            letter_counts[letter] = letter_counts.get(letter, 0) + 1
    total = sum(letter_counts.values())
    letters = sorted(c for c, n in letter_counts.items() if n >= total * kMinShare)
    index = {c: i + 1 for i, c in enumerate(letters)}
    size = len(letters) + 1
    pairs = count_pairs(words, index, size)
    # The translations' pairs weigh as much as the dictionary's, all told.
    text_pairs = count_pairs(text, index, size)
    if sum(text_pairs):
        scale = sum(pairs) / sum(text_pairs)
        pairs = [n + scale * t for n, t in zip(pairs, text_pairs)]
    # Half a pair added to each: a pair never seen is rare, not impossible.
    all_pairs = sum(pairs) + 0.5 * len(pairs)
    costs = "".join(kDigits[min(kMaxCost, round(-2 * math.log2((n + 0.5) / all_pairs)))]
                    for n in pairs)
    return {"letters": "".join(letters), "pairs": costs, "words": len(words), "text": len(text)}


def listed(column):
    """A column's comma-separated names; - for none."""
    return [] if column == "-" else column.split(",")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--languages", default=os.path.join(HERE, "languages.tsv"))
    parser.add_argument("-o", "--output", default=os.path.join(ROOT, "src/web/encoding_stats.json"))
    args = parser.parse_args()
    languages = []
    with open(args.languages, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, encoding, sources, locales = line.rstrip("\n").split("\t")
            table = learn(listed(sources), listed(locales), encoding)
            print(f"{name} ({encoding}): {table.pop('words')} words, {table.pop('text')} of "
                  f"translations, {len(table['letters'])} letters", file=sys.stderr)
            languages.append({"language": name, "encoding": encoding, **table})
    with open(args.output, "w", encoding="utf-8") as f:
        f.write('{"digits":"' + kDigits + '","languages":[\n')
        f.write(",\n".join(
            '{"language":"%s","encoding":"%s","letters":"%s",\n "pairs":"%s"}'
            % (l["language"], l["encoding"], l["letters"].replace("\\", "\\\\"), l["pairs"])
            for l in languages))
        f.write("]}\n")


if __name__ == "__main__":
    main()
