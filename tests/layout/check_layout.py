#!/usr/bin/env python3
"""The include graph of the source tree keeps its layout:

- every quoted include names its header from an include root (common/ for the
  shared library, the top of the repository for the programs' own headers;
  tests also from tests/support and their own folder), never by a bare name
  found beside the including file;
- no file of common/ includes a header of bacterial/ or viral/;
- no two folders include each other, directly or round a longer cycle;
- every header declares its names in namespace vaskel (or one inside it).

usage: check_includes.py REPOSITORY; prints each fault and ends with status 1
when there is one.
"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1])
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_DIRS = ["common", "bacterial", "viral", "tools", "bench", "tests", "python"]

faults = []
edges = {}  # folder -> {folder: an example "file includes header"}
for top in SOURCE_DIRS:
    for folder, _, names in os.walk(os.path.join(root, top)):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            roots = [os.path.join(root, "common")]
            if not rel.startswith("common/"):
                roots.append(root)
            if rel.startswith("tests/"):
                roots += [os.path.join(root, "tests", "support"), folder]
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if name.endswith(".h") and not re.search(r"^namespace vaskel\b", text, re.M):
                faults.append(f"{rel}: the header declares no namespace vaskel")
            for header in INCLUDE.findall(text):
                found = [r for r in roots if os.path.isfile(os.path.join(r, header))]
                if not found and rel.startswith("common/") and os.path.isfile(os.path.join(root, header)):
                    faults.append(f"{rel}: a file of common/ includes {header}")
                    continue
                if not found:
                    faults.append(f"{rel}: \"{header}\" is not named from an include root")
                    continue
                target = os.path.relpath(os.path.join(found[0], header), root)
                if rel.startswith("common/") and target.startswith(("bacterial/", "viral/")):
                    faults.append(f"{rel}: a file of common/ includes {target}")
                a, b = os.path.dirname(rel), os.path.dirname(target)
                if a != b:
                    edges.setdefault(a, {}).setdefault(b, f"{rel} includes {target}")

# Folder cycles: a depth-first search that reports each cycle it closes.
state = {}
def visit(node, stack):
    state[node] = "open"
    stack.append(node)
    for nxt in sorted(edges.get(node, {})):
        if state.get(nxt) == "open":
            cycle = stack[stack.index(nxt):] + [nxt]
            steps = [edges[x][y] for x, y in zip(cycle, cycle[1:])]
            faults.append("folders include each other: " + " -> ".join(cycle) + " (" + "; ".join(steps) + ")")
        elif nxt not in state:
            visit(nxt, stack)
    stack.pop()
    state[node] = "done"
for node in sorted(edges):
    if node not in state:
        visit(node, [])

for fault in faults:
    print("FAIL", fault)
if not faults:
    print("layout: %d folders, no cycle, common/ stands alone, every header in namespace vaskel" % len(edges))
sys.exit(1 if faults else 0)
