// The réseau measurement's measuring: preparing the pre-measurement, the
// link that follows every stored point, the corner crosses of a digital
// sensor, the main transformation, cleaning and finishing.

#include <cmath>
#include <vector>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxMeasureBeepOff.h"
#include "compute/rectify/VxReseauMeasurement.h"

namespace {

// The pre-measurement steps of each pre-réseau mode; 6 ends it.
const std::vector<VxReseauMeasurement::ePreReseauMeasureStep>& PreSequence(VxReseauMeasurement::ePreReseaumode mode) {
  using S = VxReseauMeasurement;
  static const std::vector<S::ePreReseauMeasureStep> analog = {S::PreStepSizeMark1, S::PreStepSizeMark2,
                                                               S::PreStepCross1, S::PreStepCross2, S::PreStepDone};
  // Cross 1 is missing here because the first point is kept and stored as cross 1 once the extent
  // is known.
  static const std::vector<S::ePreReseauMeasureStep> digital = {S::PreStepFirstPoint, S::PreStepPixelExtent,
                                                                S::PreStepCross2, S::PreStepDone};
  // No cross is asked for: MeasureCornerCrosses derives all four from the extent.
  static const std::vector<S::ePreReseauMeasureStep> sensor = {S::PreStepFirstPoint, S::PreStepPixelExtent,
                                                               S::PreStepDone};
  switch (mode) {
    case S::PreReseauDigital: return digital;
    case S::PreReseauDigitalSensor: return sensor;
    default: return analog;
  }
}

// One corner cross is enough to treat the réseau as a sensor, whereas IsDigitalCameraReseau asks
// for exactly four.
bool HasCornerCross(const VxReseauFile& file) {
  for (const VxPoint* p = file.GetCrossList().First(); p; p = p->Next())
    if (p->GetControlFlags() == VxReseauCrossCorner) return true;
  return false;
}

}  // namespace

int VxReseauMeasurement::PreparePreReseaumeasure(ePreReseaumode& mode) {
  // This check also guards the uses of m_pReseauFile further down, which do not test for null.
  if (!IsValidReseaufile()) {
    DlgNoReseaufileSelected();
    return 0;
  }
  VxProject* project = GetProject();
  if (!project) return 0;
  if (!m_pEditPhoto) {
    m_TemplatePhoto.SetPhototype(Analog);
    m_pEditPhoto = project->AddPhoto(m_TemplatePhoto);
    if (!m_pEditPhoto) return 0;
  }
  // The réseau data is assigned before the photo is copied back, so the template keeps the newly
  // chosen réseau together with the photo's other content.
  m_pEditPhoto->SetReseauData(m_TemplatePhoto.GetReseauData());
  CopyEditPhotoToTemplate();  // the restore point

  if (m_pEditPhoto->IsDigital()) {
    m_PreMode = HasCornerCross(*m_pReseauFile) ? PreReseauDigitalSensor : PreReseauDigital;
    m_PreStep = PreStepFirstPoint;
    m_pEditPhoto->SetBikoRegion(m_pReseauFile->GetPhotoRegion());
  } else {
    m_PreMode = PreReseauAnalog;
    m_PreStep = PreStepSizeMark1;
  }
  // The two ids filled in here name cross 1 and cross 2 for the rest of the pre-measurement, both
  // for the estimate and for the ids assigned to measured points.
  m_pReseauFile->FindUserSelectedCrosses(m_nCross, 2);

  m_pMeasure->StartDigitizer(m_pEditPhoto);
  m_pMeasure->EnableDigitizer();
  // The steps rely on an empty list: the extent step waits for exactly two points, and the
  // estimate takes any stored point as a sign that cross 1 is done.
  m_pEditPhoto->DestroyMeasure();
  TopControl()->SetPreReseauSizeMode(m_pEditPhoto->GetId());

  mode = m_PreMode;
  if (m_pEditPhoto->IsDigital()) {
    m_pMeasure->ShowPhoto(m_pEditPhoto->GetId());
    if (m_PreMode != PreReseauDigitalSensor) StartAutoMeasureCrossBelowMouse();
  }
  return 1;
}

