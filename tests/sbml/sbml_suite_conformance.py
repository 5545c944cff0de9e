#!/usr/bin/env python3
"""Imports and simulates every semantic case of the SBML Test Suite and
compares the results by the suite's own rule:

    |expected - actual| <= absolute + relative * |expected|

for every reported variable at every output time. Each case ends as passed,
failed (it ran but a value is off, or a column is missing) or refused (the
import or the run stopped with a message). Prints the counts, the reasons
ranked by cases and the time taken; exits with 1 when a case of the
expected-pass list does not pass, so that what once worked keeps working.

    sbml_suite_conformance.py PLEXA SUITE EXPECTED [--jobs N] [--update]
                              [--cases 00001,00058] [--verbose]

Each case runs its newest model file; where it also has a Level 2 Version 4
file, that file runs too, as NNNNN-l2v4, so that the conversion between
levels is tried. The reasons are ranked over the newest files.

--update writes the cases that pass now into EXPECTED instead of checking.
Exits with 77 (skipped) when SUITE is missing.
"""

import argparse
import collections
import concurrent.futures
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Names are labels only; without them the model's records carry the SBML
# identifiers that the settings files refer to.
NAME_ATTRIBUTE = re.compile(rb'(\s)name\s*=\s*("[^"]*"|\'[^\']*\')')
LEVEL_VERSION = re.compile(r"-sbml-l(\d)v(\d)\.xml$")
# The integrator's tolerances are tighter than the comparison's: a local
# error per step at the comparison's size adds up to more than it over a run.
TOLERANCE_MARGIN = 1e-3
# The end of the refusal to save a model with rules as a model file.
RULES_WITHOUT_FILE = "; save the model as SBML"
RUN_SECONDS = 120
LEVEL2_SUFFIX = "-l2v4"


def read_settings(path):
    settings = {}
    for line in path.read_text().splitlines():
        key, _, value = line.partition(":")
        settings[key.strip()] = value.strip()
    listed = lambda key: [v.strip() for v in settings.get(key, "").split(",") if v.strip()]
    return {
        "start": float(settings["start"]),
        "duration": float(settings["duration"]),
        "steps": int(float(settings["steps"])),
        "variables": listed("variables"),
        "absolute": float(settings["absolute"]),
        "relative": float(settings["relative"]),
        "amounts": set(listed("amount")),
    }


def newest_model(case_dir):
    files = []
    for path in case_dir.iterdir():
        found = LEVEL_VERSION.search(path.name)
        if found:
            files.append(((int(found.group(1)), int(found.group(2))), path))
    return max(files)[1] if files else None


def read_expected(path):
    lines = path.read_text().splitlines()
    header = [title.strip() for title in lines[0].split(",")]
    rows = [[float(value) for value in line.split(",")] for line in lines[1:] if line.strip()]
    return header, rows


def column_titles(sbml_text, variables):
    """Each reported identifier's column title: a compartment's volume is
    V(ID), a reaction's rate J(ID), a species or parameter its id. A
    flattened comp model names an element of submodel S as S__ID."""
    kinds = {}
    for kind, ident in re.findall(r'<(compartment|reaction)\b[^>]*?\sid\s*=\s*"([^"]*)"', sbml_text):
        kinds.setdefault(ident, kind)
    titles = {}
    for variable in variables:
        kind = kinds.get(variable, kinds.get(variable.rsplit("__", 1)[-1]))
        if kind is not None:
            titles[variable] = ("V({})" if kind == "compartment" else "J({})").format(variable)
    return titles


def first_error(stderr):
    for line in stderr.splitlines():
        if line.startswith("error: "):
            text = line[len("error: "):]
            return re.sub(r"^cannot load [^:]*: ", "", text)
    return stderr.strip().splitlines()[0] if stderr.strip() else "no message"


# The element kinds that start each group of a refusal, longest first.
BLOCKER_KINDS = sorted(["assignment rule for", "rate rule for", "algebraic rule", "event", "constraint",
                        "initial assignment to", "compartment", "species", "parameter", "local parameter",
                        "reaction", "fast reaction", "package", "identifier"], key=len, reverse=True)


