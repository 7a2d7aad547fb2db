/*
 * Turns the light and dark samples around a ring into cells, and the cells into a code with a
 * text. Cleaning changes the samples in place, so it has to come before the reading to have an
 * effect there; the run check compares the cells with the same samples. Both decoders first turn
 * the cyclic word to a fixed start, because the list lookup compares cell by cell. Nothing is kept
 * between calls.
 */
#include "match/targets/rings/VxRingCells.h"

#include "core/base/VxFormatText.h"

#include <algorithm>
#include <cmath>

void VxCleanIsolatedSamples(std::vector<std::uint8_t>& samples) {
  const std::size_t n = samples.size();
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t before = samples[(i + n - 1) % n], after = samples[(i + 1) % n];
    // A change is seen by the next sample: 0 1 0 1 becomes 1 1 0 1 at sample 0, then sample 2
    // turns too and the ring ends all dark.
    if (before == after && samples[i] != before) samples[i] = before;
  }
}

std::vector<std::uint8_t> VxReadRingCells(const std::vector<std::uint8_t>& samples, int cells) {
  std::vector<std::uint8_t> result(static_cast<std::size_t>(std::max(cells, 0)), 0);
  const long long n = static_cast<long long>(samples.size());
  if (n == 0 || cells <= 0) return result;
  auto at = [&](long long i) { return samples[static_cast<std::size_t>(((i % n) + n) % n)]; };
  // The start: past a leading dark run, then to the first dark sample.
  long long pos = 0;
  if (at(0) == 1) {
    // A start inside a dark run would lie at an unknown place in its cells, so that run is passed
    // first. The step limits end both loops on a ring of one value.
    for (long long steps = 0; steps < n && at(pos) == 1; ++steps) ++pos;
    ++pos;
  }
  for (long long steps = 0; steps < n && at(pos) == 0; ++steps) ++pos;
  const double start = static_cast<double>(pos + 1);
  const double length = static_cast<double>(n) / cells;
  for (int i = 0; i < cells; ++i) {
    // With 64 samples and 16 cells the length is 4; a first dark sample at 8 gives start 9 and
    // centre 11, so samples 10, 11 and 12 vote on cell 0.
    const double p = start + length / 2.0 + i * length;
    const int dark =
        at(static_cast<long long>(p - 1.0)) + at(static_cast<long long>(p)) + at(static_cast<long long>(p + 1.0));
    result[static_cast<std::size_t>(i)] = dark >= 2;
  }
  return result;
}

bool VxCellsFollowSampleRuns(const std::vector<std::uint8_t>& samples, const std::vector<std::uint8_t>& cells,
                             double tolerance) {
  const std::size_t n = samples.size(), count = cells.size();
  if (n == 0 || count == 0) return false;
  // Start at the beginning of a run; a ring of one value has no runs to
  // check against.
  std::size_t start = 0;
  while (start < n && samples[start] == samples[n - 1]) ++start;
  if (start == n) return std::all_of(cells.begin(), cells.end(), [&](std::uint8_t c) { return c == samples[0]; });
  const double length = static_cast<double>(n) / static_cast<double>(count);
  std::vector<std::uint8_t> word;
  word.reserve(count);
  for (std::size_t i = 0; i < n;) {
    const std::uint8_t value = samples[(start + i) % n];
    std::size_t run = 0;
    while (i < n && samples[(start + i) % n] == value) {
      ++run;
      ++i;
    }
    const double share = static_cast<double>(run) / length;
    const double whole = std::round(share);
    // At 6 samples a cell, a run of 20 is 3.33 cells and counts as 3 if the tolerance covers the
    // third left over. A run under half a cell rounds to 0 and fails.
    if (whole < 1.0 || std::fabs(share - whole) > tolerance) return false;
    word.insert(word.end(), static_cast<std::size_t>(whole), value);
    if (word.size() > count) return false;
  }
  if (word.size() != count) return false;
  // The word and the cells may start at different places on the ring, so every turn is tried.
  // std::equal relies on the equal sizes checked above.
  for (std::size_t turn = 0; turn < count; ++turn) {
    if (std::equal(word.begin(), word.end(), cells.begin())) return true;
    std::rotate(word.begin(), word.begin() + 1, word.end());
  }
  return false;
}

VxRingVerdict VxDecodeCells16(const VxRingWord16& cells) {
  VxRingVerdict verdict;
  verdict.hasMessage = true;
  auto at = [&](int i) { return cells[static_cast<std::size_t>(i % VX_RING16_CELLS)]; };
  // Every start of the cyclic word lies in the first 16 of the doubled cells.
  for (int j = 0; j < VX_RING16_CELLS; ++j) {
    if (!(at(j) == 0 && at(j + 1) == 1 && at(j + 2) == 1 && at(j + 3) == 0)) continue;
    VxRingWord16 word{};
    for (int i = 0; i < VX_RING16_CELLS; ++i) word[static_cast<std::size_t>(i)] = at(j + i);
    const std::vector<VxRingWord16>& list = VxRingCodeList16();
    const auto found = std::find(list.begin(), list.end(), word);
    // The word at index 0 gives no code. The first trigger alone decides: a ring with two triggers
    // matches from neither, since a list word has just one.
    if (found != list.end() && found != list.begin()) {
      verdict.code = static_cast<int>(found - list.begin());
      verdict.message = VxFormatText("2 Target Id: %d ", verdict.code);
    } else {
      verdict.message = "2 Target Id: 0  No Code found";
    }
    return verdict;
  }
  verdict.message = "2 Target Id: 0  No Trigger found";
  return verdict;
}

int VxLongestDarkRun12(const VxRingWord12& cells) {
  int longest = 0, run = 0;
  // The run carries over into the second pass, which joins cells 11 and 0: dark cells 11, 0 and 1
  // give 3.
  for (int pass = 0; pass < 2; ++pass)
    for (std::uint8_t cell : cells) {
      run = cell ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  return longest;
}

VxRingVerdict VxDecodeCells12(const VxRingWord12& cells) {
  VxRingVerdict verdict;
  const int longest = VxLongestDarkRun12(cells);
  // All light gives 0 and all dark 24, so list words 0 and 1 are never reached by the lookup
  // below.
  if (longest < 3 || longest > 6) {
    verdict.hasMessage = true;
    verdict.message = VxFormatText("Unknown Id: %d%d%d%d %d %d%d%d%d%d%d %d", cells[0], cells[1], cells[2], cells[3],
                                   cells[4], cells[5], cells[6], cells[7], cells[8], cells[9], cells[10], cells[11]);
    return verdict;
  }
  VxRingWord12 word = cells;
  auto beginsWithRun = [&] {
    return std::all_of(word.begin(), word.begin() + longest, [](std::uint8_t c) { return c == 1; });
  };
  for (int turns = 0; turns < VX_RING12_CELLS && !beginsWithRun(); ++turns)
    std::rotate(word.begin(), word.begin() + 1, word.end());
  const std::vector<VxRingWord12>& list = VxRingCodeList12();
  const auto found = std::find(list.begin(), list.end(), word);
  // A plausible run without a list word leaves code 0 and no text, unlike the case above.
  if (found == list.end()) return verdict;
  verdict.code = static_cast<int>(found - list.begin());
  verdict.hasMessage = true;
  verdict.message = VxFormatText("Target Id: %d - %d%d%d %d %d%d%d%d%d%d%d %d", verdict.code, word[0], word[1], word[2],
                                 word[3], word[4], word[5], word[6], word[7], word[8], word[9], word[10], word[11]);
  return verdict;
}