int VxReseauMeasurement::LnkHdlMeasure(void* /*argument*/) {
  if (!m_pEditPhoto) return 1;
  if (m_Step == ReseauStepMeasure) {
    if (!m_bAutoMeasuring) CalcMainReseau();
    return 1;
  }
  if (m_Step != ReseauStepPreMeasure) return 1;

  if (m_PreStep == PreStepFirstPoint) {
    // The point is copied because the next line destroys the list that holds it. It is needed
    // later as cross 1, or to find the corner where cross 1 lies.
    if (const VxPoint* last = m_pEditPhoto->LastMeasure()) m_LastPoint = *last;
    m_pEditPhoto->DestroyMeasure();
    // The step changes before the digitizer is called, so that the extent points coming back
    // through this handler are not taken for another first point.
    m_PreStep = PreStepPixelExtent;
    // The digitizer delivers the pixel extent as two points.
    VxMeasureBeepOff quiet;
    m_pMeasure->MeasurePhotoSize(m_pEditPhoto->GetId());
    return 1;
  }
  if (m_PreStep == PreStepPixelExtent) {
    // The handler runs for each stored point, so the first of the two extent points ends here.
    if (m_pEditPhoto->CountMeasure() != 2) return 1;
    // Turns the two points into the digitizer region and empties the list, which must happen
    // before any cross is added.
    AktivatePreMeasPhoto();
    if (m_PreMode == PreReseauDigitalSensor) {
      MeasureCornerCrosses();
      if (!m_bStepAdvanceSuppressed) NextStep();
    } else {
      // The first point was cross 1.
      m_LastPoint.SetId(m_nCross[0]);
      if (const VxPoint* stored = m_pEditPhoto->AddMeasure(m_LastPoint, NoBikoConversion))
        m_pMeasure->AddToMeasureDrawItemSymbol(*stored, m_pEditPhoto, NoBikoConversion);
      m_PreStep = PreStepCross2;
      TopControl()->AssignMeasId(m_nCross[1], false);
      ShowStepDlgReseauPreMeasure(PreStepCross2);
    }
    return 1;
  }

  // The analog steps and the last cross of the digital mode are advanced by this table. After size
  // mark 2, for example, at is 1 and next is cross 1, so the size marks become the region and
  // leave the list before a cross is stored.
  const auto& sequence = PreSequence(m_PreMode);
  size_t at = 0;
  while (at < sequence.size() && sequence[at] != m_PreStep) ++at;
  if (at + 1 >= sequence.size()) return 1;  // done, or a step outside the sequence
  const ePreReseauMeasureStep current = sequence[at];
  const ePreReseauMeasureStep next = sequence[at + 1];
  if (next == PreStepCross1) AktivatePreMeasPhoto();
  if (next == PreStepCross1)
    TopControl()->AssignMeasId(m_nCross[0], false);
  else if (next == PreStepCross2)
    TopControl()->AssignMeasId(m_nCross[1], false);
  UpdateDlgReseauPreMeasure(current);
  // The new step is set before NextStep or the dialog hook runs, so both already see it.
  m_PreStep = next;
  if (next == PreStepDone)
    NextStep();
  else
    ShowStepDlgReseauPreMeasure(next);
  return 1;
}

int VxReseauMeasurement::AktivatePreMeasPhoto() {
  if (!m_pEditPhoto) return 0;
  const VxPoint* first = m_pEditPhoto->FirstMeasure();
  const VxPoint* last = m_pEditPhoto->LastMeasure();
  // The two points may be any opposite corners, so the region can be unsorted; code that needs
  // ordered edges sorts it or takes minimum and maximum. Without points the former region stays.
  if (first && last) m_pEditPhoto->SetDigiRegion(VxRegion(*first, *last));
  VxProject* project = GetProject();
  if (m_pEditPhoto->IsAnalog()) {
    m_pEditPhoto->SetActiveFlag(0);
    // Photos measured before on the same place of the tablet are covered.
    const VxRegion& region = m_pEditPhoto->GetDigiRegion();
    for (VxPhoto* p = project ? project->GetPhotoList()->First() : nullptr; p; p = p->Next()) {
      // Flag 1 is given only to active photos on the same digitizer whose regions overlap this
      // one; photos lying elsewhere stay active.
      if (p != m_pEditPhoto && p->IsActive() && p->GetDigitizerId() == m_pEditPhoto->GetDigitizerId() &&
          p->GetDigiRegion().Overlap(region))
        p->SetActiveFlag(1);
    }
  }
  // The points may go only now, since the region above was built from them.
  m_pEditPhoto->DestroyMeasure();
  if (project) project->GetPhotoList()->NotifyChanged(nullptr, nullptr);
  TopControl()->SetPreResauCrossMode(m_pEditPhoto->GetId());
  return 1;
}

int VxReseauMeasurement::PrepareReseaumeasure() {
  VxProject* project = GetProject();
  if (!project || !m_pEditPhoto) return 0;
  TopControl()->SetReseauMode(project->GetProjectSettings().m_dReseauMeasure, true);
  m_Calc.SetProject(project);
  m_Calc.CalcPhotoAngle(m_pEditPhoto, nullptr);
  // The argument true selects the pre-transformation, which rests on the pre-measured crosses. If
  // it fails, their measured coordinates are left unchanged.
  if (!m_Calc.CalcReseautrafo(m_pEditPhoto, true, VxTrafo2DHelmert)) return 0;
  // The pre-measured crosses take their calibrated positions.
  m_Calc.ReplacePointCoords(m_pEditPhoto->GetMeasureList());
  return 1;
}