def reason_kinds(message):
    """The causes in a message, without their identifiers, so that cases
    group by cause: a refusal lists its blockers in groups "KIND IDS WHY"."""
    prefix = "the model file cannot express "
    if not message.startswith(prefix):
        return {re.sub(r"'[^']*'", "'X'", message)[:140]}
    kinds = set()
    for part in message[len(prefix):].split("; "):
        kind = next((k for k in BLOCKER_KINDS if part.startswith(k + " ")), None)
        if kind is None:
            kinds.add(part[:140])
            continue
        rest = re.sub(r"^[^ ,]+(, [^ ,]+)*", "", part[len(kind) + 1:])
        rest = re.sub(r"\bstoichiometry [^ ]+ of [^ ,;)]+", "stoichiometry X of X", rest)
        rest = re.sub(r"\b(species|parameter|function|symbol|factor) [^ ,;)]+", r"\1 X", rest)
        kinds.add((kind + rest)[:140])
    return kinds


def reason_failed(message):
    return re.sub(r"^\S+ at time \S+ is .*", "a value is off", message)


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=RUN_SECONDS)


def simulate(plexa, model, settings, columns, titles, amounts, work, header_line=True):
    command = [plexa, "simulate", str(model), "--end", repr(settings["duration"]), "--points",
               str(settings["steps"]), "--rtol", repr(settings["relative"] * TOLERANCE_MARGIN), "--atol",
               repr(settings["absolute"] * TOLERANCE_MARGIN), "--out", "-", "--columns",
               *[titles.get(c, c) for c in columns]]
    if amounts:
        command.append("--amounts")
    result = run(command, work)
    if result.returncode != 0:
        return None, first_error(result.stderr)
    lines = result.stdout.splitlines()
    if not lines:
        return None, "no table"
    # An SBML file's table has no titles: its columns come as asked for.
    if header_line:
        header = [t.strip('"') for t in lines[0].split(" ")]
        lines = lines[1:]
    else:
        header = ["time"] + [titles.get(c, c) for c in columns]
    table = {}
    names = {titles.get(c, c): c for c in columns}
    for line in lines:
        values = [float(v) for v in line.split(" ")]
        table[values[0]] = {names.get(t, t): v for t, v in zip(header[1:], values[1:])}
    return table, None


def check_case(plexa, case_dir, model=None):
    """(outcome, reason) with outcome "passed", "failed" or "refused", for
    the given model file of the case, by default its newest."""
    case = case_dir.name
    description = (case_dir / f"{case}-model.m").read_text()
    kind = re.search(r"^testType:\s*(\S+)", description, re.M)
    if kind is None or kind.group(1) != "TimeCourse":
        return "refused", "the case is no time course"
    settings = read_settings(case_dir / f"{case}-settings.txt")
    model = model or newest_model(case_dir)
    if model is None:
        return "refused", "the case has no model file"
    if settings["start"] != 0:
        return "refused", "the output starts after time 0"
    header, expected = read_expected(case_dir / f"{case}-results.csv")
    with tempfile.TemporaryDirectory(prefix="plexa-suite-") as work:
        sbml = Path(work) / "model.xml"
        # comp models may refer to other files of the case.
        for other in case_dir.glob("*.xml"):
            if other != model:
                shutil.copy(other, Path(work) / other.name)
        text = model.read_bytes()
        sbml.write_bytes(NAME_ATTRIBUTE.sub(rb"\1", text))
        titles = column_titles(text.decode("utf-8", "replace"), settings["variables"])
        converted = run([plexa, "convert", str(sbml), "model.zym"], work)
        # A model with rules imports but has no model file: it runs as SBML.
        as_sbml = converted.returncode != 0 and RULES_WITHOUT_FILE in converted.stderr
        if converted.returncode != 0 and not as_sbml:
            return "refused", first_error(converted.stderr)
        zym = Path(work) / "model.zym"
        if not as_sbml:
            zym.write_text(re.sub(r"^DynTitles=0$", "DynTitles=1", zym.read_text(), flags=re.M))
        values = {}
        for as_amounts in (False, True):
            chosen = [v for v in settings["variables"] if (v in settings["amounts"]) == as_amounts]
            if not chosen:
                continue
            table, error = simulate(plexa, sbml if as_sbml else zym, settings, chosen, titles, as_amounts, work,
                                    header_line=not as_sbml)
            if table is None and error == "no table":
                return "failed", "the run wrote no table"
            if error is not None:
                return "refused", error
            for t, row in table.items():
                values.setdefault(t, {}).update(row)
    return compare(header, expected, values, settings)


