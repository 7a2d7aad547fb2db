#pragma once
// The groups of a drawing exchange file as the writer puts them out: a code
// line (right-aligned in three places, as the format's own files have it)
// and a value line. Texts have their control characters written as "^J"
// and the like, reals the shortest form that reads back to the same double;
// kept values go out as they were read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cadhost/arx/acge.h"
#include "cadhost/db/KeptFileParts.h"

namespace cadhost::dxf {

class GroupOut {
 public:
  void text(int code, std::string_view value);
  void integer(int code, long long value);
  void real(int code, double value);
  // Three groups: code, code + 10, code + 20.
  void point(int code, const AcGePoint3d& p);
  void handle(int code, std::uint64_t value);
  // A kept value, written as it was read.
  void raw(int code, std::string_view value);
  void raw(const KeptGroups& groups);
  // Hexadecimal, at most 127 bytes a line, as other readers expect.
  void binary(int code, const unsigned char* bytes, std::size_t size);
  std::string& str() noexcept { return mOut; }

 private:
  void codeLine(int code);
  std::string mOut;
};

}  // namespace cadhost::dxf
