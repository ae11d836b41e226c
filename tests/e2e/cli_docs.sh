#!/usr/bin/env bash
# The usage (tickwell help), the README's table of commands and tickwell(1) name the same
# commands with the same options as the commands' own definitions, which tickwell gives through
# its completion (tickwell __complete): a command or an option added, renamed or dropped in
# one place and not in the others fails here, named.
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
exec python3 - "$BUILD/tickwell" "$SRC/README.md" "$SRC/doc/tickwell.1" <<'PYTHON'
import re, subprocess, sys

tickwell, readme, manpage = sys.argv[1:4]
env = {"PATH": "/usr/bin:/bin", "HOME": "/nonexistent", "LC_ALL": "C.UTF-8"}

def run(*words):
    return subprocess.run([tickwell, *words], capture_output=True, text=True, env=env,
                          stdin=subprocess.DEVNULL, check=True).stdout

def options(text):
    return set(re.findall(r"--[a-z][a-z-]*", text.replace("\\-", "-"))) - {"--help"}

truth = {}
for name in run("__complete", "").split():
    if name != "help":
        truth[name] = set(run("__complete", name, "--").split()) - {"--help"}

# The usage: a command's block runs from its line "  NAME ..." to the next such line.
usage = {}
current = None
for line in run("help").splitlines():
    m = re.match(r"  ([a-z]+)\b", line)
    if m:
        current = m.group(1)
        usage[current] = ""
    elif not line.startswith("   "):
        current = None
    if current:
        usage[current] += line + "\n"
usage = {k: options(v) for k, v in usage.items() if k != "help"}

# The README: the first cell of each row of the table of commands.
table = {}
for line in open(readme, encoding="utf-8"):
    m = re.match(r"\| `tickwell ([a-z]+)([^|]*(?:\\\|[^|]*)*)`", line)
    if m and m.group(1) != "help":
        table[m.group(1)] = options(m.group(2))

# tickwell(1): each .SY of the synopsis, and each command of COMMANDS.
text = open(manpage, encoding="utf-8").read()
synopsis = text.split(".SH SYNOPSIS", 1)[1].split(".SH ", 1)[0]
man = {}
for block in synopsis.split(".SY tickwell")[1:]:
    m = re.match(r"\s*\.BR? ([a-z]+)\b", block)
    if m and m.group(1) != "help":  # a command on two lines (login on; login off) has both
        man[m.group(1)] = man.get(m.group(1), set()) | options(block)
commands = text.split(".SH COMMANDS", 1)[1].split(".SH ", 1)[0]
fails = 0
listed = set()
for head in re.findall(r"^\.TP\n(.*)$", commands, re.M):
    m = re.match(r"(?:\.BR? |\.BI |\\fB)([a-z]+)", head)
    if m and m.group(1) != "help":
        listed.add(m.group(1))
        if options(head) != truth.get(m.group(1), options(head)):
            print("FAIL: tickwell(1)'s COMMANDS: %s has %s, its definition %s"
                  % (m.group(1), sorted(options(head)), sorted(truth[m.group(1)])))
            fails += 1

for where, got in (("the usage", usage), ("the README's table", table),
                   ("tickwell(1)'s SYNOPSIS", man)):
    if set(got) != set(truth):
        print("FAIL: %s lists %s; the commands are %s" % (where, sorted(got), sorted(truth)))
        fails += 1
    for name in sorted(set(got) & set(truth)):
        if got[name] != truth[name]:
            print("FAIL: %s: %s has %s, its definition %s"
                  % (where, name, sorted(got[name]), sorted(truth[name])))
            fails += 1
if listed != set(truth):
    print("FAIL: tickwell(1)'s COMMANDS lists %s; the commands are %s" % (sorted(listed), sorted(truth)))
    fails += 1
if fails == 0:
    print("cli_docs: all passed")
sys.exit(1 if fails else 0)
PYTHON
