// The réseau measurement's aids: where the next cross lies, the automatic
// cross measurement of the on-screen digitizer, and the réseau of a digital
// photo built from its pixel size alone.

#include <cmath>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxMeasureBeepOff.h"
#include "compute/rectify/VxReseauMeasurement.h"
#include "core/geometry/VxMatrix.h"

namespace {

// The diagonal of the réseau of the common film format and the region its
// estimates use instead.
constexpr double kFilmDiagonal = 48.8;
constexpr double kFilmDiagonalTolerance = 1.7;
// The region is 35 by 23, a diagonal of about 41.9. It replaces a réseau whose diagonal lies
// between 47.1 and 50.5, both limits excluded.
const VxRegion kFilmRegion(-17.5, -11.5, 17.5, 11.5);
// Photos whose digitized width differs less than this share their
// transformations for the estimate.
constexpr double kSameWidth = 0.05;

double Clamp(double v, double low, double high) { return v < low ? low : v > high ? high : v; }

// The corners of a region in ring order from the lower left, numbered 1 to
// 4 from the corner `first` on.
VxPointList Corners(const VxRegion& region, int first) {
  VxRegion r(region);
  r.Sort();
  const VxPoint ring[4] = {VxPoint(0, r.Left(), r.Bottom()), VxPoint(0, r.Right(), r.Bottom()),
                           VxPoint(0, r.Right(), r.Top()), VxPoint(0, r.Left(), r.Top())};
  // The ring order makes `first` a number of quarter turns. With first = 1, corner 1 is the lower
  // right, 2 the upper right, 3 the upper left and 4 the lower left.
  VxPointList corners;
  for (int k = 0; k < 4; ++k) {
    VxPoint corner(ring[(first + k) % 4]);
    corner.SetId(static_cast<unsigned int>(k + 1));
    corners.Add(new VxPoint(corner));
  }
  return corners;
}

}  // namespace

// --- estimates

int VxReseauMeasurement::LnkHdlEstimateBiko(void* argument) {
  // In step 3 the estimate is the calibrated cross nearest to the event's point; in step 2 it is
  // computed from the pixel extent. A return of 0 leaves the control's estimated point as it was.
  auto* control = static_cast<VxMeasureControl*>(argument);
  if (!control || !m_pEditPhoto || !m_pReseauFile) return 0;
  if (m_Step == ReseauStepMeasure) {
    VxPoint image(control->GetEvent().GetPoint());
    m_pEditPhoto->ConvertBiko(&image, PixelToBiko);
    const VxPoint* cross = m_pReseauFile->FindNearest(image, nullptr);
    if (!cross) return 0;
    control->GetEstimatedPoint() = *cross;
    return 1;
  }
  if (m_Step == ReseauStepPreMeasure) return EstimateInPreMeasurement(*control);
  return 0;
}