int VxReseauMeasurement::MeasureCornerCrosses() {
  if (!m_pEditPhoto || !m_pReseauFile) return 0;
  const VxRegion& r = m_pEditPhoto->GetDigiRegion();
  const double x0 = std::fmin(r.Left(), r.Right()), x1 = std::fmax(r.Left(), r.Right());
  const double y0 = std::fmin(r.Bottom(), r.Top()), y1 = std::fmax(r.Bottom(), r.Top());
  // The corners run around the region, so index + 2 is the diagonal corner and + 1 and + 3 are the
  // neighbours. If the first point was nearest to corner 2, cross 1 is corner 2, cross 2 is corner
  // 0 and the others are 3 and 1.
  VxPoint corners[4] = {VxPoint(0, x0, y0), VxPoint(0, x1, y0), VxPoint(0, x1, y1), VxPoint(0, x0, y1)};
  int nearest = 0;
  for (int i = 1; i < 4; ++i)
    if (corners[i].DistanceSq(m_LastPoint) < corners[nearest].DistanceSq(m_LastPoint)) nearest = i;
  VxPoint cross1 = corners[nearest];
  // This takes the two selected crosses to be diagonally opposite.
  VxPoint cross2 = corners[(nearest + 2) % 4];
  cross1.SetId(m_nCross[0]);
  cross2.SetId(m_nCross[1]);
  m_pEditPhoto->AddMeasure(cross1, NoBikoConversion);
  m_pEditPhoto->AddMeasure(cross2, NoBikoConversion);
  // Must precede the loop below, whose conversion to réseau coordinates uses the
  // pre-transformation calculated here.
  PrepareReseaumeasure();

  // The two other corners, named after their nearest crosses.
  VxPoint others[2] = {corners[(nearest + 1) % 4], corners[(nearest + 3) % 4]};
  // Both corners are named before either is added, so a failed search leaves only the two diagonal
  // crosses in the list. The method returns 0 on success as well, so its result tells nothing.
  for (VxPoint& corner : others) {
    m_pEditPhoto->ConvertBiko(&corner, PixelToReseau);
    const VxPoint* cross = m_pReseauFile->FindNearest(corner, nullptr);
    if (!cross) return 0;
    corner.SetId(cross->GetId());
  }
  for (const VxPoint& corner : others) m_pEditPhoto->AddMeasure(corner, NoBikoConversion);
  m_Calc.CalcReseautrafo(m_pEditPhoto, false, m_ChosenType);
  return 0;
}

int VxReseauMeasurement::CalcMainReseau() {
  if (!m_pEditPhoto) return 1;
  m_Calc.CalcReseautrafo(m_pEditPhoto, false, m_ChosenType);
  VxPointList* crosses = m_pEditPhoto->GetMeasureList();
  // A new transformation does not add or remove crosses, so the notification is forced for
  // listeners that show the results.
  crosses->ForceNotify();
  crosses->NotifyChanged(nullptr, nullptr);
  return 1;
}

int VxReseauMeasurement::DeleteWrongMeasuredCrossesWithMaxError(double maxX, double maxY) {
  if (!m_pEditPhoto) return 0;
  // A limit of 0 means three times the current residual: with 0.010 in X, a worst cross with a Dx
  // of 0.034 exceeds 0.030 and is removed. Exceeding the limit on one axis is enough.
  if (maxX == 0.0) maxX = 3.0 * m_Calc.GetResidualX();
  if (maxY == 0.0) maxY = 3.0 * m_Calc.GetResidualY();
  VxPoint* worst = m_pEditPhoto->FindMeasure(m_Calc.GetMaxError());
  if (!worst || (std::fabs(worst->Dx) <= maxX && std::fabs(worst->Dy) <= maxY)) return 0;
  // Taking the point out of the list passes it to this method, which must delete it.
  delete m_pEditPhoto->SubtractMeasure(worst);
  // One bad cross distorts the residuals of the others, so only the worst is removed per call and
  // everything is recalculated before the next is judged.
  CalcMainReseau();
  return 1;
}

// The limits are derived anew in each pass and so follow the residuals as crosses disappear. The
// loop ends because each successful pass shortens the list.
int VxReseauMeasurement::DeleteWrongMeasuredCrosses() {
  int removed = 0;
  while (DeleteWrongMeasuredCrossesWithMaxError(0.0, 0.0)) ++removed;
  return removed;
}

void VxReseauMeasurement::DeleteMeasures() {
  if (m_pEditPhoto) m_pEditPhoto->DestroyMeasure();
}

int VxReseauMeasurement::FinishPhotoInProject() {
  if (!m_pEditPhoto) return 1;
  // The inverse polynomial and the log file come before DestroyMeasure, while the photo still has
  // its crosses.
  if (m_pEditPhoto->GetReseauMainTrafo().GetType() == VxTrafo2DPolynom) m_Calc.CalcInvPolynomTrafo(m_pEditPhoto);
  m_pEditPhoto->SetActiveFlag(0);
  m_Calc.WriteReseauLogFile(m_pEditPhoto);
  m_pEditPhoto->DestroyMeasure();
  if (VxProject* project = GetProject()) project->GetPhotoList()->NotifyChanged(m_pEditPhoto, nullptr);
  return 1;
}
