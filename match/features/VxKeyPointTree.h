#pragma once
// The nearest-neighbour index over the descriptors of keypoints: compact
// records of the keypoints of lists, which the feature correlation
// searches exhaustively (VxKeypointNeighbours.h, VxFeatureCorrelation.h),
// and a cover tree (VxCoverTree.h) over them, built with them or on demand.
//
// The distance of two keypoints is the Euclidean distance of their
// descriptors (the square root of the sum of squared element differences;
// the tree needs the triangle inequality, which the plain sum breaks). A
// keypoint without descriptor is at distance 0 from every keypoint.
// Descriptor elements lie within 0..255 (what detection and the keypoint
// file give): the tree keeps a compact copy of each descriptor, one byte per
// element, beside a pointer to its keypoint, so that a search reads one
// small record per candidate.

#include "match/features/KeypointN.h"
#include "match/features/VxCoverTree.h"
#include "match/features/VxKeypointForest.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// The descriptor distance of two keypoints. Once the partial sum shows that
// the distance exceeds bound it returns +infinity.
double VxKeypointDistance(const KeypointN* a, const KeypointN* b, double bound);

// A keypoint as the tree holds it.
struct alignas(16) VxTreeKeypoint {
  std::uint8_t descriptor[128] = {};  // elements outside 0..255 clamped
  KeypointN* keypoint = nullptr;
  bool hasDescriptor = false;
  // The copy is the keypoint's descriptor itself (128 elements, none
  // clamped): distances of two such records are those of their keypoints.
  bool exact = false;
};

// VxKeypointDistance on the compact records; it always computes the whole
// distance (the bound is not used).
double VxTreeKeypointDistance(const VxTreeKeypoint* a, const VxTreeKeypoint* b, double bound);

template <>
struct CoverTreeMetric<const VxTreeKeypoint*> {
  static double Distance(const VxTreeKeypoint* const& a, const VxTreeKeypoint* const& b, double bound) {
    return VxTreeKeypointDistance(a, b, bound);
  }
};

using VxKeypointCoverTree = covertree_container<const VxTreeKeypoint*>;

class VxKeyPointTreeInterface {
 public:
  enum eIndex {
    WithCoverTree,  // the records and the cover tree over them
    RecordsOnly,    // the records (all the feature correlation searches); the tree on demand
  };

  explicit VxKeyPointTreeInterface(eIndex index = WithCoverTree) : m_eIndex(index) {}
  // A copy starts empty: its owner builds it again over its own keypoints.
  VxKeyPointTreeInterface(const VxKeyPointTreeInterface& other) : m_eIndex(other.m_eIndex) {}
  VxKeyPointTreeInterface& operator=(const VxKeyPointTreeInterface& other);
  virtual ~VxKeyPointTreeInterface();

  // The tree over every keypoint of the list, whose ids become 0. False for
  // an empty list (and when memory runs out). The previous tree is released
  // in every case.
  bool CreateTree(std::vector<KeypointN>& list);
  // The tree over the keypoints of list0 (and list1) that are linked to a
  // full-resolution keypoint, then all of list2; ids stay. False when there
  // are none.
  bool CreateTree(std::vector<KeypointN>& list0, std::vector<KeypointN>& list2);
  bool CreateTree(std::vector<KeypointN>& list0, std::vector<KeypointN>& list1, std::vector<KeypointN>& list2);
  // Frees the tree, its points and the search results.
  void Release();
  // Whether the keypoints are indexed (records built).
  bool IsBuilt() const { return !m_Records.empty(); }
  // Builds the cover tree over the records where it was left out
  // (RecordsOnly). True when the tree exists afterwards; false when memory
  // runs out. A worker that cannot be started throws std::system_error.
  bool BuildCoverTree();
  // Builds the randomised k-d forest over the records (VxKeypointForest.h)
  // where there is none yet. False without records or memory.
  bool BuildForest(const VxKeypointForest::Options& options = VxKeypointForest::Options());
  // The forest, null until built.
  const VxKeypointForest* GetForest() const { return m_pForest.get(); }

  // The number of keypoints indexed.
  std::size_t Size() const { return m_Tree.Size(); }
  // The keypoints indexed, in the order they were added.
  std::vector<KeypointN*> GetKeypoints() const;
  // Their compact records, in the same order (empty until built).
  const std::vector<VxTreeKeypoint>& GetRecords() const { return m_Records; }
  VxKeypointCoverTree& GetTree() { return m_Tree; }
  const VxKeypointCoverTree& GetTree() const { return m_Tree; }

 private:
  struct Source {
    std::vector<KeypointN>* list;
    bool linkedOnly;  // only keypoints linked to a full-resolution one
  };
  bool Build(std::initializer_list<Source> sources);

  eIndex m_eIndex;
  std::vector<VxTreeKeypoint> m_Records;
  VxKeypointCoverTree m_Tree;
  std::unique_ptr<VxKeypointForest> m_pForest;
};
