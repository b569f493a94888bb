#!/usr/bin/env python3
"""Generate the benchmark trees, deterministically.

  a: 1,000,000 files in 10,000 directories (root included), depth up to 6
  b:   200,000 files in one directory
  c:    10,000 files in 100 directories, depth up to 3
  d:   300,000 files in 3,000 directories (root included), each directory at
       a random depth from 1 to 6 under a parent chosen with uneven weights,
       files spread unevenly; half the files empty, half of 1 byte to 1 MiB
  e:    20,000 files in 1,000 directories, made as d is: the tree served
       through slowfs, where every call waits

Names are upper-case 8.3 (directories up to 6 characters, no extension), so
that with a short root every DOS path fits the program's 80-character path
buffer; the longest path is checked before anything is written.  Sizes are
sparse (ftruncate), so the disk is not filled; mtimes are spread uniformly
from 1985-01-01 to 2026-01-01 UTC.  The same seed always gives the same tree.

Usage: make_tree.py a|b|c|d|e DEST   (DEST must not exist, or must be empty)
"""
import multiprocessing
import os
import random
import sys

SEED = 19880829
NAME_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"
T_FIRST = 473385600    # 1985-01-01 00:00:00 UTC
T_LAST = 1767225600    # 2026-01-01 00:00:00 UTC
MAX_SIZE = 99_999_999  # stays within the 8 columns of the size field
PATH_LIMIT = 79        # 80-character buffer, terminator included
DIR_NAME_MAX = 6

# name: (files, directories per depth 1..n)
TREES = {
    "a": (1_000_000, [20, 200, 1500, 3500, 3200, 1579]),
    "b": (200_000, []),
    "c": (10_000, [5, 30, 64]),
}
# name: (files, directories in all, deepest level): random depths
RANDOM_TREES = {
    "d": (300_000, 3_000, 6),
    "e": (20_000, 1_000, 6),
}
D_SIZE_MAX = 1 << 20


def rand_name(rng, max_base, with_ext):
    base = "".join(rng.choice(NAME_CHARS) for _ in range(rng.randint(1, max_base)))
    if with_ext and rng.random() < 0.85:
        base += "." + "".join(rng.choice(NAME_CHARS) for _ in range(rng.randint(1, 3)))
    return base


def rand_size(rng):
    r = rng.random()
    if r < 0.04:
        return 0
    if r < 0.995:
        return min(MAX_SIZE, int(10 ** rng.uniform(0, 6.3)))
    return min(MAX_SIZE, int(10 ** rng.uniform(6.3, 8)))


def add_dir(rng, dirs, taken, parent):
    while True:
        name = rand_name(rng, DIR_NAME_MAX, False)
        if name not in taken[parent]:
            break
    taken[parent].add(name)
    dirs.append(os.path.join(dirs[parent], name))
    taken.append(set())
    return len(dirs) - 1


def add_files(rng, taken, counts, sizes):
    files = []
    for d, count in enumerate(counts):
        for _ in range(count):
            while True:
                name = rand_name(rng, 8, True)
                if name not in taken[d]:
                    break
            taken[d].add(name)
            files.append((d, name, sizes(rng), rng.randint(T_FIRST, T_LAST)))
    return files


def spread(rng, n_files, n_dirs, sigma):
    """Log-normal shares of n_files over n_dirs directories, summing exactly."""
    weights = [rng.lognormvariate(0.0, sigma) for _ in range(n_dirs)]
    total = sum(weights)
    counts = [int(w / total * n_files) for w in weights]
    for i in range(n_files - sum(counts)):
        counts[i % len(counts)] += 1
    return counts


def half_empty_size(rng):
    return 0 if rng.random() < 0.5 else rng.randint(1, D_SIZE_MAX)


