#!/usr/bin/env python3
"""Turn run.sh's hyperfine exports into Markdown tables, and draw the main
comparisons as a bar chart.

Usage: summarize.py [--tz-value ZONE] [--svg FILE] SOURCE...

A SOURCE is either run.sh's results directory, whose tables are printed, or
a Markdown file of such tables, such as bench/RESULTS.md, read for the chart
only (the first table of each tree with all CPUs: the latest run comes
first there).

One table per tree and CPU set: the median of each command with TZ unset and
set, its ratio to floor2 (this / floor2), the ratio morvelis / this, and the
peak resident memory (/usr/bin/time -v, one run).

The latency rows (tree e through slowfs) and the cold rows (an ext4 image
remounted with caches dropped before each run) get a table each: the median
and the runs of each command on each CPU set, its time over morvelis's, and
through slowfs the calls it made and how many were in flight on average and
at most; then the calls by kind, and how many the first thread (the walk's
own, in morvelis) made.

--svg FILE draws morvelis, floor5, fd, bfs and GNU find: on every tree warm,
one row of panels per CPU set (all, 2, 1) and one panel per time-zone mode,
as their time over floor2's with the time itself on the bar; then the
latency and cold rows as times, with the calls on the bar. Each tree and CPU
set comes from the last SOURCE that has it, and the chart's foot names the
machine, the date and the commit of each. It needs matplotlib (Debian:
python3-matplotlib).
"""
import glob
import json
import os
import re
import sys
import textwrap
import time

TREES = {"a": "1,000,000 files, 10,000 directories",
         "b": "200,000 files in one directory",
         "c": "10,000 files, 100 directories",
         "d": "300,000 files, 3,000 directories, random depth",
         "e": "20,000 files, 1,000 directories, random depth"}
# Entries below the root of each tree (files and directories): what a run's
# calls are counted per.
ENTRIES = {"a": 1_009_999, "b": 200_000, "c": 10_099, "d": 302_999, "e": 20_999}
OPS = ["lookup", "getattr", "opendir", "readdir", "releasedir"]
CPU_NAMES = {"all": "all CPUs", "2": "2 CPUs", "1": "1 CPU"}
CPUS = {"all": "all CPUs (parallel default)", "2": "taskset -c 0,1", "1": "taskset -c 0",
        "cold": "all CPUs, cold cache (caches dropped before each run)"}
ORDER = ["morvelis", "morvelis-off", "floor2", "floor5", "find", "bfs", "fd-names", "fd-changed",
         "fd-l", "morvelis-empty", "floor2-empty"]
# The trees as the chart's axis names them, under their letters.
TREE_LABELS = {"a": "1,000,000 files\n10,000 dirs", "b": "200,000 files\n1 dir",
               "c": "10,000 files\n100 dirs", "d": "300,000 files\n3,000 dirs\nrandom depth",
               "e": "20,000 files\n1,000 dirs\nrandom depth"}
# The chart's commands, as the tables name them and as the chart labels them.
CHART = [("morvelis", "morvelis"), ("floor5", "floor5 (parallel floor)"),
         ("fd-changed", "fd (--changed-after)"), ("bfs", "bfs"), ("find", "GNU find")]


def fmt_time(s):
    return f"{s * 1000:.1f} ms" if s < 1 else f"{s:.3f} s"


def read_results_dir(out):
    """(data, rss, stamp): data maps (tree, cpus) to tz mode to command to
    median seconds; rss (tree, cpus) to command to KiB; stamp (tree, cpus) to
    the newest export's time."""
    data, rss, stamp = {}, {}, {}
    for path in glob.glob(os.path.join(out, "*.json")):
        tree, tz, cpus = os.path.basename(path)[:-5].split(".")
        cpus = cpus.removeprefix("cpus-")
        with open(path) as f:
            res = json.load(f)["results"]
        data.setdefault((tree, cpus), {})[tz] = {r["command"]: r["median"] for r in res}
        stamp[(tree, cpus)] = max(stamp.get((tree, cpus), 0), os.path.getmtime(path))
        rpath = path[:-5] + ".rss"
        if os.path.exists(rpath):
            with open(rpath) as f:
                for line in f:
                    name, _, kb = line.rstrip("\n").partition("\t")
                    if kb.isdigit():
                        d = rss.setdefault((tree, cpus), {})
                        d[name] = max(d.get(name, 0), int(kb))
    return data, rss, stamp


