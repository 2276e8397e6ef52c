#include "bacterial/default/strand_scan.h"

#include "io/console.h"
#include "util/parallel_for.h"

namespace vaskel::bacterial {

namespace {

constexpr std::uint64_t SCAN_PIECE = 1 << 20;  // bases of segments scanned as one piece

}  // namespace

void NoteScanWarnings(const OrfScan& scan, ConsoleLog& log) {
    for (const std::size_t count : {scan.onWatson, scan.onCrick})
        if (count > ORF_WARNING_COUNT)
            Note(log, "Warning : Perhaps the genome sequence is too large or minimum gene length is too small to deal with.");
}

OrfScan ScanBothStrands(const Genome& genome, std::uint64_t minLength, const CodonSet& codons,
                        bool openEnds, int threads) {
    const std::vector<Segment> segments = Segments(genome);
    // Pieces of each strand on the threads, joined in the order of one scan:
    // a single segment's three frames, else runs of whole segments of about
    // SCAN_PIECE bases.
    struct Piece {
        std::vector<Segment> segments;
        int frame = -1;
    };
    std::vector<Piece> pieces;
    if (segments.size() == 1) {
        for (int frame = 0; frame < 3; ++frame) pieces.push_back({segments, frame});
    } else {
        for (const Segment& segment : segments) {
            if (pieces.empty() || pieces.back().segments.back().end - pieces.back().segments.front().begin >= SCAN_PIECE)
                pieces.push_back({});
            pieces.back().segments.push_back(segment);
        }
    }
    std::vector<std::vector<ScannedOrf>> found(2 * pieces.size());
    ParallelFor(found.size(), 1, threads, [&](std::size_t task, std::size_t) {
        const std::size_t strand = task / pieces.size();
        const Piece& piece = pieces[task % pieces.size()];
        found[task] = FindOrfsInSegments(strand == 0 ? genome.watson : genome.crick, strand == 0 ? 'd' : 'c',
                                         piece.segments, minLength, codons, openEnds, piece.frame);
    });
    std::vector<ScannedOrf> onStrand[2];
    for (std::size_t strand = 0; strand < 2; ++strand)
        onStrand[strand] = Joined(std::vector<std::vector<ScannedOrf>>(
            std::make_move_iterator(found.begin() + std::ptrdiff_t(strand * pieces.size())),
            std::make_move_iterator(found.begin() + std::ptrdiff_t((strand + 1) * pieces.size()))));
    OrfScan scan{OrfRecords(onStrand[0], onStrand[1]), onStrand[0].size(), onStrand[1].size()};
    if (!scan.orfs.empty()) QuickSort(scan.orfs, 0, long(scan.orfs.size()) - 1);
    return scan;
}

}  // namespace vaskel::bacterial
