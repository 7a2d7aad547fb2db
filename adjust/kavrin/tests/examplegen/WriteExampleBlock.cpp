// Writes the five input files of the engine's sample block into a folder:
//   kavrin_example_block DIR
// The files in examples/kavrin-block come from this program.

#include <cstdio>

#include "adjust/kavrin/tests/support/ExampleBlock.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kavrin_example_block DIR\n");
    return 2;
  }
  if (!kavrin_test::WriteExampleBlock(argv[1])) {
    std::fprintf(stderr, "kavrin_example_block: cannot write the files into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
