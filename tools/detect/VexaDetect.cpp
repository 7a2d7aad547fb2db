// VexaDetect: feature points of the grey image in an exchange file, written
// back to the same path as a keypoint file (see VxDetectProgram.h).
#include "programs/detect/VxDetectProgram.h"

#include <iostream>

int main(int argc, char** argv) { return VxDetectProgramMain(argc, argv, std::cerr); }
