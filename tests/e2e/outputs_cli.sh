#!/usr/bin/env bash
# Outputs that never lose data, errors before any work, and a command line as
# the field's tools have it: both programs run on small files, each case in a
# folder of its own, status, console and files checked.
# usage: outputs_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$(realpath "$1")
VASKEL_V=$(realpath "$2")
E2E=$(realpath "$3")
LAMBDA=$E2E/../../examples/phage_lambda.fna
CTRA=$E2E/../../examples/ctra_duw3.fna
RANDOM_DAT=$(dirname "$VASKEL")/random.dat
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Fixtures shared by the cases.
cd "$work"
cp "$LAMBDA" lambda.fna
printf '>gshort\nacgtacgtacgtatgaaataaacgt\n' >short.fa
printf '' >empty.fa
printf '>one\n>two\n\n' >headers.fa
printf '>a\nACGTACGT\0ACGT\n' >nul.fa
python3 - <<'PY'
open("long_header.fa", "w").write(">name " + "d" * (1 << 20) + "\nACGTACGTACGT\n")
open("long_name.fa", "w").write(">" + "n" * (65 << 10) + "\nACGTACGTACGT\n")
seq = "".join(l.strip() for l in open("lambda.fna") if not l.startswith(">"))
open("lambda_rna.fna", "w").write(">lambda as RNA\n" + seq.replace("T", "U") + "\n")
open("lambda_plain.fna", "w").write(">lambda as DNA\n" + seq + "\n")
# Letters before the first header make a nameless record, its generated name record_1 taken by a real one.
open("names.fna", "w").write(seq[:20000] + "\n>record_1\n" + seq[20000:40000] + "\n")
# A name that is not UTF-8, and one with XML's own characters.
open("latin1.fna", "wb").write(b">caf\xe9_<&>\"' phage\n" + seq[:30000].encode() + b"\n>ok\xff\xfe\n" + seq[30000:].encode() + b"\n")
open("two.fna", "w").write(">c1\n" + seq[:25000] + "\n>c2\n" + seq[25000:] + "\n")
open("nseed.fa", "w").write(">all unknown\n" + "N" * 900 + "\n")
open("aseed.fa", "w").write(">no gene\n" + "A" * 900 + "\n")
PY
head -c 100000000 /dev/zero | tr '\0' N | (echo '>bomb'; cat) | gzip -1 >bomb.fna.gz
for tool in xz bzip2 zstd; do
    command -v $tool >/dev/null && $tool -c <short.fa >short.fa.$tool 2>/dev/null
done
printf 'the table of an earlier run\n' >earlier.txt

