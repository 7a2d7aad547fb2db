/*
 * Keeps each record as a vector in a map and grows it with zeros to the longest transfer asked
 * for, so a shorter write leaves the tail of a longer record unchanged.
 */
#include "adjust/kavrin/tests/support/MemoryBlockFile.h"

#include <algorithm>

namespace kavrin_test {

bool MemoryBlockFile::Read(int record, double* buf, int count) {
  // A refused transfer is not counted.
  if (record == failOn) return false;
  ++reads;
  std::vector<double>& r = records_[record];
  if (r.size() < static_cast<size_t>(count)) r.resize(count, 0.0);
  std::copy(r.begin(), r.begin() + count, buf);
  return true;
}

bool MemoryBlockFile::Write(int record, const double* buf, int count) {
  if (record == failOn) return false;
  ++writes;
  std::vector<double>& r = records_[record];
  if (r.size() < static_cast<size_t>(count)) r.resize(count, 0.0);
  std::copy(buf, buf + count, r.begin());
  return true;
}

}  // namespace kavrin_test
