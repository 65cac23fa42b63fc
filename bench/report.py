#!/usr/bin/env python3
"""The tables of bench/run from its JSON results.

    bench/report.py DIR

DIR holds one Google Benchmark JSON file per program and item count,
named PROGRAM@ITEMS.json ("default" for the program's own count), and
DIR/scaling the runs of the scaling series, each program at every size one
after the other; a size missing there is taken from DIR. Each figure is the
median aggregate of the run's repetitions (the single run when there was
one); a ratio divides two medians of the same run.
"""

import json
import pathlib
import sys

UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
SIZES = (100, 1000, 10000, 100000)


class Results:
    def __init__(self, folder, fallback=None):
        self.runs = dict(fallback.runs) if fallback else {}
        for path in sorted(pathlib.Path(folder).glob("*@*.json")):
            program, items = path.stem.split("@", 1)
            try:
                data = json.loads(path.read_text())
            except (OSError, ValueError):
                continue
            self.runs[(program, items)] = data.get("benchmarks", [])

    def entry(self, program, items, name, aggregate="median"):
        """The entry of benchmark `name` ("BM_X" or "BM_X/1000"), or None."""
        want = name.split("/")
        single = None
        for b in self.runs.get((program, str(items)), []):
            if b.get("error_occurred"):
                continue
            parts = b.get("run_name", b["name"]).split("/")
            if parts[0] != want[0] or (len(want) > 1 and (len(parts) < 2 or parts[1] != want[1])):
                continue
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == aggregate:
                    return b
            elif single is None:
                single = b
        return single if aggregate == "median" else None

    def ms(self, program, items, name, aggregate="median"):
        b = self.entry(program, items, name, aggregate)
        return None if b is None else b["real_time"] * UNITS[b["time_unit"]]

    def counter(self, program, items, name, key, aggregate="median"):
        b = self.entry(program, items, name, aggregate)
        return None if b is None or key not in b else float(b[key])


def fmt(value, unit):
    if value is None:
        return "—"
    if unit == "×":
        return f"{value:.2f} ×"
    if value >= 100:
        return f"{value:,.0f} {unit}"
    if value >= 10:
        return f"{value:.1f} {unit}"
    return f"{value:.2f} {unit}"


def verdict(value, limit, strict=False):
    if value is None:
        return "not measured"
    ok = value < limit if strict else value <= limit
    return "yes" if ok else "NO"


def ratio(a, b):
    return None if a is None or not b else a / b


