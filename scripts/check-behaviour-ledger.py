#!/usr/bin/env python3
"""Checks the index of docs/behaviour.md against the code and the tests.

    scripts/check-behaviour-ledger.py [ROOT]     ROOT: the source tree (default: this one)

- every entry names tests that exist: each file it names is there, each
  GoogleTest `Suite.Name` is a TEST, TEST_F or TEST_P of the file named
  before it, and each other name (a case in backticks, a browser or smoke
  test's title in double quotes) is written in that file or, in backticks,
  is a ctest test that a tests/ CMakeLists.txt adds;
- every `Kept (behaviour N):`, `Mended (behaviour N):` or `Added (behaviour N):`
  tag in src/, scripts/, tests/, cmake/, tools/, share/ or the top
  CMakeLists.txt names an entry;
- every entry is tagged at least once.

Prints one line for each fault and ends with status 1 when there is one.
"""
import os
import re
import sys

TAG = re.compile(r"\b(Kept|Mended|Added) \(behaviour (\d+)\)")
ENTRY = re.compile(r"^- \*\*(\d+)\. ")
GTEST_NAME = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)$")
FILE_NAME = re.compile(r"\.(cpp|hpp|mjs|js|sh|keys|sav|json|py)$")
# Where tags may be (the build's own files included: an install rule is
# code too); the fixtures of this check's own tests are no code.
TAGGED_FOLDERS = ("src", "scripts", "tests", "cmake", "tools", "share")
TAGGED_FILES = ("CMakeLists.txt",)
CTEST_NAME = re.compile(r"add_test\(\s*NAME\s+([^\s)]+)")
SKIPPED_FOLDERS = (os.path.join("tests", "build", "fixtures"),)
TEXT_SUFFIXES = (".cpp", ".hpp", ".h", ".c", ".js", ".mjs", ".sh", ".py", ".cmake", ".txt", ".html", ".in", ".xml")


def entries(ledger):
    """(number, line number, text of its Test lines) for each entry."""
    found = []
    current = None
    for number, line in enumerate(open(ledger, encoding="utf-8"), 1):
        match = ENTRY.match(line)
        if match:
            current = [int(match.group(1)), number, ""]
            found.append(current)
        elif line.startswith("## "):
            current = None
        elif current is not None and (line.strip().startswith("Test:") or current[2]):
            # The Test line and its continuations, up to the next blank line.
            if line.strip():
                current[2] += " " + line.strip()
            elif current[2]:
                current = None
    return found


def tokens(text):
    """The names in backticks and the titles in double quotes, in order."""
    out = []
    i = 0
    while i < len(text):
        if text[i] == "`":
            end = text.find("`", i + 1)
            if end < 0:
                break
            out.append(("name", text[i + 1:end]))
            i = end + 1
        elif text[i] == '"':
            end = text.find('"', i + 1)
            if end < 0:
                break
            out.append(("title", text[i + 1:end]))
            i = end + 1
        else:
            i += 1
    return out


def readable(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    # Titles in the scripts are quoted with escapes: compare them as read.
    return text.replace("\\'", "'").replace('\\"', '"')


def ctest_names(root):
    """The names of the tests the build's CMake files add by hand."""
    names = set()
    for base, dirs, files in os.walk(os.path.join(root, "tests")):
        dirs[:] = [d for d in dirs if d != "node_modules"]
        if "CMakeLists.txt" in files:
            names.update(CTEST_NAME.findall(open(os.path.join(base, "CMakeLists.txt"), encoding="utf-8").read()))
    return names


def check_tests(root, number, line, text, faults, ctests):
    where = "docs/behaviour.md:%d: behaviour %d" % (line, number)
    if not text:
        faults.append("%s names no test" % where)
        return
    current = None
    content = ""
    named = 0
    for kind, token in tokens(text):
        token = token.strip()
        if kind == "name" and ("/" in token or FILE_NAME.search(token)):
            path = token if "/" in token or current is None else os.path.join(os.path.dirname(current), token)
            if not os.path.isfile(os.path.join(root, path)):
                faults.append("%s names %s, which does not exist" % (where, path))
                current, content = None, ""
                continue
            current = path
            content = readable(os.path.join(root, path))
            named += 1
            continue
        if current is None:
            faults.append("%s names %r before any test file" % (where, token))
            continue
        match = GTEST_NAME.match(token) if kind == "name" else None
        if match and current.endswith(".cpp"):
            suite, name = match.groups()
            test = re.compile(r"\bTEST(_F|_P)?\(\s*%s\s*,\s*%s\s*\)" % (suite, name))
            if not test.search(content):
                faults.append("%s names %s, which is no test of %s" % (where, token, current))
        elif len(token) >= 3 and token not in content and not (kind == "name" and token in ctests):
            faults.append("%s names %r, which %s does not hold" % (where, token, current))
    if named == 0:
        faults.append("%s names no test file" % where)


def tags(root):
    """(number, place) for every tag under the tagged folders."""
    found = []
    for name in TAGGED_FILES:
        path = os.path.join(root, name)
        if os.path.isfile(path):
            for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                for match in TAG.finditer(line):
                    found.append((int(match.group(2)), "%s:%d" % (name, number)))
    for folder in TAGGED_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            relative = os.path.relpath(base, root)
            dirs[:] = sorted(d for d in dirs if os.path.join(relative, d) not in SKIPPED_FOLDERS
                             and d != "node_modules")
            for name in sorted(files):
                if not name.endswith(TEXT_SUFFIXES) or name == os.path.basename(__file__):
                    continue
                path = os.path.join(base, name)
                for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                    for match in TAG.finditer(line):
                        found.append((int(match.group(2)), "%s:%d" % (os.path.relpath(path, root), number)))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    ledger = os.path.join(root, "docs", "behaviour.md")
    faults = []
    listed = entries(ledger)
    ctests = ctest_names(root)
    numbers = {}
    for number, line, text in listed:
        if number in numbers:
            faults.append("docs/behaviour.md:%d: behaviour %d is listed twice (also line %d)" %
                          (line, number, numbers[number]))
        numbers[number] = line
        check_tests(root, number, line, text, faults, ctests)
    tagged = set()
    for number, place in tags(root):
        tagged.add(number)
        if number not in numbers:
            faults.append("%s: tag of behaviour %d, which docs/behaviour.md does not list" % (place, number))
    for number, line in sorted(numbers.items()):
        if number not in tagged:
            faults.append("docs/behaviour.md:%d: behaviour %d is tagged nowhere in %s" %
                          (line, number, ", ".join(TAGGED_FILES + tuple(f + "/" for f in TAGGED_FOLDERS))))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("behaviour ledger: %d entries, %d tagged, their tests found" % (len(numbers), len(tagged)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
