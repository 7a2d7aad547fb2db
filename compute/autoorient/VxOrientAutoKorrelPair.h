#pragma once
// The keypoint matches of one photo pair, one list per keypoint level, and
// their cache file ".korrel" in the folder "korrel" beside photo 1's image.
//
//   VxOrientAutoKorrelPair pair(photo1, photo2);
//   if (!pair.Load(3)) { ...correlate into pair.GetFt(level)...; pair.Save(); }
//
// The cache file is named after both photos and their keypoint counts
// (GetPairName): the lower-cased image base names in ascending order, so
// both orders of two photos find one file. When photo 1's name sorts after
// photo 2's, the pair is "swapped": the file lists photo 2 first, and every
// record's two keypoint indices stand in file order. A new detection that
// changes a level-1 or level-2 count gives a new name.
//
// File layout, little-endian, packed:
//   0  magic 0xCECAEFBE          4  version (3 written; 2 and 3 loaded)
//   8  matches of level 0       12  of level 1
//  16  of level 2 (not in version 1, whose records start at 16)
//  20  records of level 0, then 1, then 2, 25 bytes each:
//      used byte, index in the first-named photo's level, index in the
//      second's (uint32 each), best and second-best descriptor distance
//      (double each).
// Indices are positions in the photo's keypoint vector of the level.
//
// Readers trust no count: a file too short for its counts is broken as a
// whole (Load and CheckValid false, the counts 0). The matches point into
// the photos' feature attributes, which must outlive the lists.

#include "match/features/KeypointN.h"
#include "match/features/VxFeatureCorrelation.h"

#include <cstdint>
#include <string>
#include <vector>

class VxPhoto;

class VxOrientAutoKorrelPairBase {
 public:
  static constexpr int kVersionV1 = 1;
  static constexpr int kVersionV2 = 2;
  static constexpr int kVersionV3 = 3;
  static constexpr int kCurrentVersion = 3;
  static constexpr std::uint32_t kMagic = 0xCECAEFBEu;
  static constexpr int kLevels = 3;

  VxOrientAutoKorrelPairBase(VxPhoto* photo1, VxPhoto* photo2) : m_pPhoto1(photo1), m_pPhoto2(photo2) {}
  VxOrientAutoKorrelPairBase(const VxOrientAutoKorrelPairBase&) = default;
  VxOrientAutoKorrelPairBase& operator=(const VxOrientAutoKorrelPairBase&) = default;

  // The name of the pair's cache file and key of the match data base:
  // "<first>-<second>-<l1><l2><l1'><l2'>.korrel", with the lower-cased
  // (ASCII letters only) base names of the two image files in ascending
  // order and the level-1 and level-2 keypoint counts of the first-named
  // photo, then of the second. swapped (when given) tells whether photo2
  // is the first-named one. Equal base names are ordered by the full
  // paths. Empty when either photo is missing or has no keypoint counts.
  static std::string GetPairName(const VxPhoto* photo1, const VxPhoto* photo2, bool* swapped = nullptr);

  // The cache file: photo 1's image folder, "korrel", the pair name. Makes
  // the folder "korrel" and settles the swapped flag. Empty (and nothing
  // made) when the pair name is empty.
  std::string GetKorrelFilename();

  // The total number of matches in the cache file (the per-level counts
  // and the version stay in the object); 0 for a missing, broken or
  // foreign file. Version 1 counts two levels.
  int GetNbrKp();
  // The total number of used matches in the cache file (the per-level used
  // and match counts and the version stay in the object); 0 as GetNbrKp.
  int GetNbrUsedKp();

  // A text dump of any cache file (the second argument is not used).
  static std::string DbgFileInfo(const std::string& fileName, int unused = 0);

  bool IsSwapped() const { return m_bSwapped; }
  VxPhoto* GetPhoto1() const { return m_pPhoto1; }
  VxPhoto* GetPhoto2() const { return m_pPhoto2; }
  int GetVersion() const { return m_nVersion; }
  int GetLevelCount(int level) const { return ValidLevel(level) ? m_nNbrKp[level] : 0; }
  int GetUsedCount(int level) const { return ValidLevel(level) ? m_nNbrUsedKp[level] : 0; }

  static bool ValidLevel(int level) { return level >= 0 && level < kLevels; }

 protected:
  // Counts the cache file's matches (and with countUsed its used ones)
  // into the object; the total, 0 on any failure.
  int CountFile(bool countUsed);
  // Replaces lists and the used counts by the cache file's matches, with
  // the keypoints of the two feature sets (null: none); lists unchanged on
  // failure.
  template <class Entry, class Features>
  bool LoadInto(Features* features1, Features* features2, std::vector<Entry> (&lists)[kLevels]);