def target_rows(r):
    """(figure, benchmark, measured, target, met) for the targets."""
    N = 10000
    rows = []

    def row(figure, bench, value, unit, limit, target, strict=False, note=""):
        measured = fmt(value, unit) + (f" ({note})" if note else "")
        rows.append((figure, bench, measured, target, verdict(value, limit, strict) if limit else "—"))

    parse = r.ms("bench_core_parse", N, "BM_ParseBiddingReply")
    pugi = r.ms("bench_core_parse", N, "BM_PugixmlAlone")
    row("Parse a 10,000-item reply", "bench_core_parse BM_ParseBiddingReply", parse, "ms", 30, "≤ 30 ms")
    row("… against pugixml alone", "BM_ParseBiddingReply / BM_PugixmlAlone", ratio(parse, pugi), "×", 3,
        "≤ 3 ×", note=f"pugixml {fmt(pugi, 'ms')}")
    row("10,000 records in memory", "bench_core_parse BM_RecordMemory",
        r.counter("bench_core_parse", N, "BM_RecordMemory", "records_MB"), "MB", 40, "≤ 40 MB")
    row("`bidding` round trip of 10,000", "bench_web_bidding BM_BiddingRoundTripAndParse",
        r.ms("bench_web_bidding", N, "BM_BiddingRoundTripAndParse"), "ms", 100, "≤ 100 ms")
    row("Countdown pass over 10,000 listed, grid shown", "bench_gui_main_window BM_CountdownPass",
        r.ms("bench_gui_main_window", N, "BM_CountdownPass"), "ms", 5, "≤ 5 ms")
    row("… with its repaint", "bench_gui_main_window BM_CountdownPassAndPaint",
        r.ms("bench_gui_main_window", N, "BM_CountdownPassAndPaint"), "ms", 5, "≤ 5 ms")
    row("… sorted by Time Left, every visible row changing, with its repaint: median",
        "bench_gui_main_window BM_CountdownSortedByTimeLeft",
        r.ms("bench_gui_main_window", N, "BM_CountdownSortedByTimeLeft"), "ms", 5, "≤ 5 ms")
    row("… 90th percentile", "BM_CountdownSortedByTimeLeft p90",
        r.ms("bench_gui_main_window", N, "BM_CountdownSortedByTimeLeft", "p90"), "ms", 5, "≤ 5 ms")
    row("Fill the grid with 10,000 items", "bench_gui_main_window BM_FillGrid",
        r.ms("bench_gui_main_window", N, "BM_FillGrid"), "ms", 50, "≤ 50 ms")
    row("Resident memory with 10,000 listed", "bench_gui_main_window BM_ResidentMemory",
        r.counter("bench_gui_main_window", N, "BM_ResidentMemory", "resident_MB"), "MB", 150, "< 150 MB",
        strict=True)
    row("Start-up against a bare frame, empty grid", "bench_gui_startup ratio",
        r.counter("bench_gui_startup", N, "BM_StartupAgainstBareFrame", "ratio"), "×", 1.3, "≤ 1.3 ×",
        note="bare frame " + fmt(r.counter("bench_gui_startup", N, "BM_StartupAgainstBareFrame", "bare_ms"), "ms"))
    loaded = ("bench_gui_loaded_startup", N, "BM_StartupToLoadedGrid")
    row("Start-up to a loaded grid of 10,000, stored password", "bench_gui_loaded_startup BM_StartupToLoadedGrid",
        r.counter(*loaded, "client_ms"), "ms", 1000, "≤ 1 s",
        note="bare frame " + fmt(r.counter(*loaded, "bare_ms"), "ms") + ", "
        + fmt(r.counter(*loaded, "ratio"), "×"))
    row("… resident memory then", "BM_StartupToLoadedGrid resident_MB", r.counter(*loaded, "resident_MB"), "MB",
        200, "≤ 200 MB")
    row("CPU time per idle minute, 10,000 counting down, window shown",
        "bench_gui_loaded_startup BM_IdleCpuPerMinute",
        r.counter("bench_gui_loaded_startup", N, "BM_IdleCpuPerMinute", "cpu_s_per_min"), "s", 1,
        "≤ 1 CPU-second")
    row("Sort 10,000 by a number", "bench_logic_sort BM_SortNumeric", r.ms("bench_logic_sort", N, "BM_SortNumeric"),
        "ms", 5, "≤ 5 ms", note="through the window " + fmt(r.ms("bench_gui_sort_window", N, "BM_WindowSortNumeric"), "ms"))
    row("Sort 10,000 by a text", "bench_logic_sort BM_SortText", r.ms("bench_logic_sort", N, "BM_SortText"), "ms", 5,
        "≤ 5 ms", note="through the window " + fmt(r.ms("bench_gui_sort_window", N, "BM_WindowSortText"), "ms"))
    row("Filter 50,000 items by a typed letter, grid refilled", "bench_gui_filter BM_FilterFirstLetter",
        r.ms("bench_gui_filter", "default", "BM_FilterFirstLetter"), "ms", 30, "≤ 30 ms",
        note="with its repaint " + fmt(r.ms("bench_gui_filter", "default", "BM_FilterFirstLetterAndPaint"), "ms")
        + ", no folded texts yet " + fmt(r.ms("bench_gui_filter", "default", "BM_FilterFirstLetterCold"), "ms"))
    row("Save a snapshot of 10,000 items", "bench_exchange_snapshot BM_SaveSnapshot",
        r.ms("bench_exchange_snapshot", N, "BM_SaveSnapshot"), "ms", 100, "≤ 100 ms")
    row("Open a snapshot of 10,000 items", "bench_exchange_snapshot BM_OpenSnapshot/0",
        r.ms("bench_exchange_snapshot", N, "BM_OpenSnapshot/0"), "ms", 100, "≤ 100 ms",
        note="gzip-compressed " + fmt(r.ms("bench_exchange_snapshot", N, "BM_OpenSnapshot/1"), "ms"))
    row("Add one item to 10,000", "bench_gui_item_commands BM_AddOneItem",
        r.ms("bench_gui_item_commands", N, "BM_AddOneItem"), "ms", 150, "≤ 150 ms")
    row("Delete 100 selected of 10,000", "bench_gui_item_commands BM_DeleteHundredItems",
        r.ms("bench_gui_item_commands", N, "BM_DeleteHundredItems"), "ms", 150, "≤ 150 ms")
    row("Import a watch list of 1,000 items, item by item", "bench_gui_import BM_ImportItemByItem/1000",
        r.ms("bench_gui_import", N, "BM_ImportItemByItem/1000"), "ms", None, "none named")
    row("… on one request", "bench_gui_import BM_ImportOnOneRequest/1000",
        r.ms("bench_gui_import", N, "BM_ImportOnOneRequest/1000"), "ms", None, "none named")
    return rows


