#!/usr/bin/env python3
"""Puts small deliberate faults into a scratch copy of the tree, one at a
time, and tells which of them the test suites let through.

Each mutation of scripts/mutations.toml is applied to a copy of the sources
(never to the work tree), the test program it concerns is rebuilt in a build
directory that is configured once and reused, and its suite is run. A
mutation is

  caught         some test fails (the failing tests are named),
  SURVIVED       every test passes: a test is missing or too weak,
  did not apply  its pattern no longer matches exactly once: the list needs
                 updating,
  did not build  the mutated code does not compile: the list needs updating.

The mutated file is restored after each run, so the next build recompiles
little. A run of the whole list takes a while; it is meant to be run by hand
before an issue is closed, not as a gate.

Python 3.11 or later, standard library only.
"""

from __future__ import annotations

import argparse
import fnmatch
import os
import re
import shutil
import signal
import subprocess
import sys
import tarfile
import tempfile
import time
import tomllib
from dataclasses import dataclass, field
from pathlib import Path

SCRIPT_DIR = Path(__file__).resolve().parent
DEFAULT_LIST = SCRIPT_DIR / "mutations.toml"
SUITES = ("unit", "gui")
TARGETS = {"unit": "unit_tests", "gui": "gui_tests"}
# What CTest gives the GUI tests (tests/CMakeLists.txt).
GUI_ENV = {"GDK_BACKEND": "x11", "GTK_OVERLAY_SCROLLING": "0", "NO_AT_BRIDGE": "1"}
XVFB_SCREEN = "-screen 0 1280x1024x24"
SHOWN_FAILURES = 4  # failing tests named per caught mutation; the log has all

FAILED_LINE = re.compile(r"^\[  FAILED  \] (\S+?\.\S+?)(?:,| \(|$)")
RUN_LINE = re.compile(r"^\[ RUN      \] (\S+)")
END_LINE = re.compile(r"^\[ +(?:OK|FAILED|SKIPPED) +\] (\S+?)(?:,| \(|$)")


class SetupError(Exception):
    pass


@dataclass
class Mutation:
    index: int
    name: str
    file: str
    replace: str
    find: str | None
    regex: str | None
    suites: tuple[str, ...]
    tests: str
    why: str
    survives: str

    def apply(self, text: str) -> tuple[str | None, int]:
        """The mutated text, or None with the number of matches when the
        pattern does not match exactly once."""
        if self.find is not None:
            count = text.count(self.find)
            return (text.replace(self.find, self.replace, 1) if count == 1 else None), count
        pattern = re.compile(self.regex, re.MULTILINE)
        count = len(pattern.findall(text))
        return (pattern.sub(self.replace, text, count=1) if count == 1 else None), count


def load_mutations(path: Path) -> list[Mutation]:
    try:
        with path.open("rb") as f:
            data = tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as e:
        raise SetupError(f"{path}: {e}") from e
    entries = data.get("mutation", [])
    if not entries:
        raise SetupError(f"{path}: no [[mutation]] entries")
    mutations, seen = [], set()
    for i, entry in enumerate(entries, start=1):
        where = f"{path}: mutation {i} ({entry.get('name', 'unnamed')})"
        unknown = set(entry) - {"name", "file", "find", "regex", "replace", "suite", "tests", "why", "survives"}
        if unknown:
            raise SetupError(f"{where}: unknown keys {sorted(unknown)}")
        for key in ("name", "file", "replace", "why"):
            if not isinstance(entry.get(key), str):
                raise SetupError(f"{where}: '{key}' (text) is required")
        for key in ("find", "regex", "suite", "tests", "survives"):
            if key in entry and not isinstance(entry[key], str):
                raise SetupError(f"{where}: '{key}' must be text")
        if Path(entry["file"]).is_absolute() or ".." in Path(entry["file"]).parts:
            raise SetupError(f"{where}: 'file' is a path inside the tree")
        if ("find" in entry) == ("regex" in entry):
            raise SetupError(f"{where}: give either 'find' or 'regex'")
        if "regex" in entry:
            try:
                re.compile(entry["regex"], re.MULTILINE)
            except re.error as e:
                raise SetupError(f"{where}: bad regex: {e}") from e
        suite = entry.get("suite", "unit")
        suites = SUITES if suite == "both" else (suite,)
        if any(s not in SUITES for s in suites):
            raise SetupError(f"{where}: suite must be unit, gui or both")
        if entry["name"] in seen:
            raise SetupError(f"{where}: the name is used twice")
        seen.add(entry["name"])
        mutations.append(Mutation(i, entry["name"], entry["file"], entry["replace"], entry.get("find"),
                                  entry.get("regex"), suites, entry.get("tests", ""), entry["why"].strip(),
                                  entry.get("survives", "").strip()))
    return mutations


