#!/usr/bin/env python3
"""Turn run.sh's hyperfine exports into Markdown tables, and draw the main
comparison as a bar chart.

Usage: summarize.py [--tz-value ZONE] [--svg FILE] SOURCE...

A SOURCE is either run.sh's results directory, whose tables are printed, or
a Markdown file of such tables, such as bench/RESULTS.md, read for the chart
only (the first table of each tree with all CPUs: the latest run comes
first there).

One table per tree and CPU set: the median of each command with TZ unset and
set, its ratio to floor2 (this / floor2), the ratio morvelis / this, and the
peak resident memory (/usr/bin/time -v, one run).

--svg FILE draws morvelis, floor5, fd, bfs and GNU find on every tree, all
CPUs, as their time over floor2's, one panel per time-zone mode; each tree
comes from the last SOURCE that has it, and the chart says which. It needs
matplotlib (Debian: python3-matplotlib).
"""
import glob
import json
import os
import re
import sys
import time

TREES = {"a": "1,000,000 files, 10,000 directories",
         "b": "200,000 files in one directory",
         "c": "10,000 files, 100 directories",
         "d": "300,000 files, 3,000 directories, random depth"}
CPUS = {"all": "all CPUs (parallel default)", "2": "taskset -c 0,1", "1": "taskset -c 0",
        "cold": "all CPUs, cold cache (caches dropped before each run)"}
ORDER = ["morvelis", "morvelis-off", "floor2", "floor5", "find", "bfs", "fd-names", "fd-changed",
         "fd-l", "morvelis-empty", "floor2-empty"]
# The trees as the chart's axis names them, under their letters.
TREE_LABELS = {"a": "1,000,000 files\n10,000 dirs", "b": "200,000 files\n1 dir",
               "c": "10,000 files\n100 dirs", "d": "300,000 files\n3,000 dirs\nrandom depth"}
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


def results_dir_label(out):
    """What machine.txt says of the run: the commit, the start, the load."""
    try:
        with open(os.path.join(out, "machine.txt")) as f:
            text = f.read()
    except OSError:
        return out
    commit = re.search(r"^morvelis: .*\(([^)]*)\)", text, re.M)
    started = re.search(r"^Started: ([^,]*), load average (\S+)", text, re.M)
    parts = [f"commit {commit.group(1)}" if commit else out]
    if started:
        parts.append(f"{started.group(1)}, load {started.group(2)}")
    return ", ".join(parts)


def parse_time(cell):
    m = re.fullmatch(r"\s*([0-9.]+) (ms|s)\s*", cell)
    if not m:
        return None
    return float(m.group(1)) / (1000 if m.group(2) == "ms" else 1)


def read_markdown(path):
    """(data, labels) from the first all-CPU table of each tree in a file of
    this script's tables; labels maps each tree to the run it comes from
    (its nearest "## " heading)."""
    heading = re.compile(r"^#+ Tree (\w+) \(.*\), all CPUs \(parallel default\)")
    data, labels = {}, {}
    section = os.path.basename(path)
    key = None
    modes = []
    with open(path) as f:
        for line in f:
            if line.startswith("## "):
                section = line[3:].strip()
            m = heading.match(line)
            if m:
                key = (m.group(1), "all") if (m.group(1), "all") not in data else None
                modes = []
                continue
            if key is None:
                continue
            if not line.startswith("|"):
                if modes:
                    key = None  # the table has been read
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if cells[0] == "command":
                modes = ["set" if c.startswith("TZ=") else "unset"
                         for c in cells if c.endswith(" median")]
                data[key] = {mode: {} for mode in modes}
                labels[key[0]] = f"{os.path.basename(path)}, {section}"
            elif modes and set(cells[0]) != {"-"}:
                for mode, cell in zip(modes, cells[1::3]):
                    t = parse_time(cell)
                    if t is not None:
                        data[key][mode][cells[0]] = t
    return data, labels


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


