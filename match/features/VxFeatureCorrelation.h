#pragma once
// Matching the keypoints of two photos: the keypoints of one set look for
// their two nearest neighbours among the other's (VxKeypointNeighbours, by
// the keypoint trees' distance), and a pair is kept when the nearest is
// clearly nearer than the second (squared distances: best < ratio x
// second).
//
//   VxFeatureCorrelation correlation(0.4, true);     // promote to level 2
//   correlation.Match(featuresA.GetTree(), featuresB.GetTree());
//   for (const KpMatchListEntry& m : correlation.GetMatchList()) ... m.m_pKp1 (A), m.m_pKp2 (B)
//
// The records point into the keypoint sets, which must stay unchanged while
// the list is used. They follow the order of the querying set's keypoints
// in its tree, whatever the worker count (the calling thread's parallel
// count, VxGetParallelCount).

#include "match/features/KeypointN.h"
#include "match/features/VxKeyPointTree.h"

#include <utility>
#include <vector>

// One match of two keypoints.
class KpMatchListEntry {
 public:
  KpMatchListEntry(KeypointN* first, KeypointN* second, int number)
      : m_pKp1(first), m_pKp2(second), m_nNumber(number) {}
  KpMatchListEntry(KeypointN* first, KeypointN* second, double best, double secondBest)
      : m_pKp1(first), m_pKp2(second), m_dDist1(best), m_dDist2(secondBest) {}
  KpMatchListEntry(KeypointN* first, KeypointN* second, double best, double secondBest, bool used)
      : m_pKp1(first), m_pKp2(second), m_dDist1(best), m_dDist2(secondBest), m_bUsed(used) {}

  KeypointN* m_pKp1 = nullptr;  // of the first tree's set
  KeypointN* m_pKp2 = nullptr;  // of the second tree's set
  int m_nNumber = 0;
  double m_dDist1 = 0.0;  // squared descriptor distance to the nearest neighbour
  double m_dDist2 = 0.0;  // and to the second nearest
  bool m_bUsed = false;
};

// The same over keypoints without descriptors.
class KpMatchListEntry_NoDesc {
 public:
  KpMatchListEntry_NoDesc(KeypointN_NoDesc* first, KeypointN_NoDesc* second, int number)
      : m_pKp1(first), m_pKp2(second), m_nNumber(number) {}
  KpMatchListEntry_NoDesc(KeypointN_NoDesc* first, KeypointN_NoDesc* second, double best, double secondBest)
      : m_pKp1(first), m_pKp2(second), m_dDist1(best), m_dDist2(secondBest) {}
  KpMatchListEntry_NoDesc(KeypointN_NoDesc* first, KeypointN_NoDesc* second, double best, double secondBest, bool used)
      : m_pKp1(first), m_pKp2(second), m_dDist1(best), m_dDist2(secondBest), m_bUsed(used) {}

  KeypointN_NoDesc* m_pKp1 = nullptr;
  KeypointN_NoDesc* m_pKp2 = nullptr;
  int m_nNumber = 0;
  double m_dDist1 = 0.0;
  double m_dDist2 = 0.0;
  bool m_bUsed = false;
};

class VxFeatureCorrelation {
 public:
  // How the nearest neighbours are found: every distance computed (the
  // reference), or in the searched tree's randomised k-d forest
  // (VxKeypointForest.h), which finds nearly all of them far faster on
  // large sets.
  enum class Matcher { Exhaustive, Forest };

  // ratio: the largest share of the second squared distance the nearest
  // may have; promotion: matches of linked keypoints are recorded on their
  // full-resolution partners.
  VxFeatureCorrelation(double ratio, bool promotion) : m_dRatio(ratio), m_bPromotion(promotion) {}
  virtual ~VxFeatureCorrelation();

  // With Forest, Match builds the searched tree's forest where it has none,
  // and MatchShared uses it where it was built (BuildForest), else the
  // exhaustive search.
  void SetMatcher(Matcher matcher) { m_eMatcher = matcher; }
  Matcher GetMatcher() const { return m_eMatcher; }

  // Appends the matches of the two built trees: the smaller tree supplies
  // the queries (on equal sizes the first), the larger is searched for
  // their nearest neighbours (all distances computed, on the worker count's
  // threads). Sets the id of every keypoint of both
  // trees to 0. Adds nothing when a tree holds fewer than two keypoints or
  // memory runs out during the search. A pair of keypoints is added once
  // per call (with promotion, with the smallest distances of its copies).
  void Match(VxKeyPointTreeInterface& first, VxKeyPointTreeInterface& second);
  // Match without touching the trees' keypoints: several correlations may
  // then share a tree at once. Whoever shares the trees sets their ids to
  // 0 beforehand (ClearIds) where Match would have done it. threads: the
  // search's worker count (below 1: the calling thread's parallel count).
  void MatchShared(const VxKeyPointTreeInterface& first, const VxKeyPointTreeInterface& second, int threads);
  // Sets the id of every keypoint of the tree to 0.
  static void ClearIds(const VxKeyPointTreeInterface& tree);

  const std::vector<KpMatchListEntry>& GetMatchList() const { return m_MatchList; }
  std::vector<KpMatchListEntry>& GetMatchList() { return m_MatchList; }
  double GetRatio() const { return m_dRatio; }
  bool GetPromotion() const { return m_bPromotion; }

  // The sum of squared element differences (0 when a descriptor is empty).
  static double SquaredDistance(const KeypointN* a, const KeypointN* b);
  // Exercises the tree distance on 12 random descriptors (VxRand).
  static void SelftestFeatureDescriptor();

 private:
  // Of a query's neighbours (squared distance, keypoint; sorted here): the
  // nearest, and the distance of the nearest one that is another feature
  // (promoted to another full-resolution keypoint). False when there is
  // none.
  static bool NearestOfTwoFeatures(std::vector<std::pair<double, KeypointN*>>& neighbours, KeypointN*& best,
                                   double& bestDistance, double& secondDistance);

  std::vector<KpMatchListEntry> m_MatchList;
  double m_dRatio;
  bool m_bPromotion;
  Matcher m_eMatcher = Matcher::Exhaustive;
};
