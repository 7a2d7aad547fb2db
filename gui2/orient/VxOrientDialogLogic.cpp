/*
 * Computes the figures, texts, ids and yes/no answers that the orientation dialogs show, without
 * touching a widget. The functions keep no changing state between calls, so a dialog can ask again
 * whenever its input changes. RecomputeNewCoordSystem and FillComparisonDisplay also work on an
 * object passed in: the first runs its calculation, the second refills the list.
 */
#include "gui2/orient/VxOrientDialogLogic.h"

#include "compute/orient/VxChangeCoordSystem.h"
#include "compute/orient/VxModelOrientation.h"
#include "compute/orient/VxOrientPhotoUpdate.h"
#include "compute/orient/VxSinglePhotoOrientation.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/orient/VxOrientStatTexts.h"

namespace VxOrientDialogRules {

// 450 gon is reduced to 50 and still gives 0, because each lower bound is exclusive; 500 becomes
// 100 and gives 1.
int KappaRotation(double gon) {
  while (gon >= 400.0) gon -= 400.0;
  if (gon > 50.0 && gon <= 150.0) return 1;
  if (gon > 150.0 && gon <= 250.0) return 2;
  if (gon > 250.0 && gon <= 350.0) return 3;
  return 0;
}

// The ids do not follow the rotation in numeric order, hence tables instead of arithmetic. A
// rotation outside 0 to 3 is treated as 0, which keeps the index in range.
int KappaButtonId(bool left, int rotation) {
  static const int kLeft[4] = {4294, 4291, 4292, 4293};
  static const int kRight[4] = {4128, 4131, 4129, 4130};
  if (rotation < 0 || rotation > 3) rotation = 0;
  return left ? kLeft[rotation] : kRight[rotation];
}

QString UnitShortName(eVxUnit unit) {
  switch (unit) {
    case VxUnitNone: return QString();
    case VxUnitMillimeter: return QStringLiteral("mm");
    case VxUnitCentimeter: return QStringLiteral("cm");
    case VxUnitMeter: return QStringLiteral("m");
    case VxUnitMicrometer: return QStringLiteral("µm");
    case VxUnitFoot: return QStringLiteral("ft");
    case VxUnitInch: return QStringLiteral("in");
  }
  // The switch has no default, so a value outside the listed units ends up here.
  return QStringLiteral("??");
}

QString DeviationText(double value, eVxUnit unit) { return QString::asprintf("%.5f ", value) + UnitShortName(unit); }

QString ToleranceText(double value, eVxUnit unit) { return QString::asprintf("%2.4f ", value) + UnitShortName(unit); }

double ClampTolerance(double value) { return value < 0.01 ? 0.01 : value; }

// Zero counts as a downward step. With step 1, 0.05 would become -0.05 and is returned as 0.01.
double StepTolerance(double value, int step) { return ClampTolerance(step < 0 ? value + 0.1 : value - 0.1); }

bool IsRejectedPoint(const VxPoint& point) { return point.IsFlagSet(VxTrafo3dRejectedFlag) != 0; }

unsigned int CommonPointFilter(const VxObject* object) {
  // The cast gives null for a null object and for one that is not a point; both are filtered out.
  const auto* point = dynamic_cast<const VxPoint*>(object);
  return point != nullptr && point->IsFlagSet(VxTrafo3dWrittenFlag) != 0 ? 1u : 0u;
}

unsigned int RenumberProposal(const VxPoint* selected) { return selected != nullptr ? selected->GetId() : 1u; }

PhotoUpdateTexts MakePhotoUpdateTexts(const VxPhotoUpdateInfo& info) {
  PhotoUpdateTexts texts;
  if (info.m_pPhoto == nullptr) return texts;
  texts.photo = QString::fromUtf8(VxPhotoGuiString(info.m_pPhoto, false).chars());
  double old[3] = {0, 0, 0};
  double fresh[3] = {0, 0, 0};
  info.m_pPhoto->GetPosAOR(&old[0], &old[1], &old[2]);
  // With neither orientation in the record the new position stays 0, so the difference is the
  // negated old position.
  if (info.m_pModelOrientation != nullptr)
    static_cast<const VxAORData&>(*info.m_pModelOrientation).GetPosAOR(&fresh[0], &fresh[1], &fresh[2]);
  else if (info.m_pSinglePhotoOrientation != nullptr)
    static_cast<const VxAORData&>(*info.m_pSinglePhotoOrientation).GetPosAOR(&fresh[0], &fresh[1], &fresh[2]);
  for (int i = 0; i < 3; ++i) {
    texts.existing[i] = QString::asprintf("%.4f", old[i]);
    texts.fresh[i] = QString::asprintf("%.4f", fresh[i]);
    // Taken from the unrounded values: 1.00004 and 1.00006 show as 1.0000 and 1.0001, yet their
    // difference shows as 0.0000.
    texts.difference[i] = QString::asprintf("%.4f", fresh[i] - old[i]);
  }
  return texts;
}

NewCoordResult RecomputeNewCoordSystem(VxChangeCoordSystem& change) {
  NewCoordResult result;
  // The second call runs only if the first returned 0, so the figures or status read below follow
  // the last attempt.
  result.ok = change.CalcNewCoordSystem(4) != 0 || change.CalcNewCoordSystem(3) != 0;
  if (result.ok) {
    const VxPoint& rms = change.GetResidualPoint();
    // The looked-up text is itself the format string: a translation must keep four floating-point
    // conversions in the order scale, dx, dy, dz.
    result.text = QString::asprintf(
        VxGUI2Module()
            .Text("D3030.4316", QStringLiteral("Maßstab: %.3f  Mittlere Abweichungen: dx: %.3f, dy: %.3f, dz: %.3f"))
            .toUtf8()
            .constData(),
        change.m_dScale, rms.Dx, rms.Dy, rms.Dz);
  } else {
    result.status = change.GetStatus();
    result.text = GetTrafo3DErrorAsText(change.GetStatus());
  }
  return result;
}

int LokalSystemStatus(const VxLokalSystem& system, const VxPointList* points) {
  eTrafo3DStatus status = Trafo3dStatusOk;
  if (system.IsValid(status, points, true)) return 0;
  // An invalid system whose status is still Ok gives -1, so that it cannot be mistaken for the
  // valid result 0.
  return status == Trafo3dStatusOk ? -1 : static_cast<int>(status);
}

PlaneButtons PlaneButtonsFor(int axisMode) {
  PlaneButtons buttons;
  buttons.xy = axisMode != VxLokalSystem::AxisZ;
  buttons.xz = axisMode != VxLokalSystem::AxisY;
  buttons.yz = axisMode != VxLokalSystem::AxisX;
  return buttons;
}

void FillComparisonDisplay(const VxPointList& compared, VxPointList& display, bool deviations) {
  display.Destroy();
  for (const VxPoint* p = compared.First(); p; p = p->Next()) {
    if (p->IsFlagSet(1) == 0) continue;
    auto* copy = new VxPoint(*p);
    // Passing the copy's own flags clears every bit that is set, including the selection bit it
    // was chosen by. The point in the compared list keeps its flags.
    copy->ClearFlag(copy->GetFlag());
    if (!deviations) copy->Dx = copy->Dy = 0.0;
    display.Add(copy);
  }
}

}  // namespace VxOrientDialogRules
