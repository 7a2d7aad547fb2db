// VexaCrust: a reconstruction program of the triangulation pipeline (see
// VxCrustSurface.h).
#include <iostream>

#include "programs/crust/VxCrustProgram.h"
#include "programs/crust/surface/VxCrustSurface.h"

int main(int argc, char** argv) { return VxCrustProgramMain(VxCrustArgs(argc, argv), "", std::cout, std::cerr); }
