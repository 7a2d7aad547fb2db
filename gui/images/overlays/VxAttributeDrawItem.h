#pragma once
// The photo attribute "drawitem": eight draw item lists painted over the
// photo in a fixed order. The measurement GUI fills the measurement,
// suggestion and epipolar lists; the Show functions below build the others.
//
//   | # | list                    | kind    |
//   | 1 | image measurements      | symbols | observes the photo's image measurements
//   | 2 | measured points         | symbols | observes the photo's measurements
//   | 3 | suggestions             | symbols |
//   | 4 | epipolar lines          | lines   |
//   | 5 | image coordinate axes   | lines   |
//   | 6 | principal point         | symbols |
//   | 7 | photo id                | symbols | drawn last
//   | 8 | zero-distortion circle  | lines   |

#include "core/base/VxAttribute.h"
#include "gui/images/overlays/VxDrawItem.h"

class VxPhoto;

class VxAttributeDrawItem : public VxAttribute {
 public:
  static constexpr const char* kName = "drawitem";

  VxAttributeDrawItem();
  VxAttributeDrawItem(const VxAttributeDrawItem&) = delete;
  VxAttributeDrawItem& operator=(const VxAttributeDrawItem&) = delete;
  ~VxAttributeDrawItem() override;

  static VxAttributeDrawItem* Find(const VxPhoto* photo);
  static VxAttributeDrawItem* FindOrCreate(VxPhoto* photo);

  // Connects lists 1 and 2 to the photo's point lists; returns 1.
  int OnAdd() override;

  // Stores the id thresholds, then draws lists 1, 2, 3, 4 (only with
  // epipolar lines and while the photo shows them), 5, 6, 8 and 7.
  void Draw(VxOverlayPainter& painter, const VxMatrix& m, bool withEpipolarLines, unsigned int smallFromId,
            unsigned int noLabelFromId);

  VxDrawItemSymbolList& ImageMeasurements() { return m_ImageMeasurements; }
  VxDrawItemSymbolList& MeasuredPoints() { return m_MeasuredPoints; }
  VxDrawItemSymbolList& Suggestions() { return m_Suggestions; }
  VxDrawItemLineList& EpipolarLines() { return m_EpipolarLines; }
  VxDrawItemLineList& ImageAxes() { return m_ImageAxes; }
  VxDrawItemSymbolList& PrincipalPoint() { return m_PrincipalPoint; }
  VxDrawItemSymbolList& PhotoIdLabel() { return m_PhotoIdLabel; }
  VxDrawItemLineList& DistortionZero() { return m_DistortionZero; }

  // Whether list 4 is painted (off for a new attribute); the measuring
  // object switches it.
  bool IsShowEpipolarLines() const { return m_bShowEpipolarLines; }
  void SetShowEpipolarLines(bool show) { m_bShowEpipolarLines = show; }

  VxPhoto* GetPhoto() const;

 private:
  VxDrawItemSymbolList m_ImageMeasurements;
  VxDrawItemSymbolList m_MeasuredPoints;
  VxDrawItemSymbolList m_Suggestions;
  VxDrawItemLineList m_EpipolarLines;
  VxDrawItemLineList m_ImageAxes;
  VxDrawItemSymbolList m_PrincipalPoint;
  VxDrawItemSymbolList m_PhotoIdLabel;
  VxDrawItemLineList m_DistortionZero;
  bool m_bShowEpipolarLines = false;
};

// Each first empties its list, then (with show) builds its items from the
// photo's image coordinates converted to pixels, and repaints the photo's
// windows.
// List 5: the horizontal axis from (−xmin, 0) to (xmin, 0) and the vertical
// one from (xcentre, ymin) to (xcentre, ymax) of the image-coordinate region.
void ShowPhotoImageAxes(VxPhoto* photo, bool show);
// List 6: the camera's principal point (id 0) and, for the instrument
// camera model, its second point (id 1).
void ShowPhotoPrincipalPoint(VxPhoto* photo, bool show);
// List 8: the circle of the zero-distortion radius around the principal
// point, 73 points every 5 degrees.
void ShowPhotoDistortionZero(VxPhoto* photo, bool show);
// List 7: the photo's id at image coordinates (0, 0).
void ShowPhotoIdLabel(VxPhoto* photo, bool show);
