#!/usr/bin/env python3
"""The least time a full report of a tree can take through a file system
that waits on every call (slowfs), from the tree itself (read on the plain
file system, not through slowfs).

Usage: bound.py TREE [--delay US] [--in-flight N] [--calls N] [--share N]

  --delay US      what one call costs, in microseconds (default 1000); give
                  the cost measured through slowfs (a one-thread tool's time
                  over its calls) rather than slowfs's nominal wait
  --in-flight N   calls the walk keeps out at once (default 64)
  --calls N       the calls a run made (slowfs's count); default: the calls
                  the report needs, counted here
  --share N       entries of one directory whose status calls one thread
                  makes one after another (default 512)

It prints:

- needs: the calls any walk needs through FUSE with caching off: a lookup
  for every entry below the root and a getattr for every file (the kernel
  asks again for the attributes it was just given, their timeout being 0),
  and for every directory an opendir, its readdirs (a page of names each,
  and one more that finds the end) and a releasedir;
- bound: calls x delay / in flight + deepest chain x delay, where the chain
  is the directories from the root to the deepest one, each of which must be
  listed before the next is known (so its lookup, opendir and first readdir
  wait one after another);
- chain: the longest path of calls that must wait one after another when a
  directory's subdirectories are queued only once the status of all its
  entries is in, each directory is opened by its path from the root (a
  lookup per level), the status calls of a share are made one after
  another, and the root is listed and its status read by the walk itself:
  the sum over the directories of a path from the root of their open
  (depth lookups and an opendir), readdirs, a getattr of the directory and
  2 x min(entries, share) status calls (lookup and getattr; the . and ..
  entries one getattr each), the longest such path;
- floor: the larger of chain and calls x delay / in flight: what no number
  of workers makes shorter while the walk goes as it does.
"""
import os
import sys

PAGE = 4096
DIRENT_HEAD = 24  # struct fuse_dirent before the name


def dirent_size(name):
    return (DIRENT_HEAD + len(name.encode()) + 7) // 8 * 8


def readdirs(names):
    """READDIR calls for one directory: pages of names, then one that ends."""
    pages, room = 1, PAGE
    for name in [".", ".."] + names:
        size = dirent_size(name)
        if size > room:
            pages += 1
            room = PAGE
        room -= size
    return pages + 1


def scan(top):
    """Per directory (relative path): (depth, names, files, subdirectories)."""
    dirs = {}
    for path, subdirs, files in os.walk(top):
        rel = os.path.relpath(path, top)
        depth = 0 if rel == "." else rel.count(os.sep) + 1
        dirs[rel] = (depth, subdirs + files, len(files), list(subdirs))
    return dirs


def main():
    args = sys.argv[1:]
    opts = {"--delay": 1000.0, "--in-flight": 64.0, "--calls": None, "--share": 512.0}
    tree = None
    while args:
        a = args.pop(0)
        if a in opts and args:
            opts[a] = float(args.pop(0))
        elif a.startswith("-") or tree:
            sys.exit(__doc__)
        else:
            tree = a
    if not tree:
        sys.exit(__doc__)
    delay = opts["--delay"] / 1e6
    share = int(opts["--share"])
    dirs = scan(tree)
    files = sum(d[2] for d in dirs.values())
    below = sum(len(d[1]) for d in dirs.values())
    deepest = max(d[0] for d in dirs.values())
    needs = below + files + sum(2 + readdirs(d[1]) for d in dirs.values())
    calls = opts["--calls"] or needs
    flight = opts["--in-flight"]
    bound = calls * delay / flight + deepest * delay

    def cost(rel):
        depth, names, _, _ = dirs[rel]
        status = 2 * min(len(names), share) + 2  # the entries, then . and ..
        return (depth + 1 + readdirs(names) + 1 + status) * delay

    # The longest path of costs from the root down (parents before children).
    longest = {}
    for rel in sorted(dirs, key=lambda r: dirs[r][0], reverse=True):
        kids = [os.path.normpath(os.path.join(rel, s)) for s in dirs[rel][3]]
        longest[rel] = cost(rel) + max((longest[k] for k in kids), default=0.0)
    chain = longest["."]
    print(f"tree {tree}: {files} files, {len(dirs)} directories (root included), "
          f"deepest level {deepest}, largest directory {max(len(d[1]) for d in dirs.values())} entries")
    print(f"needs: {needs} calls ({needs / below:.2f} an entry)")
    print(f"bound: {calls:.0f} calls x {delay * 1e6:.0f} us / {flight:.0f} in flight + "
          f"{deepest} x {delay * 1e6:.0f} us = {bound:.3f} s")
    print(f"chain: {chain:.3f} s (shares of {share} entries)")
    print(f"floor: {max(chain, calls * delay / flight):.3f} s")


if __name__ == "__main__":
    main()
