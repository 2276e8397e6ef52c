# Shared by the end-to-end scripts that check annotation outputs: a scratch
# folder to work in, the failure count, and GFF3 validation.
# Sourced after HERE (the e2e folder) is set.
EXAMPLES=$HERE/../../examples
CHECK="python3 $HERE/drafts/check_annotation.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

validate() {  # GFF3 by the field's own validator, where genometools is installed
    if command -v gt >/dev/null; then
        gt gff3validator "$1" >gt.txt 2>&1 || { fail "$2: gt gff3validator"; cat gt.txt; }
    elif [ "${CI:-}" = true ]; then
        fail "$2: genometools (gt) is not installed"
    fi
}
