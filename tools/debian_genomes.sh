#!/usr/bin/env bash
# The genome sequences beside ../shared/data that the shipped --meta models are
# learnt from: complete bacterial genomes that the Debian package
# ragout-examples (version 2.3-4) ships as examples, under
# usr/share/doc/ragout/examples/*/references/. Only the sequences are used,
# never a gene table. They widen the set where ../shared/data has nothing:
#   saur  Staphylococcus aureus N315 (S.Aureus/references/N315.fasta.gz), GC 33%, a firmicute
#   hpyl  Helicobacter pylori G27 (H.Pylori/references/G27.fasta.gz), GC 39%, an epsilonproteobacterium
#   vcho  Vibrio cholerae O395 (V.Cholerae/references/O395.fasta.gz), two chromosomes, GC 48%
# (the package's E. coli is left out: the species of a benchmark genome).
# Fetches the package with `apt-get download` (no install, no root needed; the
# package lists must be there: `apt-get update`), unpacks it with `dpkg-deb -x`
# and writes OUT_DIR/NAME.fna, each checked against its SHA-256. Files already
# there and whole are kept. Exit status 0 when all three are there, 1 otherwise.
# usage: tools/debian_genomes.sh OUT_DIR
set -u
[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
out=$1
package=ragout-examples
examples=usr/share/doc/ragout/examples
genomes="saur:S.Aureus/references/N315.fasta.gz:fd70c9296e0fd6d78831a5ab21afcbc2e432816780869cbde4653df8c9da0fcc
hpyl:H.Pylori/references/G27.fasta.gz:1c05a57d60701da8fa8a9e7f2af406d4bbf0c188f8082aa982ec2e4f3494f689
vcho:V.Cholerae/references/O395.fasta.gz:20bee4e367a0c493318a18509ab0dcd0a05e98387f012971b444bb2f17ca1308"

whole() { [ -s "$1" ] && [ "$(sha256sum <"$1" | cut -d ' ' -f 1)" = "$2" ]; }

mkdir -p "$out" || exit 1
missing=0
for entry in $genomes; do
  IFS=: read -r name _ sum <<<"$entry"
  whole "$out/$name.fna" "$sum" || missing=1
done
[ $missing = 0 ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download "$package" >download.log 2>&1) ||
  { echo "cannot download the Debian package $package (apt-get update first?): $(tail -1 "$work/download.log")" >&2; exit 1; }
dpkg-deb -x "$work"/"$package"_*.deb "$work/unpacked" || { echo "cannot unpack $package" >&2; exit 1; }
for entry in $genomes; do
  IFS=: read -r name file sum <<<"$entry"
  if ! { gzip -dc "$work/unpacked/$examples/$file" >"$out/$name.fna.part" 2>/dev/null &&
    whole "$out/$name.fna.part" "$sum"; }; then
    rm -f "$out/$name.fna.part"
    echo "$package: $file is missing or not the sequence expected" >&2
    exit 1
  fi
  mv "$out/$name.fna.part" "$out/$name.fna"
done