int VxReseauMeasurement::EstimateInPreMeasurement(VxMeasureControl& control) {
  VxRegion reseau = m_pReseauFile->GetPhotoRegion();
  VxRegion pixels;
  int rotation = 0;
  // The base hook answers false, so step 2 has estimates only when a subclass supplies the pixel
  // extent.
  if (!GetPhotoPixelSize(&pixels, &rotation)) return 0;
  pixels.Sort();
  if (std::fabs(std::hypot(reseau.Width(), reseau.Height()) - kFilmDiagonal) < kFilmDiagonalTolerance)
    reseau = kFilmRegion;
  // An empty measurement list means that the first cross is still wanted; as soon as one point is
  // stored, the second is the target.
  const unsigned int targetId = m_pEditPhoto->FirstMeasure() ? m_nCross[1] : m_nCross[0];
  const VxPoint* target = m_pReseauFile->GetCrossList().Find(targetId, 0);
  const double width = pixels.Width(), height = pixels.Height();
  // The estimate is kept one pixel inside the edges: a photo 4000 pixels wide admits X from 1 to
  // 3999. The clamp has to come before the conversion, because its limits are pixels.
  auto finish = [&](VxPoint pixel) {
    pixel.X = Clamp(pixel.X, 1.0, width - 1.0);
    pixel.Y = Clamp(pixel.Y, 1.0, height - 1.0);
    m_pEditPhoto->ConvertBiko(&pixel, PixelToBiko);
    control.GetEstimatedPoint() = pixel;
    return 1;
  };

  // Another photo of the same réseau, turned and digitized alike.
  VxProject* project = GetProject();
  // The first photo that passes all tests decides. Its finished transformations already hold the
  // real position of the crosses, which is better than the corner fit further down.
  for (VxPhoto* p = project ? project->GetPhotoList()->First() : nullptr; p; p = p->Next()) {
    if (p == m_pEditPhoto || p->GetReseauMainTrafo().GetType() == VxTrafo2DNone ||
        !(p->GetReseauData() == m_pEditPhoto->GetReseauData()) || p->GetDigPictRot() != m_pEditPhoto->GetDigPictRot())
      continue;
    VxRegion region = p->GetDigiRegion();
    region.Sort();
    // With a width of 4000, a photo of 4150 differs by 0.0375 and is accepted, while one of 4200
    // reaches 0.05 and is skipped. The fmax prevents a division by zero for an empty extent.
    if (std::fabs(region.Width() - width) / std::fmax(width, 1.0) >= kSameWidth) continue;
    if (!target) return 0;
    VxPoint pixel(*target);
    p->ConvertBiko(&pixel, BikoToPixel);
    return finish(pixel);
  }
  if (!target) return 0;

  // The réseau's corners on the pixel extent's, turned as the photo lies.
  VxPointList reseauCorners = Corners(reseau, 0);
  // The remainder of a negative number is negative in C++, so 4 is added before the second
  // remainder: a sum of -1 becomes 3 and stays a valid ring index.
  const int turns = ((rotation + m_pEditPhoto->GetDigPictRot()) % 4 + 4) % 4;
  VxPointList pixelCorners = Corners(pixels, turns);
  // Both corner lists are numbered 1 to 4, and the turn applied to the pixel corners alone decides
  // which corners belong together. The inverted matrix then takes the target cross from réseau
  // coordinates to pixels.
  VxCalcTrafo2D affine(&reseauCorners);
  if (!affine.CalcTrafoAffin(&pixelCorners)) return 0;
  VxMatrix m(3, 3);
  affine.BuildMatrix(&m);
  int status = 0;
  m.Invert(&status);
  if (status != 0) return 0;
  VxPoint pixel(*target);
  m.PTrans2D(&pixel);
  return finish(pixel);
}

// --- the on-screen digitizer

bool VxReseauMeasurement::CanAutoMeasureCrossBelowMouse() const {
  return m_pEditPhoto && m_pEditPhoto->IsDigital() && m_PreMode != PreReseauDigitalSensor;
}

// The value tells the digitizer what to do: 0 starts the measurement below the mouse, 1 stops it
// and 2 runs the automatic measurement of the crosses.
void VxReseauMeasurement::SendAutoCrossCommand(unsigned int photoId, int value) {
  if (!m_pMeasure) return;
  CmdParam param(photoId, value, VxPoint(), 0);
  m_pMeasure->DigitizerCommand(DigiCmdAutoCross, &param);
}

void VxReseauMeasurement::StartAutoMeasureCrossBelowMouse() {
  if (m_pEditPhoto) SendAutoCrossCommand(m_pEditPhoto->GetId(), 0);
}

// Unlike the start, the stop command is also sent without an edit photo, then with photo id 0.
void VxReseauMeasurement::StopAutoMeasureCrossBelowMouse() {
  SendAutoCrossCommand(m_pEditPhoto ? m_pEditPhoto->GetId() : 0, 1);
}

void VxReseauMeasurement::RotateDigitalPhoto(int r) {
  if (!m_pMeasure || !m_pEditPhoto) return;
  CmdParam param(m_pEditPhoto->GetId(), r, VxPoint(), 0);
  m_pMeasure->DigitizerCommand(DigiCmdRotatePhoto, &param);
}

int VxReseauMeasurement::DoAutoMeasureCross() {
  if (!m_pEditPhoto || !m_pEditPhoto->IsDigital() || !m_pMeasure) return 0;
  VxPointList* crosses = m_pEditPhoto->GetMeasureList();
  crosses->SetNotify(false);
  // While this flag is set, LnkHdlMeasure does not recalculate in step 3 after every stored cross.
  // The transformation is calculated once, after the run.
  m_bAutoMeasuring = true;
  {
    VxMeasureBeepOff quiet;
    // Crosses beyond the control's distance are dropped, not asked for.
    TopControl()->SetReseauAsk(false);
    SendAutoCrossCommand(m_pEditPhoto->GetId(), 2);
    TopControl()->SetReseauAsk(true);
    m_bAutoMeasuring = false;
    // Notification is switched on again before CalcMainReseau, which notifies the list's listeners
    // of the new result.
    crosses->SetNotify(true);
    m_ChosenType = VxTrafo2DHelmert;
    CalcMainReseau();
  }
  return 1;
}

