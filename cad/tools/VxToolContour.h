#pragma once
// The contour commands and the fine split of faces: "VxContourline" (the
// contour dialog, its "Objekte selektieren" loop and the drawn sections),
// "VxContourText" (a dragged height text on a picked contour line) and
// "VxSplitTriangle" (faces and meshes into triangles no longer than a
// maximum mesh width).
//
// CDlgContourMap is the model of the contour dialog (7019): its fields are
// what scripts and the Qt view change and read: the figures of the selection
// ("faces", "boxMin", "boxMax", "extent"), the four direction boxes
// ("dirWorldXY", "dirWorldXZ", "dirWorldYZ", "dirUserXY", "0" or "1"), the
// spacing ("spacingByCount", "interval", "count"), the origin ("originMode",
// "origin" as "x y z") and the polyline kind ("polylineKind", 0 to 2);
// "okEnabled" tells whether OK can be pressed (faces and a direction).

#include <string>

#include "cad/tools/AcDbContourMap.h"
#include "cadhost/arx/dbjig.h"
#include "cadhost/editor/DialogModel.h"

class AcDbCurve;
class AcDbText;

namespace vexatools {

class CDlgContourMap : public cadhost::DialogModel {
 public:
  static constexpr int kDialogId = 7019;
  // "Objekte selektieren": scripts answer result=0; the Qt view ends with
  // the button's id, as 0 is a window dialog's cancel. Either leads to a
  // new selection.
  static constexpr int kResultSelect = 0;
  static constexpr int kViewResultSelect = 7519;

  explicit CDlgContourMap(AcDbContourMap* map);

  bool CanAccept() const noexcept;
  // The direction box of the bit ticked or cleared, with the spacing
  // recomputed.
  void SetDirection(unsigned bit, bool on);
  void SetInterval(double interval);
  void SetCount(int count);
  // "x y z": split at blanks, the first three parts read as numbers (text
  // that is no number reads as 0).
  void SetOriginText(std::string_view text);
  std::string OriginText() const;

 private:
  AcDbContourMap* m_pMap;
};

// The height text dragged along a contour line: its height is the first
// sample's closest point's coordinate on the axis, "%.0f"; it turns with the
// drag and by a further half turn while the mirror flag is set (the flag
// lives as long as the plug-in).
class AsdkContourTextJig : public AcEdJig {
 public:
  AsdkContourTextJig(int axis, AcDbObjectId contour);
  ~AsdkContourTextJig() override;
  AsdkContourTextJig(const AsdkContourTextJig&) = delete;
  AsdkContourTextJig& operator=(const AsdkContourTextJig&) = delete;

  DragStatus sampler() override;
  Adesk::Boolean update() override;
  AcDbEntity* entity() const override;

  // The drag loop: cancel drops the text, Enter or a point adds it, the
  // keyword toggles the mirror flag and drags again.
  void Run();

  static bool IsMirrored() noexcept;
  static void ResetMirror() noexcept;

 private:
  int m_Axis;
  bool m_FirstSample = false;
  AcDbCurve* m_pContour = nullptr;
  AcDbText* m_pText = nullptr;
  double m_Height = 0.0;
  AcGePoint3d m_Acquired;
  AcGePoint3d m_Closest;
};

void DoContourLines();
void DoContourText();
void VxSplitTriangle();
// VxSplitTriangle with the given append of each new face (empty: the
// connector's).
void VxSplitTriangleWith(const AcDbContourMap::AppendFn& append);

}  // namespace vexatools
