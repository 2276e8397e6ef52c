// The exit statuses of both programs, in one place: the drivers map what their
// stages return to these, and no stage returns one. Constants only.
#pragma once

namespace vaskel::inline io {

// A complete run.
inline constexpr int EXIT_OK = 0;
// An error in the command line, the input or a stage (the exit call's -1 as
// the shell sees it); for vaskel_v also a genome without genes.
inline constexpr int EXIT_ERROR = 255;
// Memory runs out, or (vaskel) a model cannot be trained.
inline constexpr int EXIT_FATAL = 1;

}  // namespace vaskel::io