def select(mutations: list[Mutation], wanted: list[str]) -> list[Mutation]:
    """Mutations by index (3), index range (3-7), name or name pattern (sort-*)."""
    if not wanted:
        return mutations
    chosen: dict[int, Mutation] = {}
    for w in wanted:
        if m := re.fullmatch(r"(\d+)(?:-(\d+))?", w):
            first, last = int(m[1]), int(m[2] or m[1])
            hits = [x for x in mutations if first <= x.index <= last]
        else:
            hits = [x for x in mutations if fnmatch.fnmatchcase(x.name, w)]
        if not hits:
            raise SetupError(f"no mutation matches '{w}' (see --list)")
        chosen.update((x.index, x) for x in hits)
    return [chosen[i] for i in sorted(chosen)]


def gtest_filter_matches(test: str, expression: str) -> bool:
    """Whether a test name passes a gtest filter ("A.*:B.c-A.slow")."""
    if not expression:
        return False
    positive, _, negative = expression.partition("-")
    match = lambda patterns: any(fnmatch.fnmatchcase(test, p) for p in patterns.split(":") if p)
    return (match(positive) if positive else True) and not match(negative)


# --- the scratch copy -------------------------------------------------------

def git(repo: Path, *args: str, **kwargs) -> subprocess.CompletedProcess:
    return subprocess.run(["git", "-C", str(repo), *args], check=True, **kwargs)


def write_if_changed(path: Path, data: bytes, mode: int) -> None:
    # Unchanged files keep their time stamps, so the build stays incremental.
    try:
        if path.is_file() and not path.is_symlink() and path.read_bytes() == data:
            return
    except OSError:
        pass
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.is_symlink() or path.is_dir():
        remove_path(path)
    path.write_bytes(data)
    path.chmod(mode & 0o777)


def link_if_changed(path: Path, target: str) -> None:
    if path.is_symlink() and os.readlink(path) == target:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() or path.is_symlink():
        remove_path(path)
    os.symlink(target, path)


def remove_path(path: Path) -> None:
    if path.is_dir() and not path.is_symlink():
        shutil.rmtree(path)
    else:
        path.unlink()


def remove_others(root: Path, keep: set[str]) -> None:
    for dirpath, dirnames, filenames in os.walk(root, topdown=False):
        for name in filenames:
            full = Path(dirpath, name)
            if full.relative_to(root).as_posix() not in keep:
                full.unlink()
        for name in dirnames:
            full = Path(dirpath, name)
            if full.is_symlink():
                if full.relative_to(root).as_posix() not in keep:
                    full.unlink()
            elif not any(full.iterdir()):
                full.rmdir()


