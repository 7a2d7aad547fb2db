#pragma once
// Dense matching of a photo group: the depth of one reference photo is
// densified by matching it against two partner photos along image rows.
//
//   DensePhotoGroup group;                      // first non-null slot: the reference
//   group.m_Photos[0] = a; group.m_Photos[1] = b; group.m_Photos[2] = c;
//   VexaDensePhoto3 dense(group, objectPoints, 1.0);   // pinhole photos, epipolar lines
//   dense.AddAttributeDepthMap();               // depth maps, edge flags, DAISY fields
//   dense.AddCooToDepthMap(objectPoints);       // tie-point depths become seeds
//   dense.CalibrateDaisyDistWithImo();          // the accepted DAISY distance
//   dense.CalcDepthmap();                       // depths along the rows from the seeds
//   dense.CalcPtCloud(&project);                // the reference's coloured cloud
//
// The three photos are re-imaged as distortion-free pinhole photos (through
// the photo services, VxMatchPhotoServices.h), which the object owns with
// their depth maps. From each seed the depth is carried to the right along
// its row: at every pixel the depths ref, ref + 0.005, ... below ref + 0.115
// (project units) are tried until the DAISY distance to both partners first
// grows; the best depth is taken when its distance does not exceed the
// largest one measured at tie points, and becomes the next reference.
//
// A group whose number of photos is not three, photos without pinhole
// copies, and memory refused for the epipolar lines or the DAISY fields
// (commit limit, VxLargeBuffer.h) leave the object invalid (IsValid false,
// one level-2 log line): every operation then does nothing.
//
// Debug images are written only when SetDebug(true) was called, into the
// diagnostics folder (VxDiagDir.h). Everything runs on the caller's thread
// (with the parallel loops of the steps it calls).

#include "compute/orient/VxFastPinholeEpipolarLine.h"
#include "core/base/VxSortHelper.h"
#include "core/geometry/VxVector2d.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <memory>
#include <vector>

class VxAttributeDepthMap;
class VxPointCloud;
class VxProject;

// Up to four photos (not owned); slot order decides the roles.
class DensePhotoGroup {
 public:
  static constexpr int kSlots = 4;
  VxPhoto* m_Photos[kSlots] = {};
};

// Where an object point lies along the epipolar line of its reference pixel.
struct VexaDenseEpipolarResult {
  int m_X = 0;  // the reference pixel
  int m_Y = 0;
  const VxFastPinholeEpipolarLine* m_Line = nullptr;  // null: none
  double m_Distance = 0.0;                            // along the line from its first end

  // The line's point at the distance; false without a line.
  bool GetXY(double& x, double& y) const;
};

// The spread of DAISY distances measured at tie points.
struct DaisyDistanceStats {
  float min = 3.4028235e38f;
  float max = 1.1754944e-38f;
  float mean = 0.0f;
  float sum = 0.0f;
  int count = 0;

  // min and max follow the value; it is added to sum and counted.
  void Add(float value);
};

class VexaDensePhoto3 {
 public:
  // The depth search: steps, and how far beyond the reference it looks.
  static constexpr double kDepthStep = 0.005;
  static constexpr double kDepthRange = 0.115;
  // The photos a group needs.
  static constexpr int kPhotos = 3;

  // Copies the object points, takes the group's photos, builds the pinhole
  // photos and the epipolar lines.
  VexaDensePhoto3(DensePhotoGroup& group, VxSortHelper<VxPoint>& objectPoints, double scale);
  VexaDensePhoto3(const VexaDensePhoto3&) = delete;
  VexaDensePhoto3& operator=(const VexaDensePhoto3&) = delete;
  // Deletes the pinhole photos with their depth maps and images.
  virtual ~VexaDensePhoto3();

  bool IsValid() const { return m_bValid; }

  // The pinhole photos (replacing earlier ones and their depth maps), their
  // transforms and sizes.
  void CalcPinholePhotos(double scale);
  // The epipolar lines of every reference pixel in both partners and the
  // line directions of the partners' pixels.
  void CalcEipolarLines();
  // A cleared depth map with edge flags and dense descriptors on every
  // pinhole photo (replacing earlier ones).
  void AddAttributeDepthMap();
  // The distances of the tie points measured in each pinhole photo become
  // seeds of its depth map.
  void AddCooToDepthMap(VxSortHelper<VxPoint>& objectPoints);
  // Adds the DAISY distances at tie points seen by all three photos to the
  // statistics (they add up over calls).
  void CalibrateDaisyDistWithImo();
  // Carries the depths of the reference's seeds along their rows.
  void CalcDepthmap();
  // The reference depth map as a coloured cloud of the project; null when
  // there is none.
  VxPointCloud* CalcPtCloud(VxProject* project);
  // Debug images of the pinhole images, the line directions and the lines.
  void DbgSaveEpiPolarAsPGM();

  // Debug images (off by default).
  void SetDebug(bool on) { m_bDebug = on; }
  bool GetDebug() const { return m_bDebug; }

  int GetPinholeCount() const { return static_cast<int>(m_PinholePhotos.size()); }
  VxPhoto* GetGroupPhoto(int k) const { return m_GroupPhotos[static_cast<std::size_t>(k)]; }
  VxPhoto* GetPinholePhoto(int k) const { return m_PinholePhotos[static_cast<std::size_t>(k)].get(); }
  int GetDepthMapCount() const { return static_cast<int>(m_DepthMaps.size()); }
  VxAttributeDepthMap* GetDepthMap(int k) const { return m_DepthMaps[static_cast<std::size_t>(k)]; }
  const DaisyDistanceStats& GetDistStats(int i) const { return m_DistStats[i]; }
  const VxPoint2d& GetSize(int k) const { return m_Size[k]; }

 protected:
  // 0 <= x <= size x and 0 <= y <= size y of pinhole photo k (both bounds
  // inclusive), x and y the point's first two coordinates.
  bool IsInsideImage(const VxPoint& point, int k) const;
  // For partner k (1 or 2): the object point's reference pixel, its
  // epipolar line in partner k and the distance of the point's partner
  // pixel along it; false when either pixel lies outside its photo.
  bool GetEpipolarLineInfo(const VxPoint& objectPoint, int k, VexaDenseEpipolarResult& result) const;

 private:
  class Search;

  void Invalidate(const char* why);
  void DropPinholePhotos();
  bool HasDepthMaps() const { return m_bValid && m_DepthMaps.size() == kPhotos; }
  void SaveDebugMarks() const;

  bool m_bValid = false;
  bool m_bDebug = false;
  VxSortHelper<VxPoint> m_ObjectPoints;
  std::vector<VxPhoto*> m_GroupPhotos;
  std::vector<std::unique_ptr<VxPhoto>> m_PinholePhotos;
  ValArray2DXY<VxFastPinholeEpipolarLine> m_EpipolarLines[2];
  ValArray2DXY<short> m_Slopes[2];
  VxPoint2d m_Size[kPhotos];
  std::vector<VxAttributeDepthMap*> m_DepthMaps;
  std::vector<const ImageMap<VxBgra>*> m_PinholeImages;
  DaisyDistanceStats m_DistStats[3];
  VxBikoTransform m_ObjectToPixel[kPhotos];
  VxBikoTransform m_PixelToImage[kPhotos];
};
