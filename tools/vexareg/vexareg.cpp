// vexareg: import a registry file into the store, or export a key tree.
#include "platform/registry/VxRegTool.h"

#include <iostream>

int main(int argc, char** argv) { return VxRegToolMain(argc, argv, std::cout, std::cerr); }