def sync_work_tree(repo: Path, src: Path) -> None:
    """The work tree as it is: tracked files with their uncommitted changes and
    new files that git does not ignore."""
    listed = git(repo, "ls-files", "-z", "--cached", "--others", "--exclude-standard",
                 capture_output=True).stdout.decode().split("\0")
    keep = set()
    for rel in filter(None, listed):
        origin = repo / rel
        if origin.is_symlink():
            link_if_changed(src / rel, os.readlink(origin))
        elif origin.is_file():
            write_if_changed(src / rel, origin.read_bytes(), origin.stat().st_mode)
        else:
            continue  # deleted in the work tree, or a submodule
        keep.add(rel)
    remove_others(src, keep)


def sync_commit(repo: Path, commit: str, src: Path) -> None:
    """The files of one commit, read from git's objects."""
    proc = subprocess.Popen(["git", "-C", str(repo), "archive", "--format=tar", commit], stdout=subprocess.PIPE)
    keep = set()
    with tarfile.open(fileobj=proc.stdout, mode="r|") as archive:
        for member in archive:
            rel = member.name
            if member.isfile():
                write_if_changed(src / rel, archive.extractfile(member).read(), member.mode)
            elif member.issym():
                link_if_changed(src / rel, member.linkname)
            else:
                continue
            keep.add(rel)
    if proc.wait() != 0:
        raise SetupError(f"git archive {commit} failed")
    remove_others(src, keep)


# --- building and running ---------------------------------------------------

@dataclass
class RunResult:
    failed: list[str] = field(default_factory=list)
    problem: str = ""  # a crash or a timeout, when no test name says it


def kill_group(proc: subprocess.Popen) -> None:
    # Each command runs in a session of its own, out of reach of the
    # terminal's Ctrl-C, so it is stopped here with all it started.
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


def run_logged(command: list[str], log, cwd: Path, env=None, timeout=None) -> tuple[int, str]:
    """Runs a command in its own process group, its output appended to log."""
    log.write(f"$ {' '.join(command)}\n")
    log.flush()
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=timeout)
        timed_out = False
    except subprocess.TimeoutExpired:
        kill_group(proc)
        out, _ = proc.communicate()
        timed_out = True
    except BaseException:
        kill_group(proc)
        raise
    text = out.decode(errors="replace")
    log.write(text)
    log.flush()
    return (None if timed_out else proc.returncode), text


