// Writes the five input files of one of the engine's sample blocks:
//   kavrin_example_block DIR                  the sample block
//   kavrin_example_block --calibration DIR    the calibration sample
// The files in examples/kavrin-block and examples/kavrin-calibration come
// from this program.

#include <cstdio>
#include <cstring>

#include "adjust/kavrin/tests/support/ExampleBlock.h"

int main(int argc, char** argv) {
  const bool calibration = argc == 3 && std::strcmp(argv[1], "--calibration") == 0;
  if (argc != 2 && !calibration) {
    std::fprintf(stderr, "usage: kavrin_example_block [--calibration] DIR\n");
    return 2;
  }
  const char* dir = argv[argc - 1];
  const bool written = calibration ? kavrin_test::WriteCalibrationBlock(dir) : kavrin_test::WriteExampleBlock(dir);
  if (!written) {
    std::fprintf(stderr, "kavrin_example_block: cannot write the files into %s\n", dir);
    return 1;
  }
  return 0;
}