# run NAME PROGRAM ARGS...: PROGRAM (vaskel or vaskel_v) in the folder NAME,
# with the fixtures and an earlier table t.txt; leaves status, out and err there.
run() {
    local name=$1 program=$2
    shift 2
    mkdir -p "$work/$name"
    cd "$work/$name"
    cp ../*.fa ../*.fna ../*.gz . 2>/dev/null
    cp ../short.fa.* . 2>/dev/null
    cp ../earlier.txt t.txt
    cp "$RANDOM_DAT" .
    local binary=$VASKEL
    [ "$program" = vaskel_v ] && binary=$VASKEL_V
    "$binary" "$@" >out 2>err </dev/null
    echo $? >status
    cd "$work"
}

# expect NAME STATUS TEXT: the run's status, and TEXT in its console (standard output or error).
expect() {
    local name=$1 status=$2 text=$3
    checks=$((checks + 1))
    [ "$(cat "$work/$name/status")" = "$status" ] || fail "$name: status $(cat "$work/$name/status"), expected $status"
    grep -qF -- "$text" "$work/$name/out" "$work/$name/err" ||
        { fail "$name: no '$text' in the console"; head -5 "$work/$name/out" "$work/$name/err"; }
}

# untouched NAME FILE...: the files are as before the run (t.txt the earlier table; others absent).
untouched() {
    local name=$1 file
    shift
    for file in "$@"; do
        if [ "$file" = t.txt ]; then
            cmp -s "$work/$name/t.txt" earlier.txt || fail "$name: the earlier table t.txt was changed"
        else
            [ -e "$work/$name/$file" ] && fail "$name: $file was written"
        fi
    done
    ls -a "$work/$name" | grep -q '\.tmp$' && fail "$name: a temporary file was left"
}

# Every case: name | program | status | a console line | the command line.
CASES=(
    # Two outputs that are one file, refused before any work; the earlier table stays whole.
    "table_is_gff|vaskel|255|ERROR!!! The result file and the GFF3 file are both the file 't.txt'.|lambda.fna t.txt --gff t.txt"
    "table_is_gff_v|vaskel_v|255|ERROR!!! The result file and the GFF3 file are both the file 't.txt'.|lambda.fna t.txt --gff t.txt"
    "n_file_is_fna|vaskel_v|255|ERROR!!! The gene file of -n and the gene file (--fna) are both the file 'gene_t.txt'.|lambda.fna t.txt -n --fna gene_t.txt"
    "n_file_is_fna_b|vaskel|255|ERROR!!! The gene file of -n and the gene file (--fna) are both the file 'gene_t.txt'.|lambda.fna t.txt -n --fna gene_t.txt"
    "p_copy_is_gff|vaskel|255|are both the file 'protein_aa.txt'|lambda.fna t.txt -p --gff protein_aa.txt"
    "two_on_stdout|vaskel|255|ERROR!!! Only one output can go to standard output ('-'): the result file and the GFF3 file both ask for it.|lambda.fna - --gff -"
    "n_with_stdout_table|vaskel_v|255|ERROR!!! -n and -p name their files after the result file|lambda.fna - -n"
    # Folders that are not there: found before the genome is read (here it is missing too).
    "no_folder|vaskel|255|ERROR!!! Can't create the result file 'nodir/t.txt': its folder 'nodir' does not exist.|missing.fna nodir/t.txt"
    "no_folder_v|vaskel_v|255|ERROR!!! Can't create the result file 'nodir/t.txt': its folder 'nodir' does not exist.|missing.fna nodir/t.txt"
    "no_gff_folder|vaskel|255|ERROR!!! Can't create the GFF3 file 'nodir/x.gff': its folder 'nodir' does not exist.|missing.fna t.txt --gff nodir/x.gff"
    "output_is_folder|vaskel_v|255|ERROR!!! Can't create the picture '.': it is a folder.|missing.fna t.txt --plot ."
    # The command line: options anywhere, a pointer to --help after a refused one.
    "unknown_option|vaskel|255|Try '$VASKEL --help' for every option and its range.|lambda.fna t.txt -x"
    "unknown_option_v|vaskel_v|255|Try '$VASKEL_V --help' for every option and its range.|lambda.fna t.txt -q"
    "unknown_long_option|vaskel_v|255|ERROR!!! Unknown option '--gfff' (see --help).|--gfff x lambda.fna t.txt"
    "options_first|vaskel|255|ERROR!!! No proper 'long' ORF can be extracted.|-g 120 short.fa t.txt"
    "options_first_v|vaskel_v|0|The number of ORFs longer than   300 bp:|-l 300 lambda.fna -i 2 t.txt"
    "options_after_dashes|vaskel_v|0|The number of ORFs longer than   300 bp:|-l 300 -- lambda.fna t.txt"
    # Inputs refused with what is wrong with them.
    "empty_file|vaskel|255|ERROR!!! The genome data file 'empty.fa' is empty.|empty.fa t.txt"
    "headers_only|vaskel_v|255|ERROR!!! The genome data file 'headers.fa' holds header lines but no sequence after them.|headers.fa t.txt"
    "nul_bytes|vaskel|255|ERROR!!! The genome data file 'nul.fa' holds a NUL byte (at byte 12): it is no text file.|nul.fa t.txt"
    "long_header|vaskel|255|has a header line of 1048581 bytes; header lines may hold at most 1 MB.|long_header.fa t.txt"
    "long_name|vaskel_v|255|has a record name of 66560 bytes; record names may hold at most 64 kB.|long_name.fa t.txt"
    "gzip_bomb|vaskel|255|ERROR!!! The genome data file 'bomb.fna.gz' inflates to far more text than its size can hold|bomb.fna.gz t.txt"
    "gzip_bomb_v|vaskel_v|255|inflates to far more text than its size can hold|bomb.fna.gz t.txt --refine"
    "model_not_a_model|vaskel|255|ERROR!!! The model file '/dev/zero' is not a vaskel model file.|lambda.fna t.txt --model /dev/zero"
    "all_n_seed|vaskel_v|255|ERROR!!! The seed sequence file 'nseed.fa' holds no A, C, G or T: a seed needs the bases of a gene.|lambda.fna t.txt -t nseed.fa"
    "geneless_seed|vaskel_v|255|ERROR!!! The seed sequence of 'aseed.fa' finds no gene in the genome|lambda.fna seed_table.txt -t aseed.fa"
    # Notes and names.
    "draft_note|vaskel_v|0|!!! Note: the genome file holds 2 records, and every gene lies wholly inside one; for a draft assembly, --partial lets genes run off record ends and up to gaps.|two.fna out.txt --refine"
    "generated_names|vaskel_v|0|Refined record record_1_2: model|names.fna out.txt --refine --partial --gff names.gff"
    "refine_names_v|vaskel_v|0|Refined record gi|lambda.fna out.txt --refine --gff r.gff --plot r.svg"
    "help|vaskel|0|-g n   Minimum gene length in bp, 30 to 1000 (default 90).|--help"
    "help_v|vaskel_v|0|-c vz  Minimum VZ score, 0.0 to 0.5 (default 0.0).|--help"
    "version|vaskel|0|(gene-finding method VASKEL 3.0)|--version"
    "version_v|vaskel_v|0|(gene-finding method VASKEL_V 1.0)|--version"
)
for tool in xz bzip2 zstd; do
    [ -e "short.fa.$tool" ] &&
        CASES+=("compressed_$tool|vaskel_v|255|ERROR!!! The genome data file 'short.fa.$tool' is $tool-compressed; only gzip is read|short.fa.$tool t.txt")
done

for row in "${CASES[@]}"; do
    IFS='|' read -r name program status text arguments <<<"$row"
    # shellcheck disable=SC2086  # the command line is split into its words
    run "$name" "$program" $arguments
    expect "$name" "$status" "$text"
    [ "$status" = 255 ] && untouched "$name" t.txt out.txt gene_t.txt nodir
done

# Refused before any work: no banner of a stage, no genome line.
for name in no_folder table_is_gff two_on_stdout; do
    grep -q 'base pairs' "$work/$name/out" "$work/$name/err" && fail "$name: the genome was read before the refusal"
done

# Links: a symbolic link and a hard link to another output are that output.
mkdir links && cd links && cp ../lambda.fna . && printf 'the picture of an earlier run\n' >A && ln -s A L && ln A H
checks=$((checks + 1))
"$VASKEL_V" lambda.fna t.txt --plot A --fna L >out 2>&1
[ $? = 255 ] && grep -qF "ERROR!!! The gene file (--fna) 'L' and the picture 'A' are one file." out ||
    fail "symbolic link: $(cat out | tail -1)"
"$VASKEL_V" lambda.fna t.txt --gff A --faa H >out 2>&1
[ $? = 255 ] && grep -qF "ERROR!!! The GFF3 file 'A' and the protein file (--faa) 'H' are one file." out ||
    fail "hard link: $(cat out | tail -1)"
[ "$(cat A)" = "the picture of an earlier run" ] || fail "links: A was changed"
[ -e t.txt ] && fail "links: the table was written"
# A link to a file of its own: the file is replaced at the link's target, and the link stays.
ln -s target.gff link.gff
"$VASKEL_V" lambda.fna t.txt --gff link.gff >/dev/null 2>&1
[ -L link.gff ] && [ -s target.gff ] && grep -q $'\tCDS\t' target.gff || fail "a GFF3 through a link"
cd "$work"

# The table on standard output, the console then on standard error; options before the names.
checks=$((checks + 1))
"$VASKEL_V" -l 300 lambda.fna - >stdout.txt 2>stderr.txt
[ $? = 0 ] || fail "table on standard output: status"
grep -q '^         >gi|9626243' stdout.txt && grep -q ' VZ Score$' stdout.txt || fail "table on standard output"
grep -q 'WELCOME TO VASKEL_V' stderr.txt && ! grep -q WELCOME stdout.txt || fail "console not on standard error with table '-'"
[ -e ./- ] && fail "a file named '-' was written"
"$VASKEL_V" lambda.fna placed.txt -l 300 >/dev/null
cmp -s stdout.txt placed.txt || fail "options before the names give another table than after them"

# RNA: U read as T gives the DNA's genes.
checks=$((checks + 1))
"$VASKEL_V" lambda_rna.fna rna.txt --refine --gff rna.gff >/dev/null
"$VASKEL_V" lambda_plain.fna dna.txt --refine --gff dna.gff >/dev/null
cmp -s <(grep -v '^#' rna.gff) <(grep -v '^#' dna.gff) || fail "an RNA genome gives other genes than its DNA"

# Generated names never clash with real ones: two records, no duplicate-name error, valid GFF3.
checks=$((checks + 1))
grep -q '^##sequence-region record_1_2 ' generated_names/names.gff && grep -q '^##sequence-region record_1 ' generated_names/names.gff ||
    fail "generated names: $(grep sequence-region generated_names/names.gff)"

# --refine: the score is a log odds, and named so; the GFF3 comment names program, version and command.
checks=$((checks + 1))
gff=refine_names_v/r.gff
grep -q ';log_odds=' "$gff" && ! grep -q 'vz_score=' "$gff" || fail "--refine GFF3: log_odds="
[ "$(sed -n 2p "$gff")" = "# vaskel_v 3.1.0, command line: vaskel_v lambda.fna out.txt --refine --gff r.gff --plot r.svg" ] ||
    fail "GFF3 comment: $(sed -n 2p "$gff")"
grep -q ' Log Odds$' refine_names_v/out.txt || fail "--refine table header"
grep -q 'Gene colour: log odds of coding' refine_names_v/r.svg || fail "--refine legend"
if command -v gt >/dev/null; then
    gt gff3validator "$gff" >/dev/null 2>&1 || fail "--refine GFF3 with its comment: gff3validator"
fi

# The picture names every record as UTF-8 XML: bytes that are not UTF-8 become U+FFFD.
checks=$((checks + 1))
"$VASKEL_V" latin1.fna l1.txt --refine --plot l1.svg --gff l1.gff >/dev/null || fail "latin1 names: status"
grep -q 'caf�_&lt;&amp;&gt;' l1.svg || fail "latin1 names: the name in the picture"
if command -v xmllint >/dev/null; then xmllint --noout l1.svg 2>/dev/null || fail "latin1 names: xmllint"; fi
if command -v rsvg-convert >/dev/null; then rsvg-convert l1.svg >/dev/null 2>&1 || fail "latin1 names: rsvg-convert"; fi

# --quiet: no console line on success; on failure the error alone, on standard error.
checks=$((checks + 1))
"$VASKEL_V" lambda.fna q.txt --quiet --gff q.gff >q.out 2>q.err
[ $? = 0 ] && [ ! -s q.out ] && [ ! -s q.err ] && [ -s q.txt ] || fail "--quiet run: $(head -2 q.out q.err)"
"$VASKEL_V" --quiet missing.fna q2.txt >q.out 2>q.err
[ $? = 255 ] && [ ! -s q.out ] && grep -q "^ERROR!!! Can't open the genome data file: 'missing.fna'.$" q.err ||
    fail "--quiet error: $(cat q.out q.err)"
"$VASKEL" --quiet short.fa q3.txt >q.out 2>q.err
[ $? = 255 ] && [ ! -s q.out ] && grep -q "No proper 'long' ORF" q.err || fail "vaskel --quiet error"

# vaskel --quiet on a whole run; its model re-signed with absurd numbers is refused after the checksum.
checks=$((checks + 1))
cp "$RANDOM_DAT" .
"$VASKEL" "$CTRA" m.txt --quiet --save-model good.model >q.out 2>q.err
[ $? = 0 ] && [ ! -s q.out ] && [ ! -s q.err ] && [ -s m.txt ] || fail "vaskel --quiet run: $(head -2 q.out q.err)"
python3 - <<'PY'
def fnv(data):
    h = 0xcbf29ce484222325
    for c in data:
        h = ((h ^ c) * 0x100000001b3) & 0xffffffffffffffff
    return h
text = open("good.model", "rb").read()
body = text[:text.rindex(b"checksum ")].split(b"\n")
def signed(lines):
    joined = b"\n".join(lines)
    return joined + b"checksum %016x\n" % fnv(joined)
big = list(body)
k = next(i for i, l in enumerate(big) if l.startswith(b"weights"))
words = big[k].split(); words[5] = b"1p+1000"; big[k] = b" ".join(words)
open("absurd.model", "wb").write(signed(big))
equal = list(body)
k = next(i for i, l in enumerate(equal) if l.startswith(b"range_max"))
equal[k] = b"range_max " + b" ".join(equal[k - 1].split()[1:])
open("equal.model", "wb").write(signed(equal))
PY
for model in absurd:"holds an out-of-range SVM weight in 'first'" equal:"has equal scaling bounds for most features in 'first'"; do
    "$VASKEL" short.fa m2.txt --model "${model%%:*}.model" >q.out 2>q.err
    [ $? = 255 ] && grep -qF "ERROR!!! The model file '${model%%:*}.model' ${model#*:}." q.err ||
        fail "${model%%:*} model: $(cat q.err)"
done

# --help: every option with its range, spelled right; the legacy usage text after a wrong call stays.
checks=$((checks + 1))
for program in "$VASKEL" "$VASKEL_V"; do
    "$program" --help >help.txt
    grep -qiE 'Trptomphan|codoing|descriminant|coifficients|AGT, GTG' help.txt && fail "$(basename "$program") --help misspelt"
done
grep -qF -- '-e ed  Maximum squared Euclidean distance, 1.0 to 10.0 (default 6.9).' help.txt || fail "--help: -e range"
grep -qF -- '-l n   Minimum gene length in bp, 30 to 10000 (default 90).' help.txt || fail "--help: -l range"
grep -qF -- '--threads N    Worker threads, 1 to 1024' help.txt || fail "--help: --threads range"
"$VASKEL_V" lambda.fna >usage.txt
grep -qF 'in the value [0.00 0.25] (Default is 0.00).' usage.txt || fail "the legacy usage text changed"

# A killed run leaves every file as it was, or whole. The table is appended
# through a copy of the earlier one, so a large earlier table gives the kill
# time to fall inside the write; the GFF3 of many records likewise.
kill_inside_write() {  # SIGNAL PATTERN FILE ARGS...: kill when a temporary file of FILE appears
    python3 - "$@" <<'PY'
import os, re, signal, subprocess, sys, time
sig, pattern, target, args = getattr(signal, sys.argv[1]), re.compile(sys.argv[2]), sys.argv[3], sys.argv[4:]
p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
caught = False
while p.poll() is None:
    if any(pattern.match(n) for n in os.listdir(".")):
        p.send_signal(sig)
        caught = True
        break
    time.sleep(0.0002)
p.wait()
print("caught" if caught else "missed")
PY
}
mkdir kills && cd kills
python3 -c "
import random
r = random.Random(5)
seq = ''.join(l.strip() for l in open('../lambda.fna') if not l.startswith('>'))
with open('many.fna', 'w') as f:
    f.write('>lambda\n' + seq + '\n')
    for i in range(300000): f.write('>r%d\n%s\n' % (i, ''.join(r.choice('ACGT') for _ in range(40))))
with open('big_table.txt', 'w') as f:
    for i in range(3000000): f.write('an earlier table line %d\n' % i)
"
printf '##gff-version 3\n# an earlier GFF3\n' >earlier.gff
"$VASKEL_V" many.fna whole.txt --refine --gff whole.gff --quiet
for signal in SIGKILL SIGTERM; do
    checks=$((checks + 1))
    rm -f g.gff
    cp big_table.txt t.txt
    caught=$(kill_inside_write $signal '^\.t\.txt\..*\.tmp$' t.txt "$VASKEL_V" many.fna t.txt --refine --gff g.gff --quiet)
    [ "$caught" = caught ] || echo "note: $signal fell outside the table's write"
    cmp -s t.txt big_table.txt || fail "$signal inside the table's write: the earlier table is not whole"
    [ -e g.gff ] && fail "$signal inside the table's write: a GFF3 was written"
    cp earlier.gff g.gff
    caught=$(kill_inside_write $signal '^\.g\.gff\..*\.tmp$' g.gff "$VASKEL_V" many.fna t2.txt --refine --gff g.gff --quiet)
    [ "$caught" = caught ] || echo "note: $signal fell outside the GFF3's write"
    cmp -s g.gff earlier.gff || cmp -s g.gff whole.gff || fail "$signal inside the GFF3's write: neither the old GFF3 nor the new one"
    [ "$signal" = SIGTERM ] && ls -a | grep -q '\.tmp$' && fail "SIGTERM left a temporary file"
    rm -f .*.tmp
done
# A run that ends well appends its whole table after the earlier one.
checks=$((checks + 1))
cp ../earlier.txt t.txt
"$VASKEL_V" many.fna t.txt --refine --quiet
cmp -s t.txt <(cat ../earlier.txt whole.txt) || fail "the appended table"
cd "$work"

echo "outputs_cli: $checks checks, $failures failures"
[ "$failures" -eq 0 ]
