#pragma once
// Descriptors of the scratch-file layer (ScratchFiles.h), apart so that the
// run's state can hold them.

#include <cstdint>

namespace kavrin {

// Random access: unit, largest record number, largest number of doubles per
// record. The file is opened by the first write, without a file name
// ("FOR015"), with records of 8 × length limit bytes.
struct RndDescriptor {
  std::int32_t unit = 0;
  std::int32_t recordLimit = 0;
  std::int32_t lengthLimit = 0;
};

// Sequential working file. The input and output codes are unit numbers;
// 256 is added to the home unit (the first unit of SEQINI) and travels with
// it; a negative code marks a disabled side. The record length is 0 after
// SEQFIN.
struct SeqDescriptor {
  std::int32_t inputCode = 0;
  std::int32_t outputCode = 0;
  std::int32_t recordLength = 0;
};

}  // namespace kavrin
