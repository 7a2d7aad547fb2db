#pragma once
// An approximate nearest-neighbour index over keypoint records: a forest
// of randomised k-d trees searched together, best bin first. Each node
// splits its points at the mean of one of the five descriptor elements of
// largest variance (the choice drawn from the forest's fixed seed), so the
// trees differ and their leaves cover each other's misses. A search
// descends every tree, then opens the nearest branches left behind in all
// trees until a fixed number of leaves was visited; each record's distance
// is computed once per query. Far faster than the exhaustive search
// (VxKeypointNeighbours.h) on large sets, at the price of missing a
// neighbour now and then.
//
//   VxKeypointForest forest;
//   forest.Build(searched);                      // once per keypoint set
//   VxKeypointNeighbours nearest;
//   nearest.Search(queries, forest, 2, threads);   // as the exhaustive search
//
// Everything follows from the records and the seed: the same forest and
// the same neighbours on every machine and for every worker count.

#include <cstddef>
#include <cstdint>
#include <vector>

struct VxTreeKeypoint;  // VxKeyPointTree.h

class VxKeypointForest {
 public:
  struct Options {
    int trees = 4;
    int leafSize = 16;        // a node of at most this many records is a leaf
    int leavesVisited = 128;  // per query, over all trees
    std::uint64_t seed = 0x5EEDF0F3u;
  };

  // Indexes the records, which must stay unchanged (and in place) while the
  // forest is used. False, empty, when memory runs out.
  bool Build(const std::vector<VxTreeKeypoint>& records, const Options& options);
  bool Build(const std::vector<VxTreeKeypoint>& records) { return Build(records, Options()); }
  void Clear();
  bool IsBuilt() const { return m_pRecords != nullptr; }
  const std::vector<VxTreeKeypoint>& Records() const { return *m_pRecords; }
  const Options& GetOptions() const { return m_Options; }

  // A query's found neighbour: squared distance and record index.
  struct Found {
    std::int32_t d2;
    std::uint32_t index;
    bool operator<(const Found& o) const { return d2 != o.d2 ? d2 < o.d2 : index < o.index; }
  };
  // Per-worker memory of a search (which records a query has seen).
  class Scratch {
   public:
    friend class VxKeypointForest;

   private:
    std::vector<std::uint32_t> m_Seen;
    std::uint32_t m_Stamp = 0;
  };
  // The k nearest records found for the query, ascending by distance, then
  // by record index (fewer when the forest holds fewer records).
  void Nearest(const VxTreeKeypoint& query, int k, Scratch& scratch, std::vector<Found>& out) const;

  // The squared distance of two records (VxTreeKeypointDistance squared).
  static std::int32_t SquaredDistance(const VxTreeKeypoint& a, const VxTreeKeypoint& b);

 private:
  struct Node {
    std::int32_t dim = -1;  // -1: a leaf over m_Order[tree][begin, end)
    float split = 0.0f;
    std::uint32_t first = 0;  // inner node: the child below the split (the other follows in `second`)
    std::uint32_t second = 0;
    std::uint32_t begin = 0, end = 0;
  };
  struct Tree {
    std::vector<Node> nodes;           // the root first
    std::vector<std::uint32_t> order;  // record indices, leaves' ranges
    // The records' descriptors in the same order: a leaf is read from one
    // contiguous block.
    std::vector<std::uint8_t> descriptors;
  };

  void BuildTree(Tree& tree, std::uint64_t seed) const;

  const std::vector<VxTreeKeypoint>* m_pRecords = nullptr;
  Options m_Options;
  std::vector<Tree> m_Trees;
  // Records without descriptor: at distance 0 from every query, offered to
  // each as the exhaustive search does.
  std::vector<std::uint32_t> m_Bare;
};
