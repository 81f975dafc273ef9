"""make mutate: small changes to the sources, each of a kind that a test must see.

Every entry of catalogue.txt is applied in turn to a scratch copy of the tree
(build/mutate/tree, kept between runs so that builds stay incremental); both builds
are made and the tests the entry names are run. A test that fails is run once more,
and only a failure that comes again counts: a change that builds and that every one of
those tests passes is a survivor. The report (also in build/mutate/report.txt, each
entry's ctest output in build/mutate/NAME.log) names what killed each change, every
survivor, and entries that no longer apply.

  tools/mutate/mutate.py [--only TEXT]... [--jobs N] [--check]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SCRATCH = os.path.join(REPO, "build", "mutate")
TREE = os.path.join(SCRATCH, "tree")


class Entry:
    def __init__(self, name, what):
        self.name, self.what = name, what
        self.file = self.old = self.new = self.tests = None
        self.regex = False

    def Apply(self, text):
        """The mutated text, or None when the change does not apply exactly once."""
        if self.regex:
            mutated, count = re.subn(self.old, self.new, text, flags=re.MULTILINE)
        else:
            count = text.count(self.old)
            mutated = text.replace(self.old, self.new)
        return mutated if count == 1 and mutated != text else None


def ReadCatalogue(path):
    """Entries begin with "== name: what"; then "file:", "from:" (a literal text) or
    "from-regex:" (a Python regular expression), "to:" and "tests:" (a ctest regex).
    A value is everything after the key's ": ", blanks included."""
    entries, entry = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("== "):
                name, _, what = line[3:].partition(": ")
                entry = Entry(name.strip(), what)
                entries.append(entry)
                continue
            key, sep, value = line.partition(":")
            value = value[1:] if value.startswith(" ") else value
            if entry is None or not sep or key not in ("file", "from", "from-regex", "to", "tests"):
                raise ValueError(f"{path}:{number}: {line!r}")
            if key == "from-regex":
                key, entry.regex = "from", True
            setattr(entry, {"from": "old", "to": "new"}.get(key, key), value)
    for e in entries:
        if None in (e.file, e.old, e.new, e.tests):
            raise ValueError(f"{path}: entry {e.name} needs file, from, to and tests")
    return entries


def SyncTree():
    """Makes TREE hold the repository's files (tracked, and untracked ones git does not
    ignore) as they are now, rewriting only those that differ."""
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=REPO,
                            capture_output=True, check=True).stdout.decode().split("\0")
    wanted = {name for name in listed if name and os.path.isfile(os.path.join(REPO, name))}
    for name in wanted:
        source, target = os.path.join(REPO, name), os.path.join(TREE, name)
        with open(source, "rb") as f:
            data = f.read()
        if os.path.isfile(target):
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
        shutil.copymode(source, target)
    for folder, dirs, files in os.walk(TREE):
        if folder == TREE:
            dirs[:] = [d for d in dirs if d not in ("build", ".git")]
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), TREE)
            if path not in wanted:
                os.remove(os.path.join(folder, name))
    # A repository of its own holding the tree as a commit, for what reads the commit
    # (the release's source zip and its date): from inside build/, git would find the
    # repository's own, where the tree is no path at all.
    git = ["git", "-C", TREE, "-c", "user.name=mutate", "-c", "user.email=mutate@localhost"]
    if not os.path.isdir(os.path.join(TREE, ".git")):
        subprocess.run(git + ["init", "-q"], check=True)
    subprocess.run(git + ["add", "-A"], check=True)
    dated = dict(os.environ, GIT_AUTHOR_DATE="2000-01-01T00:00:00Z", GIT_COMMITTER_DATE="2000-01-01T00:00:00Z")
    subprocess.run(git + ["commit", "-q", "--allow-empty", "-m", "the tree as synced"], check=True, env=dated)
    # The DOS runs' emulator, installed once for the repository.
    node = os.path.join(TREE, "build", "node")
    if not os.path.exists(node) and os.path.isdir(os.path.join(REPO, "build", "node")):
        os.makedirs(os.path.dirname(node), exist_ok=True)
        os.symlink(os.path.join(REPO, "build", "node"), node)


def Build(jobs):
    """Both builds in TREE; (ok, the tail of the output)."""
    for preset in ("host", "dos"):
        configure = ["cmake", "--preset", preset, "-DPC_TESTS=ON"]
        for command in (configure, ["cmake", "--build", "--preset", preset, "-j", str(jobs)]):
            done = subprocess.run(command, cwd=TREE, capture_output=True, text=True)
            if done.returncode != 0:
                return False, (done.stdout + done.stderr)[-2000:]
    return True, ""


