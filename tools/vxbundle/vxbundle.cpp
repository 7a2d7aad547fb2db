// vxbundle: a bundle adjustment of a project without a user interface (see
// VxBundleProgram.h).
#include <iostream>

#include "programs/vxbundle/VxBundleProgram.h"

int main(int argc, char** argv) { return VxBundleProgramMain(argc, argv, std::cout, std::cerr); }
