// One photo pair's full-resolution feature correlation, timed (run by hand).
//
//   VexaMatchPairBench FIRST.autopt SECOND.autopt [--workers N] [--runs R] [--check]
//                      [--forest [--forest-trees N] [--forest-leaf N] [--forest-leaves N]]
//
// Reads the two keypoint files with descriptors of all levels, builds both
// combined trees (the level-0 and level-1 keypoints linked to a
// full-resolution keypoint plus all of level 2) and matches them as the
// automatic orientation's full correlation does (ratio 0.4, matches
// reported on the full-resolution keypoints), with the given worker count
// (the parallel count, VxSetParallelCount; default 1). Prints the tree sizes, the median wall
// clock and processor seconds of building and matching over the runs
// (default 3), the load average, the match count and two checksums of the
// match list: one over the records in list order (equal: same matches in
// the same order) and one over the sorted records (equal: same matches).
// With --check it also searches the four nearest neighbours of every query
// keypoint with the cover tree and with the exhaustive search the
// correlation uses, and compares the neighbour sets (ties included). With
// --forest it also matches with the randomised k-d forest
// (VxKeypointForest.h) over the same runs and prints its build and match
// times and the share of the exhaustive matches it finds (its trees, leaf
// size and leaves visited as given, else the defaults).
// Exit status: 0, 1 when the runs or the two searches disagree or a file
// cannot be read, 2 for a wrong argument.

#include "core/base/VxParallelFor.h"
#include "match/benchmarks/VxBenchClock.h"
#include "match/features/VxFeatureCorrelation.h"
#include "match/features/VxImgFeatures.h"
#include "match/features/VxKeypointNeighbours.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using vxbench::Clock;
using vxbench::CpuSeconds;
using vxbench::PrintLoad;
using vxbench::Seconds;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// FNV-1a over 64-bit words.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  for (int i = 0; i < 8; ++i) {
    hash ^= (word >> (8 * i)) & 0xff;
    hash *= 1099511628211ull;
  }
  return hash;
}

struct Checksums {
  std::size_t matches = 0;
  std::uint64_t ordered = 0;
  std::uint64_t sorted = 0;
  bool operator==(const Checksums& o) const {
    return matches == o.matches && ordered == o.ordered && sorted == o.sorted;
  }
};

// A match as the indices of its keypoints in level 2 and its distances.
Checksums Summarise(const std::vector<KpMatchListEntry>& list, const VxImgFeatures& a, const VxImgFeatures& b) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> records;
  for (const KpMatchListEntry& m : list) {
    const std::uint64_t i = static_cast<std::uint64_t>(m.m_pKp1 - a.GetLevel(2).data());
    const std::uint64_t k = static_cast<std::uint64_t>(m.m_pKp2 - b.GetLevel(2).data());
    records.emplace_back(i << 32 | k,
                         static_cast<std::uint64_t>(m.m_dDist1) << 32 | static_cast<std::uint64_t>(m.m_dDist2));
  }
  Checksums sums;
  sums.matches = records.size();
  sums.ordered = 1469598103934665603ull;
  for (const auto& r : records) sums.ordered = Mix(Mix(sums.ordered, r.first), r.second);
  std::sort(records.begin(), records.end());
  sums.sorted = 1469598103934665603ull;
  for (const auto& r : records) sums.sorted = Mix(Mix(sums.sorted, r.first), r.second);
  return sums;
}