def plan_random(tree):
    """As plan, for a tree whose directories each get a random depth: a
    parent one level up, chosen with Pareto weights so that a few
    directories hold many subdirectories and most hold none or one."""
    n_files, n_dirs, deepest = RANDOM_TREES[tree]
    rng = random.Random(f"{SEED}-{tree}")
    dirs = [""]
    taken = [set()]
    by_depth = [[0]] + [[] for _ in range(deepest)]
    pull = [1.0]
    while len(dirs) < n_dirs:
        depth = rng.randint(1, deepest)
        while not by_depth[depth - 1]:
            depth -= 1
        parents = by_depth[depth - 1]
        parent = rng.choices(parents, weights=[pull[p] for p in parents])[0]
        by_depth[depth].append(add_dir(rng, dirs, taken, parent))
        pull.append(rng.paretovariate(1.0))
    counts = spread(rng, n_files, len(dirs), 1.5)
    return dirs, add_files(rng, taken, counts, half_empty_size)


def plan(tree):
    """Return (dirs, files): dirs as relative paths (root first, parents before
    children), files as (dir index, name, size, mtime) in creation order."""
    if tree in RANDOM_TREES:
        return plan_random(tree)
    n_files, per_depth = TREES[tree]
    rng = random.Random(f"{SEED}-{tree}")
    dirs = [""]
    taken = [set()]          # names used in each directory
    by_depth = [[0]]
    for depth, count in enumerate(per_depth, start=1):
        level = []
        for _ in range(count):
            parent = rng.choice(by_depth[depth - 1])
            level.append(add_dir(rng, dirs, taken, parent))
        by_depth.append(level)

    # Skewed file counts: most directories hold tens of files, a few thousands.
    counts = spread(rng, n_files, len(dirs), 1.0)
    return dirs, add_files(rng, taken, counts, rand_size)


def make_chunk(args):
    dest, dirs, chunk = args
    fds = {}
    try:
        for d, name, size, mtime in chunk:
            dfd = fds.get(d)
            if dfd is None:
                dfd = fds[d] = os.open(os.path.join(dest, dirs[d]), os.O_RDONLY | os.O_DIRECTORY)
            fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644, dir_fd=dfd)
            if size:
                os.ftruncate(fd, size)
            os.utime(fd, (mtime, mtime))
            os.close(fd)
    finally:
        for dfd in fds.values():
            os.close(dfd)
    return len(chunk)


def dos_root(dest):
    # The form the benchmark passes: the host path with a closing separator.
    return "C:" + os.path.abspath(dest).rstrip("/") + "/"


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in TREES and sys.argv[1] not in RANDOM_TREES:
        sys.exit(__doc__)
    tree, dest = sys.argv[1], sys.argv[2]
    dirs, files = plan(tree)

    root = dos_root(dest)
    longest = max(len(root) + (len(dirs[d]) + 1 if dirs[d] else 0) + len(name) for d, name, _, _ in files)
    longest_dir_pattern = max(len(root) + len(p) + len("\\*.*") for p in dirs[1:]) if len(dirs) > 1 else 0
    worst = max(longest, longest_dir_pattern)
    if worst > PATH_LIMIT:
        sys.exit(f"root {root!r} too long: longest DOS path would be {worst} > {PATH_LIMIT}")

    os.makedirs(dest, exist_ok=True)
    if os.listdir(dest):
        sys.exit(f"{dest} is not empty")
    for p in dirs[1:]:
        os.mkdir(os.path.join(dest, p))

    step = 5000
    chunks = [(dest, dirs, files[i:i + step]) for i in range(0, len(files), step)]
    with multiprocessing.Pool(min(16, os.cpu_count() or 1)) as pool:
        made = sum(pool.imap_unordered(make_chunk, chunks))
    assert made == len(files)
    deepest = max(p.count("/") + 1 for p in dirs[1:]) if len(dirs) > 1 else 0
    print(f"tree {tree}: {len(files)} files ({sum(1 for f in files if f[2])} not empty), "
          f"{len(dirs)} directories (root included, deepest level {deepest}), "
          f"{sum(f[2] for f in files)} bytes, longest DOS path {longest} chars, "
          f"longest search pattern {longest_dir_pattern} ({root})")


if __name__ == "__main__":
    main()
