#pragma once
// The model of photo pairs: from the candidate pairs of the automatic
// orientation, the largest group of pairs connected through shared photos,
// its pairs in chain order (every pair after the first shares a photo with
// an earlier one), and its photos.
//
//   VxAutoRelorModel model(project.GetAutoOrientRelorPair());
//   for (int i = 0; i < model.m_ModelChain.Size(); ++i) ...

#include "compute/autoorient/VxIdPairList.h"
#include "core/base/TVxArray.h"
#include "core/base/VxIdTable.h"

#include <cstdint>

class VxAutoRelorModel {
 public:
  VxAutoRelorModel() = default;
  explicit VxAutoRelorModel(const VxIdPairTable& pairs) { Calc(pairs); }
  VxAutoRelorModel(const VxAutoRelorModel&) = default;
  VxAutoRelorModel& operator=(const VxAutoRelorModel&) = default;
  virtual ~VxAutoRelorModel();

  // Fills every table and count from the candidate pairs.
  void Calc(const VxIdPairTable& pairs);

  // Pairs of the largest connected group, in the order the grouping
  // collected them (the first group on ties).
  VxIdPairTable m_MaxRelorPairs;
  // The same pairs in chain order.
  VxIdPairTable m_ModelChain;
  // The group's photos, ascending.
  VxIdTable m_ModelPhotos;
  // The pair with the most common measurements among the pairs whose
  // relative orientation succeeded (set by the model orientation).
  VxIdPair m_BestPair;
  // Failed pair indices of the target-based variant.
  TVxArray<unsigned int> m_Ids;
  std::uint64_t m_NbrInputPhotos = 0;
  std::uint64_t m_NbrModelPhotos = 0;

 protected:
  void FindMaxRelor(const VxIdPairTable& pairs);
  void FindModels();
  // The distinct ids of both sides of the pairs, ascending (an empty table
  // leaves ids untouched).
  static void GetPhotos(VxIdTable& ids, const VxIdPairTable& pairs);
  static void CreateList(VxIdPairList& list, const VxIdPairTable& pairs);
  static void DeleteList(VxIdPairList& list) { list.Destroy(); }
  void DbgPrintf() const {}
};