// The four nearest of every query of the smaller tree by the cover tree and
// by VxKeypointNeighbours: the number of queries whose sets differ.
std::size_t CompareSearches(VxKeyPointTreeInterface& a, VxKeyPointTreeInterface& b, int workers, double& treeSeconds) {
  using Set = std::vector<const VxTreeKeypoint*>;
  std::map<const VxTreeKeypoint*, Set> byTree;
  Clock::time_point start = Clock::now();
  if (!a.BuildCoverTree() || !b.BuildCoverTree()) return SIZE_MAX;
  std::printf("cover trees built in %.3f s\n", Seconds(start));
  start = Clock::now();
  a.GetTree().ClearQueryResults();
  if (!a.GetTree().SearchTree(b.GetTree(), 4)) return SIZE_MAX;
  treeSeconds = Seconds(start);
  for (const auto& set : a.GetTree().GetResults())
    for (const auto& list : set) {
      Set neighbours(list.begin() + 1, list.end());
      std::sort(neighbours.begin(), neighbours.end());
      byTree[list[0]] = neighbours;
    }
  a.GetTree().ClearQueryResults();
  const bool fromSecond = b.Size() < a.Size();
  const std::vector<VxTreeKeypoint>& queries = fromSecond ? b.GetRecords() : a.GetRecords();
  VxKeypointNeighbours nearest;
  if (!nearest.Search(queries, fromSecond ? a.GetRecords() : b.GetRecords(), 4, workers)) return SIZE_MAX;
  std::size_t differ = byTree.size() == queries.size() ? 0 : 1;
  for (std::size_t q = 0; q < queries.size(); ++q) {
    Set mine(nearest.Neighbours(q).begin(), nearest.Neighbours(q).end());
    std::sort(mine.begin(), mine.end());
    const auto at = byTree.find(&queries[q]);
    differ += at == byTree.end() || at->second != mine;
  }
  return differ;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  int workers = 1;
  int runs = 3;
  bool check = false;
  bool forest = false;
  VxKeypointForest::Options forestOptions;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--workers" && i + 1 < argc)
      workers = std::atoi(argv[++i]);
    else if (arg == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (arg == "--check")
      check = true;
    else if (arg == "--forest")
      forest = true;
    else if (arg == "--forest-leaf" && i + 1 < argc)
      forestOptions.leafSize = std::atoi(argv[++i]);
    else if (arg == "--forest-leaves" && i + 1 < argc)
      forestOptions.leavesVisited = std::atoi(argv[++i]);
    else if (arg == "--forest-trees" && i + 1 < argc)
      forestOptions.trees = std::atoi(argv[++i]);
    else if (!arg.empty() && arg[0] != '-')
      files.push_back(arg);
    else
      files.clear(), runs = 0;
  }
  if (files.size() != 2 || workers < 1 || runs < 1) {
    std::fprintf(stderr,
                 "usage: VexaMatchPairBench FIRST.autopt SECOND.autopt [--workers N] [--runs R] [--check] "
                 "[--forest [--forest-trees N] [--forest-leaf N] [--forest-leaves N]]\n");
    return 2;
  }
  VxSetParallelCount(workers);
  VxImgFeatures features[2];
  for (int i = 0; i < 2; ++i)
    if (!features[i].Read(files[i], true, VxImgFeatures::kAllLevels)) {
      std::fprintf(stderr, "cannot read %s\n", files[i].c_str());
      return 1;
    }
  PrintLoad("before");
  std::vector<double> build, buildCpu, match, matchCpu, forestBuild, forestMatch, forestMatchCpu;
  Checksums first;
  bool agree = true;
  std::set<std::pair<const KeypointN*, const KeypointN*>> exhaustive;
  std::size_t forestMatches = 0, forestFound = 0;
  for (int run = 0; run < runs; ++run) {
    for (VxImgFeatures& f : features) f.ReleaseTree();
    Clock::time_point start = Clock::now();
    double cpu = CpuSeconds();
    for (VxImgFeatures& f : features)
      if (!f.CreateCombinedTree()) {
        std::fprintf(stderr, "no tree over %s\n", f.GetFilePath().c_str());
        return 1;
      }
    build.push_back(Seconds(start));
    buildCpu.push_back(CpuSeconds() - cpu);
    VxFeatureCorrelation correlation(0.4, true);
    start = Clock::now();
    cpu = CpuSeconds();
    correlation.Match(features[0].GetTree(), features[1].GetTree());
    match.push_back(Seconds(start));
    matchCpu.push_back(CpuSeconds() - cpu);
    const Checksums sums = Summarise(correlation.GetMatchList(), features[0], features[1]);
    if (run == 0)
      first = sums;
    else
      agree = agree && sums == first;
    if (!forest) continue;
    if (run == 0)
      for (const KpMatchListEntry& m : correlation.GetMatchList()) exhaustive.insert({m.m_pKp1, m.m_pKp2});
    VxKeyPointTreeInterface& searched =
        features[1].GetTree().Size() < features[0].GetTree().Size() ? features[0].GetTree() : features[1].GetTree();
    start = Clock::now();
    cpu = CpuSeconds();
    if (!searched.BuildForest(forestOptions)) {
      std::fprintf(stderr, "no forest\n");
      return 1;
    }
    forestBuild.push_back(CpuSeconds() - cpu);
    VxFeatureCorrelation approximate(0.4, true);
    approximate.SetMatcher(VxFeatureCorrelation::Matcher::Forest);
    start = Clock::now();
    cpu = CpuSeconds();
    approximate.Match(features[0].GetTree(), features[1].GetTree());
    forestMatch.push_back(Seconds(start));
    forestMatchCpu.push_back(CpuSeconds() - cpu);
    forestMatches = approximate.GetMatchList().size();
    forestFound = 0;
    for (const KpMatchListEntry& m : approximate.GetMatchList()) forestFound += exhaustive.count({m.m_pKp1, m.m_pKp2});
  }
  PrintLoad("after");
  std::printf("trees %zu and %zu keypoints (levels %zu/%zu/%zu and %zu/%zu/%zu), %d workers, %d runs\n",
              features[0].GetTree().Size(), features[1].GetTree().Size(), features[0].GetLevel(0).size(),
              features[0].GetLevel(1).size(), features[0].GetLevel(2).size(), features[1].GetLevel(0).size(),
              features[1].GetLevel(1).size(), features[1].GetLevel(2).size(), workers, runs);
  std::printf("build  %.3f s (CPU %.3f s)\n", Median(build), Median(buildCpu));
  std::printf("match  %.3f s (CPU %.3f s)\n", Median(match), Median(matchCpu));
  std::printf("matches %zu, ordered %016llx, sorted %016llx%s\n", first.matches,
              static_cast<unsigned long long>(first.ordered), static_cast<unsigned long long>(first.sorted),
              agree ? "" : " (RUNS DISAGREE)");
  if (forest) {
    // The exhaustive search on the AVX2 kernel alone, as a processor without
    // AVX-512 runs it: the peer the forest is meant to beat.
    VxKeyPointTreeInterface& a = features[0].GetTree();
    VxKeyPointTreeInterface& b = features[1].GetTree();
    const bool fromSecond = b.Size() < a.Size();
    VxKeypointNeighbours avx2;
    const double cpu = CpuSeconds();
    avx2.Search(fromSecond ? b.GetRecords() : a.GetRecords(), fromSecond ? a.GetRecords() : b.GetRecords(), 4, workers,
                VxKeypointNeighbours::Kernel::Avx2);
    std::printf("exhaustive search on the AVX2 kernel: CPU %.3f s\n", CpuSeconds() - cpu);
  }
  if (forest)
    std::printf(
        "forest build CPU %.3f s, match %.3f s (CPU %.3f s): %zu matches, %zu of the exhaustive %zu (%.2f %%)\n",
        Median(forestBuild), Median(forestMatch), Median(forestMatchCpu), forestMatches, forestFound, exhaustive.size(),
        exhaustive.empty() ? 0.0 : 100.0 * forestFound / exhaustive.size());
  bool same = true;
  if (check) {
    double treeSeconds = 0.0;
    const std::size_t differ = CompareSearches(features[0].GetTree(), features[1].GetTree(), workers, treeSeconds);
    same = differ == 0;
    std::printf("cover tree search %.3f s; queries whose four nearest differ: %zu\n", treeSeconds, differ);
  }
  return agree && same ? 0 : 1;
}