  bool m_bSwapped = false;
  VxPhoto* m_pPhoto1 = nullptr;
  VxPhoto* m_pPhoto2 = nullptr;
  int m_nVersion = 0;
  int m_nNbrKp[kLevels] = {0, 0, 0};
  int m_nNbrUsedKp[kLevels] = {0, 0, 0};
};

class VxOrientAutoKorrelPair : public VxOrientAutoKorrelPairBase {
 public:
  using List = std::vector<KpMatchListEntry>;

  VxOrientAutoKorrelPair(VxPhoto* photo1, VxPhoto* photo2) : VxOrientAutoKorrelPairBase(photo1, photo2) {}
  VxOrientAutoKorrelPair(const VxOrientAutoKorrelPair&) = default;
  VxOrientAutoKorrelPair& operator=(const VxOrientAutoKorrelPair&) = default;
  virtual ~VxOrientAutoKorrelPair();

  bool empty(int level) const { return !ValidLevel(level) || m_Ft[level].empty(); }
  std::size_t size(int level) const { return ValidLevel(level) ? m_Ft[level].size() : 0; }
  // The level's matches (level 0 for a level out of range).
  List& GetFt(int level) { return m_Ft[ValidLevel(level) ? level : 0]; }
  const List& GetFt(int level) const { return m_Ft[ValidLevel(level) ? level : 0]; }

  // Both photos' feature attributes with descriptors up to level (found, or
  // read from the keypoint files). False when either is missing or reading
  // fails.
  bool LoadFeatures(int level);
  // Replaces the three lists by the cache file's matches (features as
  // LoadFeatures; records whose keypoints the photos no longer have are
  // dropped). False, with the lists unchanged, for a missing, broken or
  // foreign file.
  bool Load(int level);
  // Writes the three lists to the cache file, replacing it whole (the
  // keypoint ids of both photos become their positions). A pair without
  // matches writes no file and becomes a non-match of the process-wide
  // match data base. False, with a log line, when the file cannot be
  // written (a previous file stays as it was).
  bool Save();
  // The cache file exists and has the magic, version 2 or 3 and the bytes
  // its counts announce.
  bool CheckValid();

  // Replaces both photos' image measurements by the level's matches: match
  // k becomes measurement k on both photos, at its keypoint's pixel
  // position (x - 0.5, y + 0.5) converted to image coordinates; every used
  // flag of the level is cleared.
  void CreateImoFromFeatures(int level);
  // The same into two other photos (copies of the pair's photos that a
  // computation owns alone); the pair's photos stay untouched.
  void CreateImoFromFeatures(int level, VxPhoto* into1, VxPhoto* into2);
  // Sets the used flag of match k for every measurement k of photo 1 with
  // k below idLimit and below the level's length.
  void SetUsedFlagFromImo(int level, unsigned int idLimit);
  // The same with the measurements of another photo (photo 1's copy).
  void SetUsedFlagFromImo(int level, unsigned int idLimit, const VxPhoto* from);
  void CountUsedUnused(int level, int& used, int& notUsed) const;
  void ClearAllUsedFlags();
  void DbgPrintf() const {}

 private:
  List m_Ft[kLevels];
};

// The same over keypoints without descriptors (reading many pairs without
// every photo's descriptors in memory).
class VxOrientAutoKorrelPair_NoDesc : public VxOrientAutoKorrelPairBase {
 public:
  using List = std::vector<KpMatchListEntry_NoDesc>;

  VxOrientAutoKorrelPair_NoDesc(VxPhoto* photo1, VxPhoto* photo2) : VxOrientAutoKorrelPairBase(photo1, photo2) {}
  VxOrientAutoKorrelPair_NoDesc(const VxOrientAutoKorrelPair_NoDesc&) = default;
  VxOrientAutoKorrelPair_NoDesc& operator=(const VxOrientAutoKorrelPair_NoDesc&) = default;
  virtual ~VxOrientAutoKorrelPair_NoDesc();

  bool empty(int level) const { return !ValidLevel(level) || m_Ft[level].empty(); }
  std::size_t size(int level) const { return ValidLevel(level) ? m_Ft[level].size() : 0; }
  List& GetFt(int level) { return m_Ft[ValidLevel(level) ? level : 0]; }
  const List& GetFt(int level) const { return m_Ft[ValidLevel(level) ? level : 0]; }

  // As VxOrientAutoKorrelPair::Load with the positions-only attributes.
  bool Load(int level);

 private:
  List m_Ft[kLevels];
};
