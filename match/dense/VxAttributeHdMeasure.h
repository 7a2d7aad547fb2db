#pragma once
// The photo attribute "HDMEASURE": the dense-measurement descriptors of a
// photo (VexaDenseDescriptors) while they are needed. Its descriptor file
// lies beside the photo's image: the image path with the extension "hdimo".
//
// The static operations take a constant photo: attributes are run-time
// state of the photo, not part of its stored data. A photo holds at most
// one attribute of the kind.

#include "core/base/VxAttribute.h"
#include "match/dense/VexaDenseDescriptors.h"
#include "match/maps/VxBgraView.h"

#include <string>

class VxPhoto;

// The descriptor file of a photo; empty for a null photo.
std::string VxHdMeasureFilePath(const VxPhoto* photo);

class VxAttributeHdMeasure : public VxAttribute {
 public:
  static constexpr const char* kName = "HDMEASURE";

  VxAttributeHdMeasure();
  // Copies the attribute base and the descriptor set (sharing its DAISY field).
  VxAttributeHdMeasure(const VxAttributeHdMeasure& other);
  VxAttribute& operator=(const VxAttribute& other) override;
  VxAttributeHdMeasure& operator=(const VxAttributeHdMeasure& other) {
    operator=(static_cast<const VxAttribute&>(other));
    return *this;
  }
  ~VxAttributeHdMeasure() override;

  // The photo's attribute, or null (also for a null photo).
  static VxAttributeHdMeasure* Find(const VxPhoto* photo);
  // Removes and deletes the photo's attribute; nothing when it has none.
  static void Delete(const VxPhoto* photo);
  // Replaces the photo's attribute by a new, empty one (null for a null photo).
  static VxAttributeHdMeasure* Create(const VxPhoto* photo);
  // Find, else Create.
  static VxAttributeHdMeasure* FindOrCreate(const VxPhoto* photo);
  // Find, else Create and LoadFromFile; the attribute is returned even when
  // the file cannot be read.
  static VxAttributeHdMeasure* FindOrLoad(const VxPhoto* photo);

  // The parent photo's descriptor file; empty without a parent photo.
  std::string GetFilePath() const;
  bool LoadFromFile();
  bool TestValidFileExist();
  bool SaveToFile();
  // VexaDenseDescriptors::CalcDescriptors on the photo's image.
  void Compute(const VxBgraView& image, bool mser, bool corners, bool daisy);

  VexaDenseDescriptors& GetDescriptors() { return m_Descriptors; }
  const VexaDenseDescriptors& GetDescriptors() const { return m_Descriptors; }

 private:
  VexaDenseDescriptors m_Descriptors;
};