def RunTests(*selection):
    """(ctest status, names of the tests that failed, output)."""
    done = subprocess.run(["ctest", "--preset", "host", "--no-tests=error", *selection], cwd=TREE,
                          capture_output=True, text=True, stdin=subprocess.DEVNULL)
    # "  12 - Suite.Name/Param  # GetParam() = ... (Failed)" under "The following tests FAILED:".
    listing = done.stdout.partition("The following tests FAILED:")[2]
    failed = re.findall(r"^\s*\d+ - (.+?)(?:\s+# GetParam\(\).*)?\s+\([A-Za-z ]+\)$", listing, flags=re.MULTILINE)
    return done.returncode, failed, done.stdout + done.stderr


def CheckEntries(entries):
    """Every entry applies exactly once to the repository's file as it is now: a
    change that no longer applies would show only in the next make mutate."""
    stale = []
    for entry in entries:
        path = os.path.join(REPO, entry.file)
        text = open(path, encoding="utf-8").read() if os.path.isfile(path) else None
        if text is None or entry.Apply(text) is None:
            stale.append(entry)
            print(f"STALE    {entry.name}: its change does not apply once to {entry.file}")
    print(f"mutate --check: {len(entries)} changes, {len(stale)} stale")
    return 1 if stale else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", action="append", default=[],
                        help="run only the entries whose name contains this (may be repeated)")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--catalogue", default=os.path.join(HERE, "catalogue.txt"))
    parser.add_argument("--check", action="store_true",
                        help="only check that every change still applies once to the sources")
    args = parser.parse_args()
    entries = [e for e in ReadCatalogue(args.catalogue) if not args.only or any(o in e.name for o in args.only)]
    if not entries:
        print(f"mutate: no entry's name contains {' or '.join(args.only)}")
        return 1
    if args.check:
        return CheckEntries(entries)
    os.makedirs(TREE, exist_ok=True)
    SyncTree()
    # The DOS images anew (a few seconds): an image that an older layout of the build left
    # in its folder would be run instead of the one the sources make now.
    for folder in ("cmake-dos", "dos", "dos-tests"):
        shutil.rmtree(os.path.join(TREE, "build", folder), ignore_errors=True)
    ok, output = Build(args.jobs)
    if not ok:
        print("mutate: the unchanged tree does not build:\n" + output)
        return 1
    # Not the browser test: it runs the site make web builds from the repository's
    # release, which the scratch tree has not got.
    status, failed, output = RunTests("-R", ".", "-E", "^browser$")
    if failed:
        status, failed, output = RunTests("--rerun-failed")
    if status != 0:
        print(f"mutate: tests fail on the unchanged tree: {', '.join(failed) or output[-2000:]}")
        return 1

    lines, survivors, problems = [], [], []

    def Report(line):
        lines.append(line)
        print(line, flush=True)

    for entry in entries:
        start = time.time()
        path = os.path.join(TREE, entry.file)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        mutated = entry.Apply(original)
        if mutated is None:
            problems.append(entry.name)
            Report(f"STALE    {entry.name}: its change does not apply once to {entry.file}")
            continue
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(mutated)
            built, output = Build(args.jobs)
            if not built:
                problems.append(entry.name)
                Report(f"NO BUILD {entry.name}: {output.strip().splitlines()[-1] if output.strip() else ''}")
                continue
            status, failed, output = RunTests("-R", entry.tests)
            if failed:
                # A failure that does not come again (an emulator that crashed) is not the change's.
                status, failed, again = RunTests("--rerun-failed")
                output += again
            with open(os.path.join(SCRATCH, f"{entry.name}.log"), "w") as f:
                f.write(output)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        took = f"{time.time() - start:.0f} s"
        if status == 0:
            survivors.append(entry.name)
            Report(f"SURVIVED {entry.name}: {entry.what} (tests {entry.tests}; {took})")
        elif failed:
            shown = ", ".join(failed[:4]) + (f" and {len(failed) - 4} more" if len(failed) > 4 else "")
            Report(f"killed   {entry.name}: by {shown} ({took})")
        else:
            problems.append(entry.name)
            Report(f"ERROR    {entry.name}: ctest ended with {status}: {output.strip()[-300:]}")
    Build(args.jobs)  # leave the scratch tree built as the sources are
    summary = (f"mutate: {len(entries)} changes, {len(entries) - len(survivors) - len(problems)} killed, "
               f"{len(survivors)} survived" + (f", {len(problems)} could not be judged" if problems else ""))
    with open(os.path.join(SCRATCH, "report.txt"), "w") as f:
        f.write("\n".join(lines + [summary]) + "\n")
    print(summary)
    return 0 if not survivors and not problems else 1


if __name__ == "__main__":
    sys.exit(main())
