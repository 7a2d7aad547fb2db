// libFuzzer entry for the metadata reader (runs outside the test suite):
//   cmake -DVEXA_BUILD_FUZZERS=ON -DCMAKE_CXX_COMPILER=clang++ ...; VexaExifFuzzer corpus/

#include "imaging/exif/Cexif.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ExifInfo info = Cexif::ReadBytes(data, size);
  (void)info;
  return 0;
}