def compare(header, expected, values, settings):
    times = sorted(values)
    for row in expected:
        t = row[0]
        near = min(times, key=lambda s: abs(s - t)) if times else None
        if near is None or abs(near - t) > 1e-9 * max(1.0, abs(t)):
            return "failed", "no row at time {:g}".format(t)
        actual = values[near]
        for name, want in zip(header[1:], row[1:]):
            if name not in actual:
                return "failed", "no column " + name
            got = actual[name]
            if math.isnan(want) and math.isnan(got):
                continue
            if math.isinf(want) and got == want:
                continue
            if not abs(want - got) <= settings["absolute"] + settings["relative"] * abs(want):
                return "failed", "{} at time {:g} is {:.10g}, expected {:.10g}".format(name, t, got, want)
    return "passed", ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("plexa")
    parser.add_argument("suite")
    parser.add_argument("expected")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--cases", default="")
    parser.add_argument("--verbose", action="store_true")
    options = parser.parse_args()

    suite = Path(options.suite)
    if not suite.is_dir():
        print(f"the suite is not in {suite}: skipped")
        return 77
    cases = sorted(p for p in suite.iterdir() if p.is_dir() and p.name.isdigit())
    if options.cases:
        wanted = set(options.cases.split(","))
        cases = [c for c in cases if c.name in wanted]
    plexa = str(Path(options.plexa).resolve())

    started = time.monotonic()
    outcomes = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        futures = {pool.submit(check_case, plexa, case): case.name for case in cases}
        # The Level 2 Version 4 file beside a newer one tries the conversion
        # between levels as well.
        for case in cases:
            level2 = case / f"{case.name}-sbml-l2v4.xml"
            if level2.exists() and newest_model(case) != level2:
                futures[pool.submit(check_case, plexa, case, level2)] = case.name + LEVEL2_SUFFIX
        for future in concurrent.futures.as_completed(futures):
            name = futures[future]
            try:
                outcomes[name] = future.result()
            except subprocess.TimeoutExpired:
                outcomes[name] = ("failed", f"a command ran longer than {RUN_SECONDS} s")
    seconds = time.monotonic() - started

    newest = {name: outcome for name, outcome in outcomes.items() if not name.endswith(LEVEL2_SUFFIX)}
    level2 = {name: outcome for name, outcome in outcomes.items() if name.endswith(LEVEL2_SUFFIX)}
    for what, group in (("cases (newest level)", newest), ("Level 2 Version 4 files beside them", level2)):
        counts = collections.Counter(outcome for outcome, _ in group.values())
        print("{} {}: {} passed, {} failed, {} refused".format(
            len(group), what, counts["passed"], counts["failed"], counts["refused"]))
    print("in {:.1f} s with {} jobs".format(seconds, options.jobs))
    for kind in ("refused", "failed"):
        reasons = collections.Counter(k for outcome, reason in newest.values() if outcome == kind
                                      for k in (reason_kinds(reason) if kind == "refused" else {reason_failed(reason)}))
        if reasons:
            print(f"\n{kind}, by reason (a case counts once under each of its reasons):" if kind == "refused"
                  else f"\n{kind}, by reason:")
            for reason, count in reasons.most_common():
                print(f"  {count:5d}  {reason}")
    if options.verbose:
        for name in sorted(outcomes):
            print(name, *outcomes[name])

    passed = sorted(name for name, (outcome, _) in outcomes.items() if outcome == "passed")
    expected_path = Path(options.expected)
    if options.update:
        expected_path.write_text("".join(name + "\n" for name in passed))
        return 0
    expected = [line.strip() for line in expected_path.read_text().splitlines() if line.strip()]
    lost = [name for name in expected if name in outcomes and outcomes[name][0] != "passed"]
    if lost:
        print("\ncases that passed before and do not now:")
        for name in lost:
            print(" ", name, *outcomes[name])
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