class Scratch:
    def __init__(self, args, repo: Path):
        self.args = args
        self.repo = repo
        self.root = Path(args.scratch).resolve() if args.scratch else Path(tempfile.mkdtemp(prefix="pandrel-mutate-"))
        inside = self.root == repo or repo in self.root.parents
        if inside or self.root in repo.parents:
            raise SetupError(f"the scratch directory {self.root} must lie outside the work tree {repo}")
        self.src = self.root / "src"
        self.build = self.root / "build"
        self.logs = self.root / "logs"

    def prepare(self) -> None:
        self.src.mkdir(parents=True, exist_ok=True)
        self.logs.mkdir(exist_ok=True)
        if self.args.commit:
            sync_commit(self.repo, self.args.commit, self.src)
        else:
            sync_work_tree(self.repo, self.src)
        # Quick on a configured directory, and it takes a changed build type.
        with (self.logs / "configure.log").open("w") as log:
            rc, _ = run_logged(["cmake", "-S", str(self.src), "-B", str(self.build),
                                f"-DCMAKE_BUILD_TYPE={self.args.build_type}", "-DPANDREL_BUILD_TESTS=ON",
                                "-DPANDREL_BUILD_BENCH=OFF"], log, self.root)
        if rc != 0:
            raise SetupError(f"cmake could not configure the copy; see {self.logs / 'configure.log'}")

    def build_targets(self, suites, log) -> bool:
        targets = [TARGETS[s] for s in suites]
        rc, _ = run_logged(["cmake", "--build", str(self.build), "-j", str(self.args.jobs), "--target", *targets],
                           log, self.root)
        return rc == 0

    def run_suite(self, suite: str, gtest_filter: str, log) -> RunResult:
        binary = self.build / "bin" / TARGETS[suite]
        shards = self.args.test_jobs if suite == "unit" else self.args.gui_jobs
        env = dict(os.environ)
        if suite == "gui":
            env.update(GUI_ENV)
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        procs = []
        for shard in range(shards):
            command = [str(binary)]
            if gtest_filter:
                command.append(f"--gtest_filter={gtest_filter}")
            if suite == "gui":
                # A display of its own per shard: windows on a shared display
                # steal each other's focus. Distinct first numbers keep
                # parallel searches for a free display apart.
                command = ["xvfb-run", "-a", "-n", str(200 + 20 * shard), "-s", XVFB_SCREEN, *command]
            shard_env = dict(env)
            if shards > 1:
                shard_env.update(GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(shard))
            out = tempfile.TemporaryFile(dir=self.logs)
            procs.append((command, out, subprocess.Popen(command, cwd=self.build, env=shard_env, stdout=out,
                                                         stderr=subprocess.STDOUT, start_new_session=True)))
        deadline = time.monotonic() + self.args.timeout
        result = RunResult()
        for command, out, proc in procs:
            try:
                proc.wait(timeout=max(1.0, deadline - time.monotonic()))
                rc = proc.returncode
            except subprocess.TimeoutExpired:
                kill_group(proc)
                rc = None
            except BaseException:
                for _, _, other in procs:
                    kill_group(other)
                raise
            out.seek(0)
            text = out.read().decode(errors="replace")
            out.close()
            log.write(f"$ {' '.join(command)}\n{text}")
            log.flush()
            failed, running = parse_gtest(text)
            result.failed += [t for t in failed if t not in result.failed]
            if rc is None:
                result.problem = f"timed out after {self.args.timeout} s" + (f" in {running}" if running else "")
            elif rc != 0 and not failed:
                how = f"signal {-rc}" if rc < 0 else f"exit code {rc}"
                result.problem = f"crashed ({how})" + (f" in {running}" if running else "")
        return result

    def cleanup(self) -> None:
        if not self.args.scratch and not self.args.keep:
            shutil.rmtree(self.root, ignore_errors=True)


def parse_gtest(text: str) -> tuple[list[str], str]:
    """The failed tests, and the test that was running when the output ended."""
    failed, running = [], ""
    for line in text.splitlines():
        if m := FAILED_LINE.match(line):
            if m[1] not in failed:
                failed.append(m[1])
        if m := RUN_LINE.match(line):
            running = m[1]
        elif (m := END_LINE.match(line)) and m[1] == running:
            running = ""
    return failed, running


# --- the run ----------------------------------------------------------------

def gui_filter(mutations: list[Mutation]) -> str:
    """One filter for the baseline of the GUI runs the mutations will make."""
    filters = [m.tests for m in mutations if "gui" in m.suites]
    if not filters or any(not f or "-" in f for f in filters):
        return ""
    return ":".join(dict.fromkeys(p for f in filters for p in f.split(":") if p))


def unit_filter(args, mutation: Mutation | None) -> str:
    return mutation.tests if args.quick and mutation else ""


