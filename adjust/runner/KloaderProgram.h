#pragma once
// The loader program kloader: runs the bundle adjustment engine once, in
// its own process, on an engine directory.
//
//   kloader [--notify-fd N] [--summary] [--peak-line] [--input-from DIR] ENGINE_DIR
//
// Lines on the notify descriptor (stdout by default), each written at once:
//   MSG_KAVRINDATA1          after each rewrite of "KAVRIN.MSG"
//   MSG_KAVRINERROR <code>   the engine ended with a non-zero code
//   MSG_KSETUPERROR 36       the arguments or the directories are unusable
//   MSG_KPEAKRSS <KiB>       with --peak-line, after the engine's run and before
//                            the lines of its result: kloader's peak resident memory
//   KAVRYNTHREADEND 1|0      always last: success or not
// Exit status: the engine's code; 120 when kloader itself could not work.
// SIGTERM and SIGINT stop the run (code 85). --input-from copies the five
// input files into ENGINE_DIR first (a run deletes them); --summary prints
// the figures of "KAVRIN.ADJ" on stdout after a successful run (with the
// calibrated camera's parameters and their standard deviations), and the
// control points of "KAVRIN.GPS" that have no observation. A damaged input
// line or an impossible size is named on stderr with the engine's code.

// The whole program; the main of tools/kloader calls it.
int KloaderMain(int argc, char** argv);