def run_info(source="", run="", machine="", date="", commit=""):
    """What the chart tells of a run: where it was read (source, and the
    run's heading there), the machine, the day or the start, the commit."""
    return {"source": source, "run": run, "machine": machine, "date": date, "commit": commit}


def run_text(info):
    """A run as the chart's foot names it."""
    where = ", ".join(p for p in (info["source"], info["run"]) if p)
    commit = f"commit {info['commit']}" if info["commit"] and info["commit"] not in where else ""
    return "; ".join(p for p in (where, info["machine"], commit, info["date"]) if p)


def results_dir_label(out):
    """What machine.txt says of the run: the machine, the commit, the start."""
    try:
        with open(os.path.join(out, "machine.txt")) as f:
            text = f.read()
    except OSError:
        return run_info(source=out)
    machine = re.search(r"^Machine: (.*)$", text, re.M)
    commit = re.search(r"^morvelis: .*\(([^)]*)\)", text, re.M)
    started = re.search(r"^Started: ([^,]*), load average (\S+)", text, re.M)
    return run_info(source="" if machine or commit else out,
                    machine=machine.group(1) if machine else "",
                    date=f"{started.group(1)}, load {started.group(2)}" if started else "",
                    commit=commit.group(1) if commit else "")


def read_stats(path):
    """slowfs's counts for one run: calls, each kind, the in-flight figures,
    and the calls of the run's own first thread (its process id)."""
    got, tids, pid = {}, {}, None
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) == 2 and words[0] == "pid":
                pid = words[1]
            elif words and words[0] == "tid":
                tids[words[1]] = sum(int(n) for n in words[3::2])
            elif len(words) == 2:
                got[words[0]] = float(words[1])
    got["first_thread"] = tids.get(pid, 0)
    got["threads"] = len(tids)
    return got


def read_extra(out):
    """(rows, stamp): rows maps (row, cpus) to command to a dict of median,
    runs, and through slowfs the counts of read_stats (or timedout: the
    seconds after which it was stopped); stamp (row, cpus) to the time."""
    rows, stamp = {}, {}
    for path in glob.glob(os.path.join(out, "extra", "*.cpus-*.json")):
        row, cpus = os.path.basename(path)[:-5].split(".cpus-")
        if "." in cpus:
            continue  # one command's, not yet merged into its row's
        with open(path) as f:
            res = json.load(f)["results"]
        d = rows.setdefault((row, cpus), {})
        for r in res:
            got = {"median": r["median"], "runs": len(r["times"])}
            spath = os.path.join(out, "extra", f"{row}.cpus-{cpus}.{r['command']}.stats")
            if os.path.exists(spath):
                got.update(read_stats(spath))
            d[r["command"]] = got
        stamp[(row, cpus)] = os.path.getmtime(path)
    for path in glob.glob(os.path.join(out, "extra", "*.cpus-*.timedout")):
        row, cpus = os.path.basename(path)[:-9].split(".cpus-")
        with open(path) as f:
            for line in f:
                name, _, secs = line.rstrip("\n").partition("\t")
                rows.setdefault((row, cpus), {})[name] = {"timedout": float(secs)}
        stamp.setdefault((row, cpus), os.path.getmtime(path))
    return rows, stamp


def row_title(row):
    """The heading of a latency or cold row such as e-1000us or a-cold."""
    tree, _, kind = row.partition("-")
    if kind == "cold":
        return (f"Cold: tree {tree} ({TREES.get(tree, '?')}) on ext4 through a loop device, "
                f"unmounted, caches dropped and mounted again before each run")
    return (f"Latency: tree {tree} ({TREES.get(tree, '?')}) through slowfs, "
            f"{kind.removesuffix('us')} us a call")


