#!/usr/bin/env python3
"""Turn run.sh's hyperfine exports into Markdown tables.

Usage: summarize.py RESULTS_DIR [--tz-value ZONE]

One table per tree and CPU set: the median of each command with TZ unset and
set, its ratio to floor2 (this / floor2), the ratio morvelis / this, and the
peak resident memory (/usr/bin/time -v, one run).
"""
import glob
import json
import os
import sys
import time

TREES = {"a": "1,000,000 files, 10,000 directories",
         "b": "200,000 files in one directory",
         "c": "10,000 files, 100 directories"}
CPUS = {"all": "all CPUs (parallel default)", "2": "taskset -c 0,1", "1": "taskset -c 0",
        "cold": "all CPUs, cold cache (caches dropped before each run)"}
ORDER = ["morvelis", "morvelis-off", "floor2", "floor5", "find", "bfs", "fd-names", "fd-changed",
         "fd-l", "morvelis-empty", "floor2-empty"]


def fmt_time(s):
    return f"{s * 1000:.1f} ms" if s < 1 else f"{s:.3f} s"


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    out = args[0]
    tz_value = "UTC"
    if "--tz-value" in args:
        tz_value = args[args.index("--tz-value") + 1]

    data = {}  # (tree, cpus) -> tz -> name -> median
    rss = {}   # (tree, cpus) -> name -> KiB
    stamp = {}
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


if __name__ == "__main__":
    main()
