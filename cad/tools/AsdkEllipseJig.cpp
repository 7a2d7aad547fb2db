/*
 * Runs an interactive loop that collects picked points and, from the fifth on, refits an ellipse
 * that is displayed during the drag. Run calls drag, whose sampler leaves the cursor position in
 * m_SamplePoint; Run then stores that point and calls Fit. Fit works on flattened coordinates,
 * moves the result back into space and sets m_bValid, which decides what Enter does with the
 * ellipse. The jig owns the ellipse until append hands it over. The previous sample lives in
 * globals, so it must be reset before each command.
 */
#include "cad/tools/AsdkEllipseJig.h"

#include <cmath>
#include <string>
#include <vector>

#include "cad/tools/VexaToolModule.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbents.h"
#include "core/base/VxFormatText.h"
#include "core/geometry/VxCalcPlane.h"
#include "match/targets/ellipse/VxEllipseFit.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The sample of the previous sampler call.
bool g_HasPreviousSample = false;
AcGePoint3d g_PreviousSample;

std::string Text(unsigned id) { return VexaToolResources().String(id).toStdString(); }

}  // namespace

AsdkEllipseJig::AsdkEllipseJig() {
  // A very thin placeholder, so entity() has something to return before any fit; Fit returns at
  // once here because the point list is empty.
  m_pEllipse = new AcDbEllipse(m_Centre, m_Normal, m_MajorAxis, m_dRadiusRatio);
  Fit();
}

AsdkEllipseJig::~AsdkEllipseJig() { delete m_pEllipse; }

void AsdkEllipseJig::ResetPreviousSample() { g_HasPreviousSample = false; }

AcEdJig::DragStatus AsdkEllipseJig::sampler() {
  setUserInputControls(
      static_cast<UserInputControls>(kNullResponseAccepted | kNoNegativeResponseAccepted | kAccept3dCoordinates));
  AcGePoint3d point;
  const DragStatus status = m_Points.Count() > 0 ? acquirePoint(point, m_LastPoint) : acquirePoint(point);
  m_SamplePoint = point;
  // An unmoved cursor reports kNoChange, so the host has nothing to redraw. The flag keeps the
  // very first sample from being compared with a point that was never taken.
  if (status == kNormal && g_HasPreviousSample && point == g_PreviousSample) return kNoChange;
  g_PreviousSample = point;
  g_HasPreviousSample = true;
  return status;
}

// Nothing to recompute while dragging: the ellipse changes only in Fit, between two drags.
Adesk::Boolean AsdkEllipseJig::update() { return true; }

AcDbEntity* AsdkEllipseJig::entity() const { return m_pEllipse; }

void AsdkEllipseJig::Run() {
  for (;;) {
    setDispPrompt(VxFormatText(Text(7157).c_str(), m_Points.Count() + 1).c_str());
    const DragStatus status = drag();
    if (status == kCancel) {
      delete m_pEllipse;
      m_pEllipse = nullptr;
      return;
    }
    if (status == kNull) {
      if (m_bValid && m_pEllipse) {
        m_pEllipse->setDatabaseDefaults();
        // The drawing has it now, appended or (failed) erased.
        append();
        // Cleared so that the destructor does not delete an entity the drawing now holds.
        m_pEllipse = nullptr;
      } else {
        delete m_pEllipse;
        m_pEllipse = nullptr;
      }
      return;
    }
    // A point picked twice in a row counts once.
    if (m_Points.Count() > 0 && m_SamplePoint == m_LastPoint) continue;
    m_LastPoint = m_SamplePoint;
    m_Points.Add(new VxPoint(0, m_SamplePoint.x, m_SamplePoint.y, m_SamplePoint.z));
    Fit();
  }
}

void AsdkEllipseJig::Fit() {
  // Cleared first, so each early return below leaves the ellipse unfit for Enter to keep.
  m_bValid = false;
  if (m_Points.Count() < 5 || !m_pEllipse) return;
  m_Points.Renumber(1, nullptr, 1);

  VxCalcPlane calc;
  if (!calc.CalcPlaneFromFilteredPoints(&m_Points, true, false)) {
    acutPrintf("%s", Text(7156).c_str());
    return;
  }
  double a = 0, b = 0, c = 0, d = 0;
  calc.GetPlane().Get(&a, &b, &c, &d);
  const AcGeVector3d normal(a, b, c);

  // Into the plane's arbitrary-axis frame at the world origin.
  const AcGeMatrix3d worldToPlane = AcGeMatrix3d::planeToWorld(normal).inverse();
  std::vector<VxPoint2f> points;
  for (const VxPoint* p = calc.GetPointsInVxPlane()->First(); p; p = p->Next()) {
    const AcGePoint3d inPlane = worldToPlane * AcGePoint3d(p->X, p->Y, p->Z);
    // Only x and y go into the fit; the height above the plane is dropped.
    points.push_back({static_cast<float>(inPlane.x), static_cast<float>(inPlane.y)});
  }
  const VxBox2D box = VxFitEllipseRaw(points, 5);
  if (!(box.height > 0.0f) || !(box.width > 0.0f)) return;

  // The height is the full major axis and the width the minor one. With height 10, width 4 and
  // angle 90, the angle here is 0, the major half-axis (5, 0, 0) and the ratio 0.4.
  const double angle = (static_cast<double>(box.angle) - 90.0) / 180.0 * kPi;
  const double h = box.height;
  m_Centre.set(box.cx, box.cy, 0.0);
  m_MajorAxis.set(std::cos(angle) * h / 2.0, std::sin(angle) * h / 2.0, 0.0);
  m_dRadiusRatio = static_cast<double>(box.width) / h;
  if (m_pEllipse->set(m_Centre, m_Normal, m_MajorAxis, m_dRadiusRatio, 0.0, 2.0 * kPi) != Acad::eOk) return;
  m_pEllipse->transformBy(AcGeMatrix3d::planeToWorld(AcGePlane(a, b, c, d)));
  m_bValid = true;
}

void VxEllipse() {
  AsdkEllipseJig::ResetPreviousSample();
  auto* jig = new AsdkEllipseJig;
  jig->Run();
  delete jig;
}

}  // namespace vexatools
