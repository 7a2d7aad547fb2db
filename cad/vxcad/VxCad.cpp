// VxCad: the CAD program beside the plug-ins, with its window (see
// VxCadWindow.h) or without one (--batch, see VxCadProgram.h).
#include <cstdio>
#include <string>
#include <vector>

#include "cad/vxcad/VxCadProgram.h"
#include "cad/vxcad/VxCadWindow.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (VxCadWantsWindow(args)) return VxCadWindowMain(argc, argv);
  return VxCadMain(args, stdout, stderr);
}