def row_order(name):
    base = name.split("-t")[0] if name.startswith("morvelis-t") else name
    sweep = int(name[10:]) if name.startswith("morvelis-t") and name[10:].isdigit() else 0
    return (ORDER.index(base) if base in ORDER else 99, sweep)


def print_extra_tables(rows, stamp, tz_value):
    for row in sorted({r for r, _ in rows}, key=lambda r: (r.endswith("cold"), r)):
        cpu_sets = [c for c in ("all", "2", "1") if (row, c) in rows]
        when = time.strftime("%Y-%m-%d %H:%M", time.localtime(max(stamp[(row, c)] for c in cpu_sets)))
        slow = not row.endswith("cold")
        print(f"### {row_title(row)}, TZ={tz_value} (measured {when})\n")
        head = ["command"]
        for c in cpu_sets:
            head += [f"{CPU_NAMES[c]} median", "runs", "÷ morvelis"]
            if slow:
                head += ["calls", "in flight (mean / most)"]
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        names = set()
        for c in cpu_sets:
            names |= set(rows[(row, c)])
        for name in sorted(names, key=row_order):
            cells = [name]
            for c in cpu_sets:
                got = rows[(row, c)].get(name, {})
                mv = rows[(row, c)].get("morvelis", {}).get("median")
                t = got.get("median")
                if "timedout" in got:
                    cells += [f"stopped after {got['timedout']:.0f} s", "–", "–"]
                else:
                    cells += [fmt_time(t) if t else "–", str(got.get("runs", "–")),
                              f"{t / mv:.2f}" if t and mv and name != "morvelis" else "–"]
                if slow:
                    calls = got.get("calls")
                    cells.append(f"{calls:,.0f}" if calls else "–")
                    cells.append(f"{got['mean_in_flight']:.1f} / {got['max_in_flight']:.0f}"
                                 if calls else "–")
            print("| " + " | ".join(cells) + " |")
        print()
        if not slow:
            continue
        tree = row.partition("-")[0]
        print(f"Calls by kind (one run each, slowfs's count; per entry: over the "
              f"{ENTRIES.get(tree, 0):,} files and directories below the root):\n")
        print("| command | CPUs | " + " | ".join(OPS) + " | other | per entry | by the first thread | threads calling |")
        print("|" + "---|" * (len(OPS) + 6))
        for name in sorted(names, key=row_order):
            for c in cpu_sets:
                got = rows[(row, c)].get(name, {})
                if not got.get("calls"):
                    continue
                other = got["calls"] - sum(got.get(op, 0) for op in OPS)
                per = got["calls"] / ENTRIES[tree] if tree in ENTRIES else 0
                print(f"| {name} | {CPU_NAMES[c]} | " + " | ".join(f"{got.get(op, 0):,.0f}" for op in OPS)
                      + f" | {other:,.0f} | {per:.2f} | {got['first_thread']:,.0f} | {got['threads']} |")
        print()


def print_tables(data, rss, stamp, tz_value):
    tz_label = {"unset": "TZ unset", "set": f"TZ={tz_value}"}
    for tree in sorted(TREES):
        for cpus in CPUS:
            key = (tree, cpus)
            if key not in data:
                continue
            modes = [m for m in ("unset", "set") if m in data[key]]
            when = time.strftime("%Y-%m-%d %H:%M", time.localtime(stamp[key]))
            print(f"### Tree {tree} ({TREES[tree]}), {CPUS[cpus]} (measured {when})\n")
            head = ["command"]
            for m in modes:
                head += [f"{tz_label[m]} median", "÷ floor2", "morvelis ÷"]
            head.append("peak RSS")
            print("| " + " | ".join(head) + " |")
            print("|" + "---|" * len(head))
            names = set()
            for m in modes:
                names |= set(data[key][m])
            for name in sorted(names, key=lambda n: ORDER.index(n) if n in ORDER else 99):
                row = [name]
                for m in modes:
                    med = data[key][m]
                    t = med.get(name)
                    f2 = med.get("floor2")
                    mv = med.get("morvelis")
                    row.append(fmt_time(t) if t is not None else "–")
                    row.append(f"{t / f2:.2f}" if t and f2 else "–")
                    row.append(f"{mv / t:.2f}" if t and mv and name != "morvelis" else "–")
                kb = rss.get(key, {}).get(name)
                row.append(f"{kb / 1024:.1f} MiB" if kb else "–")
                print("| " + " | ".join(row) + " |")
            print()


