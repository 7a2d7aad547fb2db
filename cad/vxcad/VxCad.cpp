// VxCad: the CAD program beside the plug-ins (see VxCadProgram.h).
#include <cstdio>
#include <string>
#include <vector>

#include "cad/vxcad/VxCadProgram.h"

int main(int argc, char** argv)
{
    return VxCadMain(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
