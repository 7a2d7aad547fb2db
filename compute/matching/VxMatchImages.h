#pragma once
// Colour adjustment between the photos of a project: photos that show the
// same spots (common pixels) are compared on their big thumbnails, and every
// photo that a chain of comparisons reaches gets the photo attribute
// "imgAdj" (VxAttributeImageAdjust.h) that gives it the look of one
// reference photo, the best-connected one.
//
//   VxMatchImages match(&project, true);        // common pixels of the image measurements
//   match.AddCommonImgPixel(ids, pixels, 20);   // more, e.g. orthophoto seams
//   match.CalcImageTransforms();                // "imgAdj" on the photos reached
//
// Common pixels are photo pixels with y counted up from the lower edge; a
// pair of photos keeps at most 4550 of them. A run removes every earlier
// "imgAdj" of the project first, and the big thumbnails of all its photos at
// the end: the run modifies the thumbnails (each adjusted photo's thumbnail
// takes its adjustment, so that adjustments chain towards the reference).
// Thumbnails come from the photo services (VxMatchPhotoServices.h); without
// them no pair is compared. Everything runs on the calling thread; nothing
// else may use the project's photos meanwhile.

#include "compute/matching/VxImgColorAdjust.h"
#include "core/base/VxIdTable.h"
#include "core/base/VxSortHelper.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxIntPt2d.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class VexaOrthoDepthMap;
class VxAttributeImageAdjust;
class VxPointList;
class VxProject;

// The common pixels of one pair of photos (first pixel: the photo with the
// smaller id).
struct VxImgMatchInfo {
  static constexpr std::size_t kMaxPairs = 4550;
  std::vector<VxIntPt2dPair> m_Pairs;
};

class VxMatchImages {
 public:
  // Keeps the project, indexes its photos and, with fromImos, collects the
  // common pixels of its image measurements.
  VxMatchImages(VxProject* project, bool fromImos);
  VxMatchImages(const VxMatchImages&) = default;
  VxMatchImages& operator=(const VxMatchImages&) = default;
  ~VxMatchImages() = default;

  // Adds a common pixel of the two photos. The ids are sorted in place and
  // the pixels swapped with them. False only when border is not 0 and a
  // coordinate lies below it; a pixel beyond the cap is dropped with true.
  bool AddCommonImgPixel(VxIdPair& ids, VxIntPt2dPair& pixels, int border);
  // The common pixels of an orthophoto's seams: for every cell but those of
  // the last column and row, its right and then its lower neighbour, when
  // both have a photo, the photos differ and the two cells lie on one
  // surface (VxOrthoSeamJoinsSurface; border 20).
  void AddOrthoSeams(const VexaOrthoDepthMap& map);
  // The whole run (see above); returns 1.
  int CalcImageTransforms();

  // Debugging: count random pairs of equal positions over the first photo's
  // digitised region for a pair not yet in the table (false when it is, or
  // when the first id names no photo).
  bool DbgAddRandomCommonPixel(VxIdPair& ids, int count);
  // Replaces every photo's image measurements by one per common pixel
  // (flag 0x200; id 1000 x the other photo's id + its number in the pair).
  void DbgCreatePseudoImo();
  // The big thumbnails of the photos as "Thumb<id>.ppm" in the diagnostics
  // folder.
  void DbgSaveUsedThumbnails();

  const std::map<VxIdPair, VxImgMatchInfo>& GetTable() const { return m_Table; }
  // The ids of photos found to look alike already (scratch of a run).
  const std::set<unsigned int>& GetMatchedPhotoIds(unsigned int photoId) { return m_MatchedPhotoIds[photoId]; }

 protected:
  void Add(const VxPoint* a, const VxPoint* b);
  void AddFromPixelList(VxPointList* list);
  void AddFromImos();
  void CalcOriginalImageMatch();
  bool ConsolidateMatchingImages();
  void CreateAdjustAttributes();
  // For every photo id of the photo's matched set: the entry form on their
  // entry when it holds more than minPairs pairs; the number of such calls.
  // 0 when the photo has no "imgAdj".
  int CreateAdjustAttribute(VxPhoto* photo, int minPairs);
  // The adjustment of the entry's photo without "imgAdj" to the one with;
  // the new attribute, the first photo's when both have one, else null.
  VxAttributeImageAdjust* CreateAdjustAttribute(const std::pair<const VxIdPair, VxImgMatchInfo>& entry);
  VxPhoto* FindBestConnectedPhoto(bool onlyAdjusted);

 private:
  VxPhoto* FindPhoto(unsigned int id) const { return m_PhotoIndex.Find(id); }
  VxPhotoList* Photos() const;

  VxProject* m_pProject;
  std::map<VxIdPair, VxImgMatchInfo> m_Table;
  VxSortHelper<VxPhoto> m_PhotoIndex;
  std::map<unsigned int, std::set<unsigned int>> m_MatchedPhotoIds;
};

// Whether two neighbouring cells of the map lie on one surface, so that
// their photos show the same spot: cells of one face always; otherwise,
// when the map has a seam depth tolerance, cells whose depths differ by no
// more than it (a pillar's edge against the wall behind it does not join);
// cells of two faces of a map without tolerance never; a map with neither
// face index nor tolerance joins every pair.
bool VxOrthoSeamJoinsSurface(const VexaOrthoDepthMap& map, int i1, int j1, int i2, int j2);

// Adjustments from the image measurements and the seams of an orthophoto
// depth map (AddOrthoSeams); returns CalcImageTransforms' result.
int ComputeColorAdjustAttributes(VxProject* project, const VexaOrthoDepthMap& map);

// The folder "Vxsp" beside the project file (relative to the current folder
// for a file name without folder), created when missing (an existing folder
// is fine); empty for an empty project file name.
std::wstring GetVxspFolder(const VxProject& project);
