// vxorient: the automatic orientation of photos without a user interface
// (see VxOrientProgram.h).
#include <iostream>

#include "programs/vxorient/VxOrientProgram.h"

int main(int argc, char** argv) { return VxOrientProgramMain(argc, argv, std::cout, std::cerr); }
