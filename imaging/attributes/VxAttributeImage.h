#pragma once
// The photo's "image" attribute: the decoded image of the photo's file while
// some part of the system needs its pixels. Adding it decodes the file (the
// chosen page of a multi-page file), turns the image by the photo's quarter
// turns (DIGITALROT) and applies its "imgAdj" colour adjustment.
//
// Pages: DIGITALPAGE is the page number the page dialog shows (from 1), 0
// until one is chosen. A file with several pages decodes sub-image
// DIGITALPAGE − 1 (a Photo CD: sub-image DIGITALPAGE, since the library
// numbers its resolutions from 1); a file with one page decodes its only
// page and leaves DIGITALPAGE alone.
//
// Attributes are added and deleted on the GUI thread; other threads decode
// images of their own (DecodePhotoImage) and never attach them.

#include "core/base/VxAttribute.h"
#include "imaging/VexaGmImage.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <memory>
#include <string>

class VxPhoto;
class VxPhotoList;

class VxAttributeImage : public VxAttribute {
 public:
  static constexpr const char* kName = "image";

  VxAttributeImage();
  ~VxAttributeImage() override;

  static VxAttributeImage* Find(const VxPhoto* photo);
  static void Delete(VxPhoto* photo);
  // Find, else decodes and adds the attribute; when the image cannot be
  // had, logs 753 "Kann das Bild %1 nicht laden." at level 2, removes the
  // attribute and returns null.
  static VxAttributeImage* FindOrAdd(VxPhoto* photo);

  bool IsValid() const;
  void Clear();
  // Takes the image (valid from now on).
  void SetImage(VexaGmImage* image);
  VexaGmImage* GetImage() const { return m_pImage.get(); }
  // The image as a BGRA map (opacity in the fourth byte, row 0 at the top),
  // made on first use and kept until the attribute's image is replaced or
  // turned; null when not valid or out of memory. Changes made to the image
  // through GetImage afterwards do not reach a map made before.
  ImageMap<VxBgra>* GetBgraMap();
  // Columns and rows; (0, 0) when not valid.
  VxImageSize GetSize() const;
  int GetBpp() const { return 8; }
  // From the image's orientation tag: 1 top-right and bottom-left, 2
  // bottom-right, 0 otherwise.
  int GetOrientation() const;
  void RotateMultiple90(int n);

  int OnAdd() override;
  // Decodes the parent photo's file when nothing is held yet.
  virtual void CreateAndLoad();
  // Writes the image under path and makes it the photo's file (its quarter
  // turns are now in the pixels: DIGITALROT 0). False, with the photo left
  // as it was, when the write fails.
  bool SaveImageAs(const std::string& path);
  static bool SaveImageAs(VxPhoto* photo, const std::string& path);

  // A copy of the photo scaled by factor (geometry and image), owned by the
  // caller; unless keepRotation, in the file's orientation with DIGITALROT
  // and ROTATION 0. Null when the image cannot be had.
  static VxPhoto* CopyAndScalePhoto(VxPhoto* photo, double factor, bool keepRotation);
  // The distortion-free image of the photo as a new photo; null without the
  // plane digitizer's computation.
  static VxPhoto* CreatePinholeImage(VxPhoto* photo, double factor);

 protected:
  explicit VxAttributeImage(const char* name);

 private:
  std::unique_ptr<VexaGmImage> m_pImage;
  std::unique_ptr<ImageMap<VxBgra>> m_pBgra;
  int m_Valid = 0;
};

// Decodes the photo's image file as the "image" attribute does (page
// choice, quarter turns, colour adjustment), for the calling thread alone.
// ask: the page dialog may be shown and the chosen page stored in the photo
// (GUI thread only); without it an unchosen page of a multi-page file is
// taken from the settings, else the first. sizeHint > 0 lets a JPEG decode
// at a reduced scale. Null when the file is missing or cannot be decoded.
// turn: apply the photo's quarter turns and (when ask) its colour adjustment.
std::unique_ptr<VexaGmImage> DecodePhotoImage(VxPhoto& photo, bool ask, int sizeHint = 0, bool turn = true);
// The image as a new BGRA map; null for an invalid image or without memory.
std::unique_ptr<ImageMap<VxBgra>> VxMakeBgraMap(const VexaGmImage& image);

// The photo's file name as a path.
std::string VxPhotoFilePath(const VxPhoto& photo);
