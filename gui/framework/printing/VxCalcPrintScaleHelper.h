#pragma once
// The placement of one picture on the paper for single-picture printing: the
// picture's extent in metres, mapped onto the paper (metres, origin at the
// paper's upper-left corner, y downwards) by a uniform scale and a shift, and
// the scale labels along the x and y edges: ticks with coordinate values in
// the display unit. Rectangles handed out are in hundredths of a millimetre
// (HIMETRIC, 1 m = 100000), truncated.

#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxRegion.h"
#include "imaging/GearRect.h"

#include <vector>

class VxPhoto;
class VxProject;

struct VxScaleLabel {
  double value = 0;  // in the display unit
  int x = 0, y = 0;  // paper position, HIMETRIC
  bool operator==(const VxScaleLabel&) const = default;
};

class VxCalcPrintScaleHelper {
 public:
  enum class Axis { X, Y };
  static constexpr double kMetresToHimetric = 100000.0;
  static constexpr int kLabelDistance = 1000;  // 10 mm beside the picture

  VxCalcPrintScaleHelper(VxProject* project = nullptr, VxPhoto* photo = nullptr);
  virtual ~VxCalcPrintScaleHelper();

  void SetProject(VxProject* project) { m_pProject = project; }
  VxProject* GetProject() const { return m_pProject; }
  // Stores the photo and computes its picture region (null leaves the region).
  void SetPhoto(VxPhoto* photo);
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  const VxRegion& GetPictureRegion() const { return m_PictureRegion; }
  void SetPictureRegion(const VxRegion& region);

  // The paper from a HIMETRIC rectangle; true when it differs from before.
  bool SetPaper(const GearRect& himetric);
  const VxRegion& GetPaperRegion() const { return m_PaperRegion; }

  double GetScale() const { return m_dScale; }
  // The picture's centre stays where it is on the paper.
  void SetScale(double scale);
  double GetStep() const { return m_dStep; }
  void SetStep(double metres) { m_dStep = metres; }
  double GetShiftX() const { return m_dShiftX; }
  double GetShiftY() const { return m_dShiftY; }
  bool GetXLabelsOn() const { return m_bXLabels; }
  void SetXLabelsOn(bool on) { m_bXLabels = on; }
  bool GetYLabelsOn() const { return m_bYLabels; }
  void SetYLabelsOn(bool on) { m_bYLabels = on; }

  // The largest scale that fits the picture onto the paper, then Centre.
  void Fit();
  // The shift that puts the picture's centre on the paper's centre.
  void Centre();
  void MoveLeft();
  void MoveRight();
  // Up moves the picture towards the paper's top.
  void MoveUp();
  void MoveDown();

  // The part of the placed picture on the paper, normalised.
  GearRect GetVisiblePaperRect() const;
  // The placed picture, normalised.
  GearRect GetPictureRect() const;

  void CalcScaleLabels();
  const std::vector<VxScaleLabel>& GetXLabels() const { return m_XLabels; }
  const std::vector<VxScaleLabel>& GetYLabels() const { return m_YLabels; }

  // Labels from world value a to b, drawn from paper position c (at a) to d
  // (at b), kept where the position lies within the visible bounds e and f;
  // on the x axis e < f is needed, on the y axis e >= f. The other coordinate
  // of every label is g. Ticks stand at floor(a) + i * step with step half
  // the largest power of ten not above |b - a|.
  static void AddTicks(std::vector<VxScaleLabel>& list, double a, double b, double c, double d, double e, double f,
                       Axis axis, int g);

  // The picture's extent in metres: an orthophoto's object region; the
  // physical size of the loaded image of a photo that is not active; a
  // panorama's digitised region; else the digitised region in image
  // coordinates, turned by the photo's quarter turns.
  static VxRegion PictureWorldRegion(const VxPhoto* photo, const VxProject* project);

 private:
  void Place();
  VxRegion PlacedRegion() const;

  VxProject* m_pProject = nullptr;
  VxPhoto* m_pPhoto = nullptr;
  VxRegion m_PictureRegion;
  VxRegion m_PaperRegion;
  VxMatrix m_Matrix{3, 3};
  bool m_bXLabels = false;
  bool m_bYLabels = false;
  double m_dShiftX = 0;
  double m_dShiftY = 0;
  double m_dScale = 1.0;
  double m_dStep = 0.005;
  std::vector<VxScaleLabel> m_XLabels;
  std::vector<VxScaleLabel> m_YLabels;
};
