// VexaCrustOrient: a reconstruction program of the triangulation pipeline (see
// VxCrustProgram.h).
#include <iostream>

#include "programs/crust/VxCrustProgram.h"

int main(int argc, char** argv) { return VxCrustOrientProgramMain(VxCrustArgs(argc, argv), "", std::cout, std::cerr); }
