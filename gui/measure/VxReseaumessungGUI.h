#pragma once
// The GUI of the réseau measurement: its messages, the photo's pixel size,
// and the réseau description of a digital photo matched from its image data
// (camera type and image size). VxReseaumessungGUIAutoReseau measures a
// digital photo's réseau silently from that description.

#include "compute/rectify/VxReseauMeasurement.h"

#include <functional>
#include <string>

class VxMeasure;
class VxPhoto;
class VxReseauFile;
class VxReseaufileList;

// What a digital photo tells about its camera.
struct VxReseauMatchData {
  std::string cameraType;  // as found; empty when none
  int width = 0;
  int height = 0;
  // The image file's size from its header; read only when needed.
  bool headerKnown = false;
  int headerWidth = 0;
  int headerHeight = 0;
};

// The camera type and size from the photo's "Exif" attribute, else from the
// tags and size of its image or thumbnail. GUI thread.
VxReseauMatchData VxReseauMatchDataOf(const VxPhoto& photo);
// The size of the largest page of the image file from its header; false when
// it cannot be read. Any thread.
bool VxReadImageHeaderSize(const std::string& path, int* width, int* height);

// The description for the data: by camera type (case and trailing blanks
// folded) with the size 0 × 0 or the photo's, the last match winning; else
// among the descriptions of the file's header size, the last one without
// camera type or the first one with one, unless that is ambiguous (two or
// more with a camera type and not exactly one without). Null when none.
// headerPath is read for the header size unless data has it.
VxReseauFile* VxMatchReseauFile(const VxReseaufileList& reseaus, const VxReseauMatchData& data,
                                const std::string& headerPath);

class VxReseaumessungGUI : public VxReseauMeasurement {
 public:
  VxReseaumessungGUI(VxMeasure* measure, bool withoutControl);
  ~VxReseaumessungGUI() override;

  void DlgNoValidProject() override;
  void DlgNoReseaufileSelected() override;
  void DlgNonExternPhotoExist() override;
  bool GetPhotoPixelSize(VxRegion* pixels, int* rotation) override;
  VxReseauFile* FindMatchingReseauFromImageData() override;

  // The header size to use instead of reading the file (read elsewhere).
  void SetHeaderSize(int width, int height);

 private:
  VxMeasure* m_pContext = nullptr;  // not owned
  bool m_bHeaderKnown = false;
  int m_nHeaderWidth = 0;
  int m_nHeaderHeight = 0;
};

// Measures the réseau of a digital photo without any dialog (the
// description given, or matched from the image data) and turns the photo
// back to its rotation. The measurement runs in the constructor.
class VxReseaumessungGUIAutoReseau : public VxReseaumessungGUI {
 public:
  // headerWidth/-Height > 0: the file's header size, read before.
  VxReseaumessungGUIAutoReseau(VxMeasure* measure, VxPhoto* photo, VxReseauFile* file, int headerWidth = 0,
                               int headerHeight = 0);
  ~VxReseaumessungGUIAutoReseau() override;
  bool Succeeded() const { return m_bSucceeded; }

  void DlgNoValidProject() override {}
  void DlgNoReseaufileSelected() override {}
  void DlgNonExternPhotoExist() override {}

 private:
  bool m_bSucceeded = false;
};

// The thumbnail loader's form, called on its worker with a copy of the
// photo: reads the image file's header there and returns what the GUI
// thread does to the photo (empty for a photo that is not an inactive
// digital one): the silent measurement on the measuring object, when the
// photo belongs to its project.
std::function<void(VxPhoto&)> VxComputeAutoReseau(const VxPhoto& snapshot);