def chart_ratios(sources):
    """tree -> tz mode -> command -> time / floor2, and tree -> label, each
    tree from the last source with its all-CPU table."""
    ratios, labels = {}, {}
    for data, source_labels in sources:
        for (tree, cpus), by_mode in data.items():
            if cpus != "all" or tree not in TREES:
                continue
            got = {}
            for mode, med in by_mode.items():
                f2 = med.get("floor2")
                if f2:
                    got[mode] = {name: med[name] / f2 for name, _ in CHART if med.get(name)}
            if got:
                ratios[tree] = got
                labels[tree] = source_labels[tree]
    return ratios, labels


def draw_chart(sources, svg, tz_value):
    import matplotlib
    matplotlib.use("svg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import FixedLocator, NullLocator

    ratios, labels = chart_ratios(sources)
    if not ratios:
        sys.exit("summarize.py: no all-CPU results with floor2 to draw")
    trees = sorted(ratios)
    modes = [m for m in ("unset", "set") if any(m in ratios[t] for t in trees)]
    plt.rcParams["svg.hashsalt"] = "morvelis"  # the same ids each time
    plt.rcParams["font.size"] = 9
    colors = ["#c0392b", "#7f8c8d", "#5d9bd1", "#8fb56b", "#e0a040"]
    fig, axes = plt.subplots(1, len(modes), figsize=(5.6 * len(modes), 4.8), sharey=True,
                             squeeze=False)
    width = 0.8 / len(CHART)
    for ax, mode in zip(axes[0], modes):
        for i, (name, label) in enumerate(CHART):
            xs, ys = [], []
            for j, tree in enumerate(trees):
                r = ratios[tree].get(mode, {}).get(name)
                if r:
                    xs.append(j + (i - (len(CHART) - 1) / 2) * width)
                    ys.append(r)
            bars = ax.bar(xs, ys, width * 0.92, label=label, color=colors[i])
            for bar, y in zip(bars, ys):
                ax.annotate(f"{y:.2f}", (bar.get_x() + bar.get_width() / 2, y), xytext=(0, 2),
                            textcoords="offset points", ha="center", va="bottom", fontsize=6.5,
                            rotation=90)
        ax.axhline(1.0, color="black", linewidth=0.8, linestyle="--", label="floor2 (one thread) = 1")
        ax.set_yscale("log")
        ax.yaxis.set_major_locator(FixedLocator([0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20]))
        ax.yaxis.set_minor_locator(NullLocator())
        ax.yaxis.set_major_formatter(matplotlib.ticker.FuncFormatter(lambda v, _: f"{v:g}"))
        ax.set_ylim(0.04, 30)
        ax.set_xticks(range(len(trees)))
        ax.set_xticklabels([f"tree {t}\n{TREE_LABELS.get(t, TREES[t])}" for t in trees],
                           fontsize=7.5)
        ax.set_xlim(-0.5, len(trees) - 0.5)
        ax.set_title("TZ unset" if mode == "unset" else f"TZ={tz_value}")
        ax.grid(axis="y", linewidth=0.4, alpha=0.5)
        ax.set_axisbelow(True)
    axes[0][0].set_ylabel("time ÷ floor2's (log scale; lower is faster)")
    fig.suptitle("morvelis-us TREE/ 1/1/00 against the floors and other tools: "
                 "warm cache, all CPUs, median", fontsize=10)
    fig.legend(*axes[0][0].get_legend_handles_labels(), loc="upper center", ncol=len(CHART) + 1,
               bbox_to_anchor=(0.5, 0.93), frameon=False, fontsize=8)
    notes = {}
    for tree in trees:
        notes.setdefault(labels[tree], []).append(tree)
    fig.text(0.01, 0.01, "; ".join(f"tree {', '.join(ts)}: {label}" for label, ts in notes.items()),
             fontsize=6.5, color="#555555")
    fig.tight_layout(rect=(0, 0.04, 1, 0.9))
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
            label = results_dir_label(source)
            chart_sources.append((data, {tree: label for tree in TREES}))
        else:
            chart_sources.append(read_markdown(source))
    if svg:
        draw_chart(chart_sources, svg, tz_value)


if __name__ == "__main__":
    main()
