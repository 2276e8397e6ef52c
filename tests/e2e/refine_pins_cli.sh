#!/usr/bin/env bash
# The --refine outputs of both programs on the bundled genomes, pinned byte for
# byte: vaskel --refine on C. trachomatis and vaskel_v --refine on phage lambda,
# their gene table, GFF3 and console lines, at 1 and at 4 threads, compared with
# refine/NAME.{table,gff,stdout}. With UPDATE=1 the expected files are written
# instead (from the 1-thread run).
# usage: refine_pins_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$(realpath "$1")
VASKEL_V=$(realpath "$2")
EXPECTED=$(realpath "$3/refine")
EXAMPLES=$(realpath "$3/../../examples")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# comment_kept STRIP FILE: the file, without its GFF3 command-line comment when STRIP is 1.
comment_kept() { if [ "$1" = 1 ]; then sed '/^# vaskel/d' "$2"; else cat "$2"; fi; }

# The comment: second line, the program, its version and the command line.

# pin NAME PROGRAM GENOME: runs PROGRAM GENOME with --refine at 1 and 4 threads
# and compares its table, GFF3, console and status with the pinned files.
pin() {
    local name=$1 program=$2 genome=$3
    for threads in 1 4; do
        local dir="$work/$name.t$threads"
        mkdir -p "$dir"
        (cd "$dir" && "$program" "$genome" genes.txt --refine --gff genes.gff --threads "$threads" \
            >stdout 2>stderr </dev/null)
        local status=$?
        [ "$status" = 0 ] || fail "$name at $threads threads: status $status"
        [ -s "$dir/stderr" ] && { fail "$name at $threads threads: standard error"; head -5 "$dir/stderr"; }
        if [ "${UPDATE:-0}" = 1 ] && [ "$threads" = 1 ]; then
            cp "$dir/genes.txt" "$EXPECTED/$name.table"
            cp "$dir/genes.gff" "$EXPECTED/$name.gff"
            cp "$dir/stdout" "$EXPECTED/$name.stdout"
        fi
        sed -n 2p "$dir/genes.gff" | grep -qx "# $(basename "$program") [0-9.]*, command line: $(basename "$program") $genome genes.txt --refine --gff genes.gff --threads $threads" ||
            fail "$name at $threads threads: the GFF3 comment: $(sed -n 2p "$dir/genes.gff")"
        local file
        for file in table:genes.txt gff:genes.gff stdout:stdout; do
            # The GFF3 comment names the command line, with the genome's path and the
            # thread count: it is checked apart from the pin.
            local strip=0
            [ "${file%%:*}" = gff ] && strip=1
            if ! cmp -s <(comment_kept $strip "$EXPECTED/$name.${file%%:*}") <(comment_kept $strip "$dir/${file#*:}"); then
                fail "$name at $threads threads: ${file%%:*} differs from the pin"
                diff "$EXPECTED/$name.${file%%:*}" "$dir/${file#*:}" | head -10
            fi
        done
    done
}

pin ctra_duw3 "$VASKEL" "$EXAMPLES/ctra_duw3.fna"
pin lambda "$VASKEL_V" "$EXAMPLES/phage_lambda.fna"

[ $failures = 0 ] && echo "refine_pins_cli: all --refine outputs as pinned"
exit $((failures > 0))
