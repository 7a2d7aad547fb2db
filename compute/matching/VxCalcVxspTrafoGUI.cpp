// The display hook of the plane rectification.
#include "compute/matching/VxCalcVxspTrafoGUI.h"

#include "core/model/VxPhoto.h"
#include "match/targets/ellipse/VxEllipseBox.h"
#include "match/targets/ellipse/VxEllipseFit.h"

#include <cmath>
#include <vector>

VxMeasureSymbolSink::~VxMeasureSymbolSink() = default;

void VxMeasureSymbolSink::ShowFittedEllipse(VxPhoto*, const VxPoint&) {}

namespace {
VxMeasureSymbolSink* g_pSymbolSink = nullptr;
}  // namespace

VxMeasureSymbolSink* VxGetMeasureSymbolSink() { return g_pSymbolSink; }

VxMeasureSymbolSink* VxSetMeasureSymbolSink(VxMeasureSymbolSink* sink) {
  VxMeasureSymbolSink* previous = g_pSymbolSink;
  g_pSymbolSink = sink;
  return previous;
}

VxCalcVxspTrafoGUI::~VxCalcVxspTrafoGUI() = default;

bool VxCalcVxspTrafoGUI::DisplayGeneratedMeasures() {
  VxPhoto* photo = GetPhoto();
  if (!photo || !m_pMeasureGUI) return false;
  VxPointList measures(GetGeneratedMeasures());
  VxPointList suggested(m_SuggestedPoints);
  photo->ConvertList(&measures, BikoToPixel);
  m_pMeasureGUI->DeleteMeasureDrawItemSymbol(0, photo, false);
  m_pMeasureGUI->DeleteSuggestDrawItemSymbol(0, photo, false);
  m_pMeasureGUI->AddToMeasureDrawItemSymbol(&measures, photo);
  m_pMeasureGUI->AddToSuggestSymbol(&suggested, photo);
  m_pMeasureGUI->RedrawPhotoImageView(photo);
  return true;
}

namespace {

// The id of the ellipse centre among the rim pairs: no plane point has it.
constexpr unsigned int kCentreId = 50;

// Points on one straight line (to rounding) bound no ellipse, though the
// fitter still returns a sliver.
bool OnOneLine(const VxPointList& points) {
  double mx = 0.0, my = 0.0;
  int n = 0;
  for (const VxPoint* p = points.First(); p; p = p->Next(), ++n) {
    mx += p->X;
    my += p->Y;
  }
  mx /= n;
  my /= n;
  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  for (const VxPoint* p = points.First(); p; p = p->Next()) {
    sxx += (p->X - mx) * (p->X - mx);
    syy += (p->Y - my) * (p->Y - my);
    sxy += (p->X - mx) * (p->Y - my);
  }
  // The smaller eigenvalue of the scatter against the larger one.
  const double mean = (sxx + syy) / 2.0, d = std::hypot((sxx - syy) / 2.0, sxy);
  return !(mean - d > 1e-10 * (mean + d));
}

}  // namespace

bool VxCalcVxspTrafoGUI::DoCalcbyCircle(VxPhoto* photo, double diameter) {
  SetStatus(CalcVxspTooLessEllipsePoints);
  if (!photo || photo->GetMeasureList()->Count() < 5) return false;
  VxPointList* measures = photo->GetMeasureList();
  if (OnOneLine(*measures)) return false;

  std::vector<VxPoint2f> rim;
  for (const VxPoint* p = measures->First(); p; p = p->Next())
    rim.push_back({static_cast<float>(p->X), static_cast<float>(p->Y)});
  // The circle tool takes five points, one fewer than the target detector.
  const VxBox2D box = VxFitEllipseRaw(rim, 5);
  if (!(box.width > 0.0f && box.height > 0.0f)) return false;
  const VxEllipseBox ellipse(box, true);

  const double r = diameter / 2.0;
  if (!(r > 0.0) || !std::isfinite(r)) return false;
  VxPointList plane;
  plane.Add(new VxPoint(1, 0.0, r, 0.0));
  plane.Add(new VxPoint(2, -r, 0.0, 0.0));
  plane.Add(new VxPoint(3, 0.0, -r, 0.0));
  plane.Add(new VxPoint(4, r, 0.0, 0.0));
  plane.Add(new VxPoint(5, 0.0, 0.0, 0.0));
  if (!CalcPlaneFromFilteredPoints(&plane, true, false)) return false;

  // The box's axis end points run clockwise (vertex 0, 1, 2, 3), the plane
  // points counter-clockwise: taken in the order 0, 3, 2, 1 the plane is not
  // mirrored against the photo.
  VxPointList image;
  const int order[4] = {0, 3, 2, 1};
  for (unsigned int id = 1; id <= 4; ++id) {
    const VxPoint2d& v = ellipse.Vertex(order[id - 1]);
    image.Add(new VxPoint(id, v.x, v.y));
  }
  image.Add(new VxPoint(kCentreId, box.cx, box.cy));

  // The pairs stand in for the measurements while the transformation is
  // computed; observers of the list see none of it.
  measures->SetNotify(false);
  VxPointList saved;
  measures->MoveTo(&saved);
  image.CopyTo(measures);
  SetPhoto(photo);
  const bool computed = CalcTrafoByPoints();
  measures->Destroy();
  saved.MoveTo(measures);
  measures->SetNotify(true);
  if (photo->GetSortHelperMeasure()->GetList()) photo->GetSortHelperMeasure()->Build();
  if (!computed) return false;

  if (VxMeasureSymbolSink* gui = m_pMeasureGUI) {
    VxPointList pixels(*measures);
    photo->ConvertList(&pixels, BikoToPixel);
    gui->DeleteMeasureDrawItemSymbol(0, photo, false);
    gui->AddToMeasureDrawItemSymbol(&pixels, photo);

    // Centre and axis lengths in pixels; the angle as the photo views draw
    // it (rows downwards).
    VxPoint centre(1, box.cx, box.cy), ends[4];
    photo->ConvertBiko(&centre, BikoToPixel);
    for (int i = 0; i < 4; ++i) {
      ends[i] = VxPoint(0, ellipse.Vertex(i).x, ellipse.Vertex(i).y);
      photo->ConvertBiko(&ends[i], BikoToPixel);
    }
    VxPoint shown(1, centre.X, centre.Y);
    shown.Dx = std::hypot(ends[0].X - ends[2].X, ends[0].Y - ends[2].Y);
    shown.Dy = std::hypot(ends[1].X - ends[3].X, ends[1].Y - ends[3].Y);
    shown.Dz = 360.0 - box.angle;
    gui->ShowFittedEllipse(photo, shown);
    gui->RedrawPhotoImageView(photo);
  }
  SetStatus(CalcVxspOk);
  return true;
}