int VxReseauMeasurement::DoFullDigitalReseauMeasurement() {
  if (!m_pEditPhoto || !m_pEditPhoto->IsDigital()) return 0;
  StopDlgReseauPreMeasure();
  // Keeps LnkHdlMeasure from calling NextStep after the corner crosses of a sensor réseau, since
  // this method sets the following step itself.
  m_bStepAdvanceSuppressed = true;
  VxMeasureControl fresh;
  // The estimated first cross stands in for the operator's first point. Once stored, it is passed
  // to LnkHdlMeasure as if it had been measured by hand.
  if (LnkHdlEstimateBiko(&fresh)) {
    VxPoint cross1(fresh.GetEstimatedPoint());
    if (m_pEditPhoto->IsActive()) m_pEditPhoto->ConvertBiko(&cross1, BikoToPixel);
    m_pEditPhoto->AddMeasure(cross1, NoBikoConversion);
    LnkHdlMeasure(nullptr);
  }
  DoAutoMeasureCross();
  SetActualTrafo(SuggestReseautrafo());
  FinishPhotoInProject();
  m_bStepAdvanceSuppressed = false;
  m_Step = ReseauStepPhotoSelect;
  FindFirstPhotoWithNoReseau();
  StartDlgReseauPhotoSelect();
  return 0;
}

bool VxReseauMeasurement::DoDigitalAutoReseauMeasurement(VxPhoto* photo, int& rotation, VxReseauFile* file) {
  // The photo becomes the edit photo before the checks, so it stays selected even when false is
  // returned. The rotation argument is written only after all checks have passed.
  m_pEditPhoto = photo;
  m_bStepAdvanceSuppressed = true;
  if (!photo || !photo->IsDigital() || photo->IsActive()) return false;
  VxReseauFile* reseau = file ? file : FindMatchingReseauFromImageData();
  if (!reseau || reseau->GetExifPixelWidth() == 0 || reseau->GetExifPixelHeight() == 0) return false;
  m_pReseauFile = reseau;

  // The caller receives the old rotation; the réseau itself is built on the unrotated pixel grid.
  rotation = photo->GetRotation();
  photo->SetRotation(0);
  photo->SetDigPictRot(0);
  const VxTrafo2d none;
  photo->SetReseauPreTrafo(none);
  photo->SetReseauMainTrafo(none);

  const double w = reseau->GetExifPixelWidth(), h = reseau->GetExifPixelHeight();
  // Pixel indices run from 0, hence the - 1: for 6000 by 4000 pixels, point 11 is (0, 3999) and
  // point 22 is (5999, 0).
  const VxPoint p11(11, 0.0, h - 1.0), p12(12, w - 1.0, h - 1.0), p21(21, 0.0, 0.0), p22(22, w - 1.0, 0.0);
  photo->SetReseauData(VxReseauDataDesc(reseau));
  photo->SetDigiRegion(VxRegion(p11, p22));
  photo->SetDigitizer(VxDigitizer::DigitalPhotoDigitizerId);

  photo->DestroyMeasure();
  // Two diagonal corners are enough for the pre-transformation, because a plane Helmert
  // transformation has four unknowns and each point gives two equations.
  photo->AddMeasure(p11, NoBikoConversion);
  photo->AddMeasure(p22, NoBikoConversion);
  m_Calc.CalcPhotoAngle(photo, reseau);
  m_Calc.CalcReseautrafo(photo, true, VxTrafo2DHelmert);
  // The list is emptied first, otherwise corners 11 and 22 would be in it twice. The conversion of
  // the four corners to réseau coordinates relies on the pre-transformation just calculated.
  photo->DestroyMeasure();
  for (const VxPoint* p : {&p11, &p12, &p21, &p22}) photo->AddMeasure(*p, NoBikoConversion);
  photo->ConvertList(photo->GetMeasureList(), PixelToReseau);

  SetActualTrafo(SuggestReseautrafo());
  FinishPhotoInProject();
  return true;
}
