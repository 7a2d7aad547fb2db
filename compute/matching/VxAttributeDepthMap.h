#pragma once
// The photo attribute "DEPTHMAP": for every pixel of a photo the distance
// from its projection centre to the object surface along the pixel's ray
// (project units; 0 = no depth), with flag bits per pixel, the photo's dense
// descriptors (corners and the DAISY field) and the tie-point seeds. It is
// filled from meshes, from a plane, as a sphere, from tie points and by the
// dense matching of a photo group (VexaDensePhoto3.h), and turns itself into
// a point cloud.
//
//   VxAttributeDepthMap* map = VxAttributeDepthMap::FindOrCreate(photo);
//   map->CreateClearDepthImage(true);       // maps of the photo's size
//   map->Compute(&project.GetMeshContainer());
//   map->ComputeDepthFlagEdgePixel();
//   map->CreateColouredCloud(&project.GetPointCloudContainer());
//
// Maps: width x height cells with width = int(ur.x - base.x) and height =
// int(ur.y - base.y) of the photo's digitised region; row 0 is the top row
// of the photo's image, cell (x, y) is index x + y width. All four maps are
// registered (ImageMapRegistry.h). The attribute's pixel transforms (set
// when it joins a photo) take pixel (x, y) to the image coordinates of the
// digitizer point (x, Height - y), Height = the region's height + 1.
//
// The photo's image comes from the registered photo services
// (VxMatchPhotoServices.h); an image loaded for one call is released again
// at its end. The attribute is used by one thread at a time; its parallel
// loops use the calling thread's parallel count (VxParallelFor.h) and give
// the same maps for every thread count.

#include "core/base/VxAttribute.h"
#include "core/model/VxPhoto.h"
#include "match/dense/VexaDenseDescriptors.h"
#include "match/maps/ValArray2D.h"

#include <cstdint>
#include <vector>

class VxMeshContainer;
class VxPlane;
class VxPointCloud;
class VxPointCloudContainer;

class VxAttributeDepthMap : public VxAttribute {
 public:
  static constexpr const char* kName = "DEPTHMAP";

  // Flag bits of m_Flags; the other bits stay 0.
  static constexpr unsigned char DepthFlagSeed = 0x04;      // depth of a tie point; in m_SeedPixels
  static constexpr unsigned char DepthFlagMeasured = 0x08;  // set at an image measurement
  static constexpr unsigned char DepthFlagValid = 0x20;     // a usable depth
  static constexpr unsigned char DepthFlagEdge = 0x80;      // on an edge of the photo's image
  // The pixels a coloured cloud takes when the flag map has cells.
  static constexpr unsigned char kCloudFlagMask = DepthFlagSeed | DepthFlagMeasured | DepthFlagValid;
  // Grey level above which an edge-image pixel is an edge pixel.
  static constexpr int kEdgeThreshold = 111;

  VxAttributeDepthMap();
  // A deep copy: maps (registered), descriptors (sharing the DAISY field,
  // which is immutable), transforms and seeds; the copy has no photo.
  VxAttributeDepthMap(const VxAttributeDepthMap& other);
  VxAttributeDepthMap& operator=(const VxAttributeDepthMap&) = delete;
  ~VxAttributeDepthMap() override;

  // The photo's attribute of this name and kind, or null (also for null).
  static VxAttributeDepthMap* Find(const VxPhoto* photo);
  // Removes and deletes the photo's depth map; nothing for null.
  static void Delete(const VxPhoto* photo);
  // Replaces the photo's depth map (any attribute of the name) by a new,
  // empty one and returns it; nothing is read. Null for a null photo.
  static VxAttributeDepthMap* Load(const VxPhoto* photo);
  // Find, else Load.
  static VxAttributeDepthMap* FindOrLoad(const VxPhoto* photo);
  // FindOrLoad (null only for a null photo).
  static VxAttributeDepthMap* FindOrCreate(const VxPhoto* photo);

  // Sets the pixel transforms for the photo the attribute joined; 1.
  int OnAdd() override;