# Figures that depend on the number of items: (figure, unit, value at n).
def scaling_rows(r):
    def at_items(program, name, aggregate="median", counter=None):
        def value(n):
            if counter:
                return r.counter(program, n, name, counter, aggregate)
            return r.ms(program, n, name, aggregate)
        return value

    def by_argument(program, name):
        # The count is the benchmark's argument; any run of the program.
        def value(n):
            for (p, items) in r.runs:
                if p == program:
                    v = r.ms(p, items, f"{name}/{n}")
                    if v is not None:
                        return v
            return None
        return value

    gm = "bench_gui_main_window"
    return [
        ("Parse the `bidding` reply", "ms", at_items("bench_core_parse", "BM_ParseBiddingReply")),
        ("pugixml alone on it", "ms", at_items("bench_core_parse", "BM_PugixmlAlone")),
        ("Records in memory", "MB", at_items("bench_core_parse", "BM_RecordMemory", counter="records_MB")),
        ("`bidding` round trip and parse", "ms", at_items("bench_web_bidding", "BM_BiddingRoundTripAndParse")),
        ("Countdown pass, grid shown", "ms", at_items(gm, "BM_CountdownPass")),
        ("… with its repaint", "ms", at_items(gm, "BM_CountdownPassAndPaint")),
        ("Countdown sorted by Time Left, median", "ms", at_items(gm, "BM_CountdownSortedByTimeLeft")),
        ("… 90th percentile", "ms", at_items(gm, "BM_CountdownSortedByTimeLeft", "p90")),
        ("Fill the grid", "ms", at_items(gm, "BM_FillGrid")),
        ("Refill after a sort", "ms", at_items(gm, "BM_RefillGrid")),
        ("Resident memory, items listed", "MB", at_items(gm, "BM_ResidentMemory", counter="resident_MB")),
        ("Cell texts of all rows", "ms", at_items("bench_logic_cells", "BM_RenderAllColumns")),
        ("Countdown pass without a window", "ms", at_items("bench_logic_cells", "BM_CountdownPass")),
        ("Sort by a number", "ms", at_items("bench_logic_sort", "BM_SortNumeric")),
        ("Sort by a text", "ms", at_items("bench_logic_sort", "BM_SortText")),
        ("Sort by a text through the window", "ms", at_items("bench_gui_sort_window", "BM_WindowSortText")),
        ("Filter by a typed letter", "ms", at_items("bench_gui_filter", "BM_FilterFirstLetter")),
        ("Save a snapshot", "ms", at_items("bench_exchange_snapshot", "BM_SaveSnapshot")),
        ("Open a snapshot", "ms", at_items("bench_exchange_snapshot", "BM_OpenSnapshot/0")),
        ("Add one item", "ms", at_items("bench_gui_item_commands", "BM_AddOneItem")),
        ("Delete 100 selected", "ms", at_items("bench_gui_item_commands", "BM_DeleteHundredItems")),
        ("Start-up to a loaded grid", "ms",
         at_items("bench_gui_loaded_startup", "BM_StartupToLoadedGrid", counter="client_ms")),
        ("… resident memory then", "MB",
         at_items("bench_gui_loaded_startup", "BM_StartupToLoadedGrid", counter="resident_MB")),
        ("CPU per idle minute", "s",
         at_items("bench_gui_loaded_startup", "BM_IdleCpuPerMinute", counter="cpu_s_per_min")),
        ("`update` request deleting all, built", "ms", by_argument("bench_web_update", "BM_UpdateRequestOfAll")),
        ("… handled by the sandbox", "ms", by_argument("bench_web_update", "BM_UpdateDeletesAllInTheService")),
        ("… over loopback", "ms", by_argument("bench_web_update", "BM_UpdateDeletesAllOverLoopback")),
        ("Import of the watch list, item by item", "ms", by_argument("bench_gui_import", "BM_ImportItemByItem")),
        ("… on one request", "ms", by_argument("bench_gui_import", "BM_ImportOnOneRequest")),
    ]


def markdown(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


# A tenfold step that costs more than this many times is called faster
# than linear: fixed costs make small steps cheaper, noise a little dearer.
LINEAR_BOUND = 13


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    r = Results(sys.argv[1])
    if not r.runs:
        sys.exit(f"no results in {sys.argv[1]}")
    for name in ("load-before.txt", "load-after.txt"):
        path = pathlib.Path(sys.argv[1]) / name
        if path.exists():
            print(f"{name[:-4]}: {path.read_text().strip()}")
    print()
    print("Targets (medians of the repetitions of one run)\n")
    print(markdown(("Figure", "Benchmark", "Measured", "Target", "Met"), target_rows(r)))

    series = pathlib.Path(sys.argv[1]) / "scaling"
    scaled = Results(series, r) if series.is_dir() else r
    print("\nScaling: the figure at each number of items, and the factor of each tenfold step\n")
    rows = []
    for figure, unit, value in scaling_rows(scaled):
        values = [value(n) for n in SIZES]
        if all(v is None for v in values):
            continue
        steps = [ratio(b, a) for a, b in zip(values, values[1:])]
        factors = ["—" if f is None else f"{f:.1f}" for f in steps]
        measured = [f for f in steps if f is not None]
        growth = "—" if not measured else (
            "linear or better" if max(measured) <= LINEAR_BOUND else "FASTER THAN LINEAR")
        rows.append([figure] + [fmt(v, unit) for v in values] + factors + [growth])
    print(markdown(["Figure"] + [f"{n:,}" for n in SIZES] + ["×1k/100", "×10k/1k", "×100k/10k", "Growth"], rows))


if __name__ == "__main__":
    main()
