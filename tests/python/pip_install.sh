#!/usr/bin/env bash
# The module as a user installs it: a fresh virtual environment with the
# system's site packages, `pip install --no-build-isolation` of the
# repository with no package index, then `import vaskel` from another folder
# and genes of the bundled phage genome with write_gff. The repository is
# left as it was (no build folder, no egg-info). Skips (77) without venv.
# usage: pip_install.sh PYTHON REPOSITORY
set -u
python=$1
repo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" -m venv --system-site-packages "$work/venv" >/dev/null 2>&1 || { echo "skipped: no venv module"; exit 77; }
# What a setuptools build leaves in the source tree, and the untracked files
# (other tests may add ignored files to a build folder inside the repository).
leftovers() {
  git -C "$repo" status --porcelain 2>/dev/null
  ls -d "$repo"/*.egg-info "$repo"/python/*.egg-info "$repo"/build/lib* "$repo"/build/temp* "$repo"/build/bdist* 2>/dev/null
}
before=$(leftovers)
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4} PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1
(cd "$repo" && "$work/venv/bin/pip" install -q --no-build-isolation .) >"$work/pip.log" 2>&1 || {
  tail -20 "$work/pip.log"; echo "FAIL pip install"; exit 1; }
cd "$work"
"$work/venv/bin/python" - "$repo/examples/phage_lambda.fna" <<'PY' || { echo "FAIL import vaskel"; exit 1; }
import io, sys, vaskel
assert vaskel.__file__.startswith(sys.prefix), vaskel.__file__
bases = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
f = io.StringIO()
vaskel.GeneFinder().find_genes(bases).write_gff(f, sequence_id="lambda")
assert f.getvalue().startswith("##gff-version 3\n") and "\tCDS\t" in f.getvalue()
PY
after=$(leftovers)
[ "$before" = "$after" ] || { echo "FAIL the install wrote into the repository:"; diff <(echo "$before") <(echo "$after"); exit 1; }
echo "pip install and import vaskel: ok"