def parse_time(cell):
    m = re.fullmatch(r"\s*([0-9.]+) (ms|s)\s*", cell)
    if not m:
        return None
    return float(m.group(1)) / (1000 if m.group(2) == "ms" else 1)


WARM_HEADING = re.compile(r"^#+ Tree (\w+) \(.*\), (all CPUs \(parallel default\)|taskset -c 0,1|"
                          r"taskset -c 0) \(measured")
EXTRA_HEADING = re.compile(r"^#+ (?:Latency: tree (\w+) .* through slowfs, (\d+) us a call|"
                           r"Cold: tree (\w+) )")


def read_markdown(path):
    """(warm, extra, labels) from a file of this script's tables: the first
    table of each tree and CPU set, warm (as read_results_dir's data) and
    latency or cold (as read_extra's rows: median and calls); labels maps
    each key to the run it comes from (run_info: its nearest "## " heading,
    the commit that heading names, the machine its "- Machine:" item names,
    "as below" or "as above" that of the run below or above, and the day of
    its "- Date:")."""
    cpus_of = {v: k for k, v in CPUS.items()}
    warm, extra, labels = {}, {}, {}
    runs = [{"run": "", "machine": "", "date": ""}]
    in_machine = False
    key, kind, modes, cols = None, None, [], []
    with open(path) as f:
        for line in f:
            if line.startswith("## "):
                # "Latest run (commit X): what it was for" names its run before the colon.
                runs.append({"run": line[3:].strip().split(": ")[0], "machine": "", "date": ""})
            # The item may go on over indented lines.
            if in_machine and line.startswith("  ") and line.strip():
                runs[-1]["machine"] += " " + line.strip()
            in_machine = line.startswith("- Machine:")
            if in_machine:
                runs[-1]["machine"] = line[len("- Machine:"):].strip()
            m = re.match(r"^- Date: ([0-9-]+)", line)
            if m:
                runs[-1]["date"] = m.group(1)
            m = WARM_HEADING.match(line)
            e = EXTRA_HEADING.match(line)
            if m or e:
                if m:
                    kind, key = "warm", (m.group(1), cpus_of[m.group(2)])
                    fresh = key not in warm
                else:
                    row = f"{e.group(1)}-{e.group(2)}us" if e.group(1) else f"{e.group(3)}-cold"
                    kind, key = "extra", row
                    fresh = not any(k[0] == row for k in extra)
                if not fresh:
                    key = None
                modes, cols = [], []
                continue
            if key is None:
                continue
            if not line.startswith("|"):
                if modes or cols:
                    key = None  # the table has been read
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            label = len(runs) - 1
            if cells[0] == "command" and kind == "warm":
                modes = [("set" if c.startswith("TZ=") else "unset", i)
                         for i, c in enumerate(cells) if c.endswith(" median")]
                warm[key] = {mode: {} for mode, _ in modes}
                labels[key] = label
            elif cells[0] == "command":
                names = {v: k for k, v in CPU_NAMES.items()}
                cols = [(names[c[:-7]], i) for i, c in enumerate(cells)
                        if c.endswith(" median") and c[:-7] in names]
                calls_at = {c: i + 3 for c, i in cols if i + 3 < len(cells) and cells[i + 3] == "calls"}
                for c, _ in cols:
                    extra[(key, c)] = {}
                    labels[(key, c)] = label
            elif set(cells[0]) <= {"-"}:
                continue
            elif kind == "warm":
                for mode, i in modes:
                    t = parse_time(cells[i])
                    if t is not None:
                        warm[key][mode][cells[0]] = t
            else:
                for c, i in cols:
                    t = parse_time(cells[i])
                    got = {"median": t} if t is not None else {}
                    if c in calls_at and cells[calls_at[c]].replace(",", "").isdigit():
                        got["calls"] = float(cells[calls_at[c]].replace(",", ""))
                    if cells[i].startswith("stopped after"):
                        got["timedout"] = float(cells[i].split()[2])
                    if got:
                        extra[(key, c)][cells[0]] = got
    # The machine is the item's first clause.
    machines = [re.match(r"(.*?)(\.\s|;\s|\.?$)", r["machine"]).group(1) for r in runs]
    def machine_of(i):
        step = 1 if machines[i].startswith("as below") else -1 if machines[i].startswith("as above") else 0
        j = i + step
        while step and 0 <= j < len(runs) and machines[j].startswith("as "):
            j += step
        return machines[j] if step and 0 <= j < len(runs) else machines[i]
    infos = []
    for i, r in enumerate(runs):
        commit = re.search(r"commit ([0-9a-f]{7,})", r["run"])
        infos.append(run_info(os.path.basename(path), r["run"], machine_of(i), r["date"],
                              commit.group(1) if commit else ""))
    return warm, extra, {k: infos[i] for k, i in labels.items()}