def main() -> int:
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        epilog="Mutations are chosen by index (3), range (3-7), name or name pattern ('sort-*'); "
               "none chosen runs them all. Results go to stdout, build and test output to <scratch>/logs/.")
    parser.add_argument("mutations", nargs="*", help="the mutations to run (default: all)")
    parser.add_argument("--list", action="store_true", help="print the list and exit")
    parser.add_argument("--check", action="store_true",
                        help="only tell whether each pattern still matches once (no copy, no build)")
    parser.add_argument("--file", default=str(DEFAULT_LIST), help="the list of mutations (default: %(default)s)")
    parser.add_argument("-j", "--jobs", type=int, default=4, help="parallel build jobs (default: %(default)s)")
    parser.add_argument("--test-jobs", type=int, default=4,
                        help="unit_tests shards run side by side (default: %(default)s)")
    parser.add_argument("--gui-jobs", type=int, default=1,
                        help="gui_tests shards, each on its own Xvfb display (default: %(default)s)")
    parser.add_argument("--scratch", help="scratch directory to use and keep; an earlier one is reused and "
                                          "only its changed files are copied again (default: a new temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the temporary scratch directory and its logs")
    parser.add_argument("--commit", help="copy this commit instead of the work tree with its changes")
    parser.add_argument("--build-type", default="Release", help="CMAKE_BUILD_TYPE of the copy (default: %(default)s)")
    parser.add_argument("--quick", action="store_true",
                        help="run only each mutation's expected tests in unit_tests too, not the whole binary")
    parser.add_argument("--timeout", type=int, default=600, help="seconds a suite may run (default: %(default)s)")
    args = parser.parse_args()

    try:
        mutations = load_mutations(Path(args.file))
        chosen = select(mutations, args.mutations)
    except SetupError as e:
        print(f"mutate: {e}", file=sys.stderr)
        return 2
    if args.list:
        for m in chosen:
            print(f"{m.index:3}  {m.name:40} {'+'.join(m.suites):8} {m.file}")
        return 0
    if min(args.jobs, args.test_jobs, args.gui_jobs) < 1:
        print("mutate: -j, --test-jobs and --gui-jobs take 1 or more", file=sys.stderr)
        return 2

    repo = Path(git(SCRIPT_DIR, "rev-parse", "--show-toplevel", capture_output=True, text=True).stdout.strip())
    if args.check:
        return check_patterns(repo, args.commit, chosen)
    try:
        scratch = Scratch(args, repo)
    except SetupError as e:
        print(f"mutate: {e}", file=sys.stderr)
        return 2
    print(f"scratch directory: {scratch.root}", flush=True)
    try:
        return run(args, scratch, chosen)
    except SetupError as e:
        print(f"mutate: {e}", file=sys.stderr)
        return 2
    except KeyboardInterrupt:
        print("\nmutate: interrupted", file=sys.stderr)
        return 130
    finally:
        scratch.cleanup()
        if args.scratch or args.keep:
            print(f"kept: {scratch.root}")


def check_patterns(repo: Path, commit: str | None, chosen: list[Mutation]) -> int:
    """Reads the files where they are (or from the commit), writes nothing."""
    stale = False
    for m in chosen:
        try:
            if commit:
                data = git(repo, "show", f"{commit}:{m.file}", capture_output=True).stdout
            else:
                data = (repo / m.file).read_bytes()
            mutated, count = m.apply(data.decode("utf-8"))
        except (OSError, UnicodeDecodeError, subprocess.CalledProcessError) as e:
            mutated, count = None, f"unreadable: {e}"
        if mutated is None:
            stale = True
            print(f"[{m.index}] {m.name} ({m.file}): did not apply (the pattern matches {count} times, not once)")
        elif mutated == data.decode("utf-8"):
            stale = True
            print(f"[{m.index}] {m.name} ({m.file}): changes nothing")
        else:
            print(f"[{m.index}] {m.name} ({m.file}): applies")
    return 1 if stale else 0


