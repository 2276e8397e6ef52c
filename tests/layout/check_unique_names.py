#!/usr/bin/env python3
"""No name is defined in two headers of the source tree: each type (struct,
class, enum, alias) and each namespace-level constant of common/, bacterial/
and viral/ has one header, so a reader who meets a name knows which it is,
and a binary that links both programs' libraries links.

usage: check_unique_names.py REPOSITORY; prints each name defined twice and
ends with status 1 when there is one.
"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1])
DEFINITION = re.compile(
    r"^(?:struct|class|enum(?: class)?)\s+(\w+)\s*(?::[^;{]*)?\{"  # a type with a body
    r"|^using\s+(\w+)\s*="                                         # an alias
    r"|^inline constexpr [^=;(]*?\b(\w+)\s*(?:\[[^\]]*\])?\s*[={]",  # a constant
    re.M)

defined = {}
for top in ("common", "bacterial", "viral"):
    for folder, _, names in os.walk(os.path.join(root, top)):
        for name in sorted(names):
            if not name.endswith(".h"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in DEFINITION.finditer(text):
                defined.setdefault(next(g for g in m.groups() if g), set()).add(os.path.relpath(path, root))

faults = sorted((n, sorted(h)) for n, h in defined.items() if len(h) > 1)
for name, headers in faults:
    print(f"{name} is defined in {', '.join(headers)}")
sys.exit(1 if faults else 0)