def merge_sources(sources):
    """Each warm (tree, cpus) and extra (row, cpus) from the last source that
    has it, with the label of its run."""
    warm, extra, labels = {}, {}, {}
    for w, x, lab in sources:
        for key, by_mode in w.items():
            if any(med.get("floor2") for med in by_mode.values()):
                warm[key] = by_mode
                labels[("warm",) + key] = lab[key]
        for key, by_name in x.items():
            if by_name:
                extra[key] = by_name
                labels[("extra",) + key] = lab[key]
    return warm, extra, labels


def bar_labels(ax, bars, texts):
    for bar, text in zip(bars, texts):
        ax.annotate(text, (bar.get_x() + bar.get_width() / 2, bar.get_height()), xytext=(0, 2),
                    textcoords="offset points", ha="center", va="bottom", fontsize=6,
                    rotation=90)


def draw_chart(sources, svg, tz_value):
    import matplotlib
    matplotlib.use("svg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import FixedLocator, NullLocator

    warm, extra, labels = merge_sources(sources)
    if not warm and not extra:
        sys.exit("summarize.py: nothing to draw (no warm table with floor2, no latency or cold row)")
    warm_cpus = [c for c in ("all", "2", "1") if any(k[1] == c for k in warm)]
    modes = [m for m in ("unset", "set") if any(m in warm[k] for k in warm)]
    def row_key(row):
        tree, _, kind = row.partition("-")
        return (tree, int(kind[:-2]) if kind.endswith("us") and kind[:-2].isdigit() else 0)
    extra_rows = sorted({r for r, _ in extra}, key=row_key)
    slow_rows = [r for r in extra_rows if not r.endswith("cold")]
    cold_rows = [r for r in extra_rows if r.endswith("cold")]
    panels_extra = [p for p in (slow_rows, cold_rows) if p]
    nrows = len(warm_cpus) + (1 if panels_extra else 0)
    ncols = max(len(modes), len(panels_extra), 1)
    plt.rcParams["svg.hashsalt"] = "morvelis"  # the same ids each time
    plt.rcParams["font.size"] = 9
    colors = ["#c0392b", "#7f8c8d", "#5d9bd1", "#8fb56b", "#e0a040"]
    fig, axes = plt.subplots(nrows, ncols, figsize=(6.4 * ncols, 4.4 * nrows), squeeze=False)
    width = 0.8 / len(CHART)
    offsets = [(i - (len(CHART) - 1) / 2) * width for i in range(len(CHART))]

    # Where the runs drawn differ in machine or commit, each panel says its own.
    infos = list(labels.values())
    machines = sorted({i["machine"] for i in infos if i["machine"]})
    commits = sorted({i["commit"] for i in infos if i["commit"]})
    def panel_note(keys):
        got = [labels[k] for k in keys if k in labels]
        parts = []
        if len(machines) > 1:
            parts += sorted({i["machine"] for i in got if i["machine"]})
        if len(commits) > 1:
            mine = sorted({i["commit"] for i in got if i["commit"]})
            if mine:
                parts.append(("commit " if len(mine) == 1 else "commits ") + ", ".join(mine))
        return "\n" + textwrap.fill("; ".join(parts), 64) if parts else ""

    def log_axis(ax, ticks, lim, fmt):
        ax.set_yscale("log")
        ax.yaxis.set_major_locator(FixedLocator(ticks))
        ax.yaxis.set_minor_locator(NullLocator())
        ax.yaxis.set_major_formatter(matplotlib.ticker.FuncFormatter(fmt))
        ax.set_ylim(*lim)
        ax.grid(axis="y", linewidth=0.4, alpha=0.5)
        ax.set_axisbelow(True)

    for r, cpus in enumerate(warm_cpus):
        trees = sorted(t for t, c in warm if c == cpus)
        for col in range(ncols):
            ax = axes[r][col]
            if col >= len(modes):
                ax.axis("off")
                continue
            mode = modes[col]
            for i, (name, label) in enumerate(CHART):
                xs, ys, texts = [], [], []
                for j, tree in enumerate(trees):
                    med = warm[(tree, cpus)].get(mode, {})
                    if med.get(name) and med.get("floor2"):
                        xs.append(j + offsets[i])
                        ys.append(med[name] / med["floor2"])
                        texts.append(f"{ys[-1]:.2f}, {fmt_time(med[name])}")
                bars = ax.bar(xs, ys, width * 0.92, label=label, color=colors[i])
                bar_labels(ax, bars, texts)
            ax.axhline(1.0, color="black", linewidth=0.8, linestyle="--",
                       label="floor2 (one thread) = 1")
            log_axis(ax, [0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20], (0.04, 200), lambda v, _: f"{v:g}")
            ax.set_xticks(range(len(trees)))
            ax.set_xticklabels([f"tree {t}\n{TREE_LABELS.get(t, TREES.get(t, ''))}" for t in trees],
                               fontsize=7.5)
            ax.set_xlim(-0.5, len(trees) - 0.5)
            tz = "TZ unset" if mode == "unset" else f"TZ={tz_value}"
            ax.set_title(f"warm cache, {CPU_NAMES[cpus]}, {tz}"
                         + panel_note([("warm", t, cpus) for t in trees]))
            ax.set_ylabel("time ÷ floor2's (log; lower is faster)")
    if panels_extra:
        ax_row = axes[nrows - 1]
        for col in range(ncols):
            if col >= len(panels_extra):
                ax_row[col].axis("off")
                continue
            ax, rows = ax_row[col], panels_extra[col]
            groups = [(row, c) for row in rows for c in ("all", "2", "1") if (row, c) in extra]
            for i, (name, label) in enumerate(CHART):
                xs, ys, texts = [], [], []
                for j, key in enumerate(groups):
                    got = extra[key].get(name, {})
                    mv = extra[key].get("morvelis", {}).get("median")
                    if got.get("median"):
                        xs.append(j + offsets[i])
                        ys.append(got["median"])
                        text = fmt_time(got["median"])
                        if mv and name != "morvelis":
                            text += f", ×{got['median'] / mv:.1f}"
                        if got.get("calls"):
                            text += f", {got['calls'] / 1000:.0f}k calls"
                        texts.append(text)
                bars = ax.bar(xs, ys, width * 0.92, label=label, color=colors[i])
                bar_labels(ax, bars, texts)
                for j, key in enumerate(groups):
                    if "timedout" in extra[key].get(name, {}):
                        ax.annotate(f"{label}: stopped after {extra[key][name]['timedout']:.0f} s",
                                    (j + offsets[i], 0.02), rotation=90, fontsize=6, ha="center",
                                    va="bottom")
            top = max((g.get("median") or 0) for key in groups for g in extra[key].values())
            log_axis(ax, [0.01, 0.1, 1, 10, 100, 1000], (0.01, max(top, 0.1) * 3000),
                     lambda v, _: fmt_time(v).replace(".0 ms", " ms").replace(".000 s", " s"))
            ax.set_xticks(range(len(groups)))
            names = []
            for row, c in groups:
                tree, _, kind = row.partition("-")
                what = "cold" if kind == "cold" else f"{kind.removesuffix('us')} us a call"
                names.append(f"tree {tree}, {what}\n{CPU_NAMES[c]}")
            ax.set_xticklabels(names, fontsize=7.5)
            ax.set_xlim(-0.5, len(groups) - 0.5)
            note = panel_note([("extra",) + g for g in groups])
            if rows is slow_rows:
                ax.set_title(f"through slowfs, every call waiting, TZ={tz_value}\n"
                             "on each bar: median time, ×morvelis's, calls made" + note)
            else:
                ax.set_title(f"cold: ext4 image remounted, caches dropped, TZ={tz_value}\n"
                             "on each bar: median time, ×morvelis's" + note)
            ax.set_ylabel("median time (log; lower is faster)")
    height = 4.4 * nrows
    fig.suptitle("morvelis-us TREE/ 1/1/00 against the floors and other tools, output discarded, "
                 "median", fontsize=11, y=1 - 0.12 / height, va="top")
    days = sorted({i["date"][:10] for i in infos if i["date"]})
    subtitle = [machines[0] if len(machines) == 1 else "machines as each panel says",
                ", ".join(days),
                f"commit {commits[0]}" if len(commits) == 1 else "commits as each panel says"]
    fig.text(0.5, 1 - 0.42 / height, "; ".join(p for p in subtitle if p), ha="center", va="top",
             fontsize=9)
    handles, names = axes[0][0].get_legend_handles_labels()
    if not warm:
        handles, names = axes[nrows - 1][0].get_legend_handles_labels()
    else:
        from matplotlib.patches import Patch
        handles.append(Patch(visible=False))
        names.append("on each bar: ratio to floor2, median time")
    fig.legend(handles, names, loc="upper center", ncol=len(handles),
               bbox_to_anchor=(0.5, 1 - 0.66 / height), frameon=False, fontsize=8)
    notes = {}
    for key, info in labels.items():
        label = run_text(info)
        got = notes.setdefault(label, {"trees": set(), "cpus": set(), "rows": set()})
        if key[0] == "warm":
            got["trees"].add(key[1])
            got["cpus"].add(key[2])
        else:
            got["rows"].add(f"{key[1]} ({CPU_NAMES[key[2]]})")
    lines = []
    for label, got in notes.items():
        what = []
        if got["trees"]:
            cpus = ", ".join(CPU_NAMES[c] for c in ("all", "2", "1") if c in got["cpus"])
            what.append(f"warm trees {', '.join(sorted(got['trees']))} ({cpus})")
        if got["rows"]:
            what.append(", ".join(sorted(got["rows"])))
        lines.append(f"{'; '.join(what)}: {label}")
    foot = "\n".join(textwrap.fill(line, 250, subsequent_indent="    ") for line in lines)
    fig.text(0.01, 0.005, foot, fontsize=6, color="#555555", va="bottom", wrap=True)
    fig.tight_layout(rect=(0, (0.1 + 0.12 * (foot.count("\n") + 1)) / height, 1, 1 - 0.9 / height))
    fig.savefig(svg, format="svg", metadata={"Date": None})
    print(f"summarize.py: chart written to {svg}", file=sys.stderr)


def main():
    args = sys.argv[1:]
    tz_value = "UTC"
    svg = None
    sources = []
    while args:
        arg = args.pop(0)
        if arg in ("--tz-value", "--svg") and args:
            value = args.pop(0)
            if arg == "--tz-value":
                tz_value = value
            else:
                svg = value
        elif arg.startswith("-"):
            sys.exit(__doc__)
        else:
            sources.append(arg)
    if not sources:
        sys.exit(__doc__)

    chart_sources = []
    for source in sources:
        if os.path.isdir(source):
            data, rss, stamp = read_results_dir(source)
            print_tables(data, rss, stamp, tz_value)
            rows, rstamp = read_extra(source)
            print_extra_tables(rows, rstamp, tz_value)
            label = results_dir_label(source)
            chart_sources.append((data, rows, {k: label for k in list(data) + list(rows)}))
        else:
            chart_sources.append(read_markdown(source))
    if svg:
        draw_chart(chart_sources, svg, tz_value)


if __name__ == "__main__":
    main()