def run(args, scratch: Scratch, chosen: list[Mutation]) -> int:
    scratch.prepare()
    suites = [s for s in SUITES if any(s in m.suites for m in chosen)]

    # The unmutated tree first: it must build, and a test that fails already
    # catches nothing.
    baseline: dict[str, set[str]] = {}
    with (scratch.logs / "baseline.log").open("w") as log:
        print("building and testing the unchanged copy ...", flush=True)
        if not scratch.build_targets(suites, log):
            raise SetupError(f"the unchanged copy does not build; see {scratch.logs / 'baseline.log'}")
        for suite in suites:
            if suite == "unit":
                filters = {unit_filter(args, m) for m in chosen if "unit" in m.suites}
                whole = "" in filters or any("-" in f for f in filters)
                gtest_filter = "" if whole else ":".join(sorted(filters))
            else:
                gtest_filter = gui_filter(chosen)
            result = scratch.run_suite(suite, gtest_filter, log)
            if result.problem:
                raise SetupError(f"{TARGETS[suite]} {result.problem} on the unchanged copy; "
                                 f"see {scratch.logs / 'baseline.log'}")
            baseline[suite] = set(result.failed)
            if result.failed:
                print(f"  failing before any mutation, not counted as catches ({TARGETS[suite]}): "
                      f"{', '.join(result.failed)}", flush=True)

    outcomes: dict[str, list[tuple[Mutation, str]]] = {"survived": [], "did not apply": [], "did not build": []}
    for m in chosen:
        outcome, detail = run_one(args, scratch, m, baseline)
        line = f"[{m.index}] {m.name} ({m.file}): {outcome}"
        if detail:
            line += f" {detail}"
        print(line, flush=True)
        if outcome == "SURVIVED":
            outcomes["survived"].append((m, ""))
        elif outcome in outcomes:
            outcomes[outcome].append((m, detail))

    print()
    if outcomes["survived"]:
        print("Survivors:")
        for m, _ in outcomes["survived"]:
            print(f"  [{m.index}] {m.name} ({m.file}): {m.why}")
            if m.survives:
                print(f"      cannot be seen: {m.survives}")
            if m.tests:
                print(f"      expected to be caught by: {m.tests}")
    else:
        print("No mutation survived.")
    for kind in ("did not apply", "did not build"):
        if outcomes[kind]:
            print(f"{kind.capitalize()} (the list needs updating):")
            for m, detail in outcomes[kind]:
                print(f"  [{m.index}] {m.name} ({m.file}) {detail}")
    return 1 if any(outcomes.values()) else 0


def run_one(args, scratch: Scratch, m: Mutation, baseline: dict[str, set[str]]) -> tuple[str, str]:
    path = scratch.src / m.file
    try:
        original = path.read_bytes()
        mutated, count = m.apply(original.decode("utf-8"))
    except (OSError, UnicodeDecodeError) as e:
        return "did not apply", f"({e})"
    if mutated is None:
        return "did not apply", f"(the pattern matches {count} times, not once)"
    if mutated.encode("utf-8") == original:
        return "did not apply", "(the replacement changes nothing)"
    log_path = scratch.logs / f"{m.index:03}-{m.name}.log"
    try:
        path.write_bytes(mutated.encode("utf-8"))
        with log_path.open("w") as log:
            if not scratch.build_targets(m.suites, log):
                return "did not build", f"(log: {log_path})"
            failed, problems = [], []
            for suite in m.suites:
                gtest_filter = m.tests if suite == "gui" else unit_filter(args, m)
                result = scratch.run_suite(suite, gtest_filter, log)
                failed += [t for t in result.failed if t not in baseline.get(suite, set())]
                if result.problem:
                    problems.append(f"{TARGETS[suite]} {result.problem}")
    finally:
        # A new time stamp, so that the next build compiles it back.
        path.write_bytes(original)
    if not failed and not problems:
        return "SURVIVED", f"- {m.why}" + (f" (cannot be seen: {m.survives})" if m.survives else "")
    # The expected tests first; a slip deep in the core fails half the suite.
    expected = [t for t in failed if gtest_filter_matches(t, m.tests)]
    named = expected + [t for t in failed if t not in expected]
    parts = []
    if named:
        parts.append("by " + ", ".join(named[:SHOWN_FAILURES]))
        if len(named) > SHOWN_FAILURES:
            parts[-1] += f" and others (log: {log_path})"
        if m.tests and not expected:
            parts[-1] += f" (none of the expected {m.tests})"
    if not parts:
        problems[0] = "when " + problems[0]
    return "caught", "; ".join(parts + problems)


if __name__ == "__main__":
    sys.exit(main())
