#pragma once
// The whole of the program Vx10 as a function its tests and benchmark call:
// the command line is read before Qt starts (a syntax error ends with
// status 2), "-help" prints the help text and ends with 1, a batch run or
// help without a display runs on Qt's offscreen platform unattended, an
// interactive start without a display ends with "Vx10: no display" and 4,
// and an interactive start that names a project first offers it to a
// running instance (status 0 when that one took it). Then the application
// runs; its exit status is returned.
//
// VEXA_NO_START_SCREEN=1 in the environment leaves the about box out at
// start (tests, benchmarks).

int Vx10Main(int argc, char** argv);
