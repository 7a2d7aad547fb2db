// kloader: runs the bundle adjustment engine once, in its own process, on an
// engine directory (see adjust/runner/KloaderProgram.h).
#include "adjust/runner/KloaderProgram.h"

int main(int argc, char** argv) { return KloaderMain(argc, argv); }
