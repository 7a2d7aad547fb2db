#pragma once
// The program vexareg: import and export of registry files.
//   vexareg import FILE        merge FILE into the store
//   vexareg export KEY FILE    write KEY and everything below it to FILE
// Returns the exit status: 0 done, 1 failed, 2 wrong arguments.

#include <ostream>

int VxRegToolMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