  // Sizes the maps to the photo and clears them; with withIndex the index
  // map too, otherwise it is emptied. The seeds stay. False (maps empty,
  // level-2 log line) without a photo or when the memory is refused.
  bool CreateClearDepthImage(bool withIndex);
  // Depths from the meshes' triangles in view (a z-buffer over the pixels
  // of the index map; nothing without index map). Leaves the photo's own
  // transform at pixel-to-corrected-image with the row flip.
  void Compute(VxMeshContainer* meshes);
  // Depths from the plane along every pixel's ray; 0 where the ray does not
  // meet it (runs parallel to it).
  void Compute(const VxPlane* plane);
  // Every pixel gets radius.
  void ComputeSphere(float radius);
  // Sets DepthFlagEdge on the pixels of the photo's image whose enhanced
  // edge grey value (VxEdgeImage.h) exceeds kEdgeThreshold; the last column
  // and row of the image are not examined. False (nothing changed, level-2
  // log line) when the photo has no image.
  bool ComputeDepthFlagEdgePixel();
  // Corners and the DAISY field (no regions) of the photo's image into the
  // descriptors. False when the photo has no image (level-2 log line) or
  // the DAISY field could not be made.
  bool ComputeDenseDescriptors();
  // The depth of an image measurement at its pixel (image to pixel,
  // truncated): flags | measured | valid are set, and with DepthFlagSeed
  // the pixel becomes a seed. A pixel outside the maps is passed over.
  void SetDepthImo(const VxPoint* imo, double depth, unsigned char flags);

  // A cloud "Cloud <photo name>" in the container of the pixels with a
  // non-zero depth (and, when the flag map has cells, a flag of
  // kCloudFlagMask), coloured from the photo's image; null when the image
  // cannot be had or the cloud cannot be made.
  VxPointCloud* CreateColouredCloud(VxPointCloudContainer* container);
  // A cloud "CreatePointsFromDepthMap" of every pixel (column by column),
  // red scaled from the depth between the map's minimum and maximum, green
  // and blue 128. Null when the cloud cannot be made.
  VxPointCloud* CreateFalseColorCloud(VxPointCloudContainer* container);

  // Bytes held by the four maps and the seeds.
  std::uint64_t GetMemSize() const;
  // A grey image of 127 where flags & mask, else 0 (topDown); false when
  // the file cannot be written.
  bool DbgSaveFlagsAsPGM(unsigned char mask, const char* path) const;

  // The photo that holds the attribute, or null.
  VxPhoto* GetPhoto() const { return GetParent() ? VxPhoto::cast(GetParent()) : nullptr; }
  int GetWidth() const { return m_Depth.GetWidth(); }
  int GetHeight() const { return m_Depth.GetHeight(); }
  ImageMap<float>& GetDepth() { return m_Depth; }
  const ImageMap<float>& GetDepth() const { return m_Depth; }
  const ImageMap<float>& GetDepth2() const { return m_Depth2; }
  ImageMap<unsigned char>& GetFlags() { return m_Flags; }
  const ImageMap<unsigned char>& GetFlags() const { return m_Flags; }
  const ImageMap<int>& GetIndex() const { return m_Index; }
  VexaDenseDescriptors& GetDescriptors() { return m_Descriptors; }
  const VexaDenseDescriptors& GetDescriptors() const { return m_Descriptors; }
  const VxBikoTransform& GetPixelToImage() const { return m_PixelToImage; }
  const VxBikoTransform& GetImageToPixel() const { return m_ImageToPixel; }
  const std::vector<int>& GetSeedPixels() const { return m_SeedPixels; }

 private:
  void ComputeMeshDepths(VxPhoto& photo, VxMeshContainer& meshes);

  ImageMap<float> m_Depth{true};
  ImageMap<float> m_Depth2{true};
  ImageMap<unsigned char> m_Flags{true};
  ImageMap<int> m_Index{true};
  VexaDenseDescriptors m_Descriptors;
  VxBikoTransform m_PixelToImage;
  VxBikoTransform m_ImageToPixel;
  std::vector<int> m_SeedPixels;
};

// Depth maps of one photo from start to end, for trying them out.
class SelftestDepthMap {
 public:
  // FindOrCreate, CreateClearDepthImage(true), Compute(meshes),
  // ComputeDepthFlagEdgePixel; nothing unless both are given.
  static void CreateDepthMapFromMesh(VxPhoto* photo, VxMeshContainer* meshes);
  // FindOrCreate, CreateClearDepthImage(false), Compute(plane).
  static void CreateDepthMapFromPlane(VxPhoto* photo, VxPlane* plane);
  // FindOrCreate, CreateClearDepthImage(false), ComputeSphere(radius).
  static void CreateSphereMapRadius(VxPhoto* photo, float radius);
  // CreateColouredCloud when the photo has a depth map.
  static void CreateColouredPointsFromDepthMap(VxPhoto* photo, VxPointCloudContainer* container);
  // CreateFalseColorCloud when the photo has a depth map.
  static void CreatePointsFromDepthMap(VxPhoto* photo, VxPointCloudContainer* container);
};
