#pragma once
// The feature points of one photo in three levels (eKpLevel): created from
// the image by three detections, linked from the two reduced levels to the
// full-resolution level, written to and read from the keypoint file
// (".autopt", VxKeypointFile.h).
//
//   VxImgFeatures features;
//   features.Create(view, enhance, deepMemorySearch);   // or Read(path, true, 3)
//   features.Write(path);
//
// Create and Read append to the levels. Links (KeypointN::m_PowerPoint)
// point into level 2 of the same set; they are made at the end of Create,
// Read and DbgFileInfo and stay valid while level 2 is not changed. The
// keypoint tree is built on demand over pointers into the levels; changing
// the levels (Create, Read, Check, DbgFileInfo) releases it. A copied set
// has no links and no tree. One thread uses a set at a time; different sets
// may be used in parallel.

#include "match/features/KeypointN.h"
#include "match/features/VxDetectFeaturePoints.h"
#include "match/features/VxKeyPointTree.h"
#include "match/maps/VxBgraView.h"

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

// Thrown by the readers when memory runs out while a level is read.
class VxImageFeaturesMemoryLowException : public std::exception {
 public:
  enum eCause {
    PositionsOnly = 0,    // only positions were being read
    WithDescriptors = 1,  // descriptors were being read
  };
  explicit VxImageFeaturesMemoryLowException(eCause cause) : m_eCause(cause) {}
  VxImageFeaturesMemoryLowException(const VxImageFeaturesMemoryLowException&) = default;
  VxImageFeaturesMemoryLowException& operator=(const VxImageFeaturesMemoryLowException&) = default;

  const char* what() const noexcept override { return "keypoint file: out of memory"; }

  eCause m_eCause;
};

class VxImgFeatures {
 public:
  // Read with maxLevel kAllLevels reads the descriptors of every level.
  static constexpr int kAllLevels = 3;

  VxImgFeatures() = default;
  // Copies the levels (without links) and the path; the copy has no tree.
  VxImgFeatures(const VxImgFeatures& other);
  VxImgFeatures& operator=(const VxImgFeatures& other);
  virtual ~VxImgFeatures();

  // Detects level 2 (full size, on a thread of its own, the large memory
  // budget with deepMemorySearch) while levels 0 (at most 900 pixels) and 1
  // (at most 1280 pixels) are detected here, then links levels 0 and 1 to
  // level 2. False when a stop was asked for (nothing detected) or level 2
  // came out empty; GetCreateStatus tells why level 2 is empty.
  bool Create(const VxBgraView& image, bool enhance, bool deepMemorySearch);
  VxDetectStatus GetCreateStatus() const { return m_CreateStatus; }
  const std::string& GetCreateStatusText() const { return m_CreateStatusText; }

  // Writes the keypoint file (replacing the file only when all of it was
  // written). False when it cannot be written or a descriptor is neither
  // empty nor of 128 elements.
  bool Write(const std::string& path) const;

  // Appends the records of the file to the levels: descriptors only with
  // withDescriptors and only for the levels up to maxLevel. False for a file
  // that cannot be opened, an empty file, a wrong header, a count that is
  // negative or not below its limit, a count the rest of the file cannot
  // hold, and a record that is wrong or cut off (that level ends there; the
  // records before it stay). Throws VxImageFeaturesMemoryLowException when
  // memory runs out. Links are made whenever the file was opened and is not
  // empty.
  bool Read(const std::string& path, bool withDescriptors, int maxLevel);

  // Reads header and counts only and sizes the levels to the counts with
  // blank keypoints. False for a file that cannot be opened, a wrong header
  // or a count out of its limits.
  bool Check(const std::string& path);
  // The three counts of a file, without limits, into counts (emptied
  // first). False when the file cannot be opened or the header differs.
  static bool Check(const std::string& path, std::vector<int>& counts);

  // A report of a keypoint file (versions 8, 9 and 10); reads the records
  // into the levels without descriptors and links them.
  std::string DbgFileInfo(const std::string& path);

  // Links each keypoint of level from to the nearest keypoint of level to
  // within 1 pixel in x, when its squared distance is below 1 (the first in
  // x order on ties); renumbers the ids of level to by their index. Returns
  // the number of links made; 0 when either level is empty.
  int FindAndLinkPowerPoints(int from, int to);

  void ClearKpIds(int level);
  void RenameKpId(int level, int oldId, int newId);
  // The keypoint, or null when the index is not below the level's size.
  KeypointN* GetKp(int level, std::size_t index);

  std::vector<KeypointN>& GetLevel(int level) { return m_Levels[level]; }
  const std::vector<KeypointN>& GetLevel(int level) const { return m_Levels[level]; }
  // The path of the last file read.
  const std::string& GetFilePath() const { return m_FilePath; }

  // The tree over one level (ids of that level become 0), or over the
  // linked keypoints of levels 0 and 1 and all of level 2. False when there
  // is nothing to index or memory runs out.
  bool CreateSingleTree(int level);
  bool CreateCombinedTree();
  void ReleaseTree();
  // The tree holds more than one keypoint.
  bool IsValidTree() const;
  VxKeyPointTreeInterface& GetTree() { return m_Tree; }

  std::vector<KeypointN> m_Levels[3];
  // The correlation searches the records alone.
  VxKeyPointTreeInterface m_Tree{VxKeyPointTreeInterface::RecordsOnly};

 private:
  void LinkReducedLevels();
  void ClearLinks();

  std::string m_FilePath;
  VxDetectStatus m_CreateStatus = VxDetectStatus::Ok;
  std::string m_CreateStatusText;
};

// The same keypoints without descriptors; only read from the file.
class VxImgFeatures_NoDesc {
 public:
  VxImgFeatures_NoDesc() = default;
  virtual ~VxImgFeatures_NoDesc();

  // As VxImgFeatures::Read for the positions of all three levels (level is
  // not used); every record's fourth colour byte is 1; no links.
  bool Read(const std::string& path, int level);

  void ClearKpIds(int level);
  void RenameKpId(int level, int oldId, int newId);
  KeypointN_NoDesc* GetKp(int level, std::size_t index);

  std::vector<KeypointN_NoDesc>& GetLevel(int level) { return m_Levels[level]; }
  const std::vector<KeypointN_NoDesc>& GetLevel(int level) const { return m_Levels[level]; }
  const std::string& GetFilePath() const { return m_FilePath; }

  std::vector<KeypointN_NoDesc> m_Levels[3];

 private:
  std::string m_FilePath;
};
