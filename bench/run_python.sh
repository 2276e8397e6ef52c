#!/usr/bin/env bash
# The Python module beside the program: its time on E. coli over the
# program's (default and --refine, one thread), and 8 Python threads of a
# ThreadPoolExecutor over 8 genomes against the same calls in turn
# (bench/python_module.py says how). Medians of paired runs; the load
# average is printed with the figures, as other work stretches them.
# usage: bench/run_python.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/../shared/data
[ -d "$data" ] || { echo "no reference genomes in $data"; exit 0; }
python=$(sed -n 's/^_*Python_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt" | head -1)
[ -e "$build/python/vaskel/__init__.py" ] || { echo "the Python module is not built in $build (needs pybind11)"; exit 0; }
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
PYTHONPATH=$build/python PYTHONDONTWRITEBYTECODE=1 "${python:-python3}" "$here/bench/python_module.py" \
  "$build/bacterial/vaskel" "$data" "$runs"
