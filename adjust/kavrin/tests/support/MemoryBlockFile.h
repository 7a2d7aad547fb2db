#pragma once
// A random-access block file in memory for driver tests: records are created
// on first write; reading a record never written gives zeros.

#include "adjust/kavrin/BandBlocks.h"

#include <map>
#include <vector>

namespace kavrin_test {

class MemoryBlockFile final : public kavrin::KavrinBlockFile {
 public:
  bool Read(int record, double* buf, int count) override;
  bool Write(int record, const double* buf, int count) override;

  // The record as stored (empty when never written).
  const std::vector<double>& Record(int record) { return records_[record]; }
  int reads = 0;
  int writes = 0;
  // A transfer of this record fails (0 = none).
  int failOn = 0;

 private:
  std::map<int, std::vector<double>> records_;
};

}  // namespace kavrin_test
