#pragma once
// A temporary réseau description for a digital camera that the digital
// camera file does not know: finds the first digital photo of a project
// without réseau (inactive, image file present), its image size and a
// suggested sensor size (the EXIF sensor size, else pixels of 5 µm), and
// appends a digital camera description of that size to the project's
// réseau list. GUI thread only.

class VxPhoto;
class VxProject;

class VxCreateDigicamEntry {
 public:
  explicit VxCreateDigicamEntry(VxProject* project);
  VxCreateDigicamEntry(const VxCreateDigicamEntry&) = default;
  VxCreateDigicamEntry& operator=(const VxCreateDigicamEntry&) = default;
  virtual ~VxCreateDigicamEntry();

  // True when a photo was found (its image size and a suggestion are then
  // set).
  bool AnalyzeProject(VxProject* project);
  bool GetImageSize();
  bool SuggestCCDSize();
  // Pixel sizes in µm from the sensor size and the image size; a width or
  // height of 0 gives 0 (no pixel size). Always true.
  bool CalcPixelSize();

  void SetCCD_x(double mm);
  void SetCCD_y(double mm);
  double GetCCD_x() const { return m_dCcdX; }
  double GetCCD_y() const { return m_dCcdY; }
  double GetPixel_x() const { return m_dPixelX; }
  double GetPixel_y() const { return m_dPixelY; }
  int GetImage_x() const { return m_nImageX; }
  int GetImage_y() const { return m_nImageY; }
  // Whether both image sides are known (pixel sizes exist).
  bool HasImageSize() const { return m_nImageX > 0 && m_nImageY > 0; }
  VxPhoto* GetPhotoWithNoReseau() const { return m_pPhoto; }

  // Appends the description to the project's réseau list (id one above the
  // largest there); with reloadThumbnails the active document loads its
  // thumbnails again. False without photo or image size.
  bool AddResultToReseauList(bool reloadThumbnails);

 private:
  VxProject* m_pProject = nullptr;
  VxPhoto* m_pPhoto = nullptr;
  int m_nImageX = 0;
  int m_nImageY = 0;
  double m_dCcdX = 0;
  double m_dCcdY = 0;
  double m_dPixelX = 0;
  double m_dPixelY = 0;
};
