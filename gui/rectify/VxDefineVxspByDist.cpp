/*
 * Computes a plane from a set of distances and the corners measured on one photo. Distance edits,
 * deletions and measurements on a selected photo end in Calc, which computes, lets Display copy
 * the status into the text and the OK state, and reports the change. Accept stores a copy of the
 * plane and keeps the distances in a process-wide object, from which the next instance starts.
 */
#include "gui/rectify/VxDefineVxspByDist.h"

#include "compute/matching/VxVxspStatusMessage.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/digital/VxVxspDigitalRules.h"

#include <cmath>
#include <cstdio>

namespace {

// The distances of the last OK, for the next dialog of this process.
VxVxspDist& LastAccepted() {
  // Created on first use and returned by reference, so callers read and overwrite the same object.
  static VxVxspDist distances;
  return distances;
}

}  // namespace

QString VxDistanceText(double distance, eVxUnit unit) {
  char number[64];
  std::snprintf(number, sizeof number, "%.4f ", distance);
  return QString::fromLatin1(number) + QString::fromStdString(VxVxspUnitText(unit));
}

QString VxDistanceRuleText() {
  return QStringLiteral("Geben sie genau 5 Strecken ein. Eine Strecke muß den Wert 0 haben.");
}

VxDefineVxspByDist::VxDefineVxspByDist() : m_Dist(LastAccepted()) {
  m_StatusText = QString::fromStdString(GetVxspStatusMessage(CalcVxspNoPhoto));
}

VxDefineVxspByDist::~VxDefineVxspByDist() = default;

VxVxspDist VxDefineVxspByDist::LastAcceptedDistances() { return LastAccepted(); }

void VxDefineVxspByDist::SetLastAcceptedDistances(const VxVxspDist& distances) { LastAccepted() = distances; }

void VxDefineVxspByDist::Start(VxMeasureGUI* measure) {
  PushDefinitionControl(measure, 1, 4, Link(this, &VxDefineVxspByDist::LnkHdlMeasure));
}

// ---- distances

void VxDefineVxspByDist::SetDistance(int i, double distance) {
  m_Dist.Set(i, distance);
  Calc();
}

void VxDefineVxspByDist::SetDistances(const VxVxspDist& distances) {
  m_Dist = distances;
  Calc();
}

void VxDefineVxspByDist::MakeRectangle() {
  const double s1 = m_Dist.Get(1);
  const double s2 = m_Dist.Get(2);
  m_Dist.Set(3, s1);
  m_Dist.Set(4, s2);
  // Sides 3 and 4 give the distances 3, 4, 3, 4, 5 and 0, which meets the rule of five distances
  // and one zero. The values are set directly in m_Dist so that Calc runs once, on the complete
  // set.
  m_Dist.Set(5, std::sqrt(s1 * s1 + s2 * s2));
  m_Dist.Set(6, 0.0);
  Calc();
}

// ---- photo

void VxDefineVxspByDist::SelectPhoto(VxPhoto* photo) {
  if (m_pPhoto && m_pPhoto != photo) m_pPhoto->GetMeasureList()->Destroy();
  m_pPhoto = photo;
  if (photo) {
    m_Plane.DoCalcTrafoByDist(photo, m_Dist);
    if (photo->GetCamera().GetId() != 0) {
      // SetCamera runs Calc, which also displays the status and reports the change, hence the
      // return. Without a camera only the computation above has run, and status text and OK keep
      // their earlier state.
      SetCamera(&photo->GetCamera());
      return;
    }
  }
  Changed();
}

// ---- computation

void VxDefineVxspByDist::Calc() {
  m_Plane.DoCalcTrafoByDist(m_pPhoto, m_Dist);
  Display();
  Changed();
}

void VxDefineVxspByDist::Display() {
  m_StatusText = QString::fromStdString(GetVxspStatusMessage(static_cast<eCalcVxspStatus>(GetStatus())));
  m_bOkEnabled = GetStatus() == CalcVxspOk;
}

// ---- buttons

void VxDefineVxspByDist::DeletePoint() {
  if (!m_pPhoto) return;
  delete m_pPhoto->SubtractMeasure(m_nPointNumber);
  Calc();
}

void VxDefineVxspByDist::MeasurementsRenumbered() {
  if (!m_pPhoto) return;
  Calc();
  if (m_pMeasure) {
    // The symbols are taken away and added again from the photo's measurements, so that the
    // drawing follows the new numbers.
    m_pMeasure->DeleteMeasureDrawItemSymbol(0, m_pPhoto, true);
    m_pMeasure->AddMeasureAsDrawItemSymbol(0, m_pPhoto);
  }
}

void VxDefineVxspByDist::TakeOverPlane(VxVxspTrafo* plane) {
  if (!m_pPhoto || !plane) return;
  // Emptied first, so that only the corners of the given plane remain. The distances in m_Dist are
  // not touched, and Calc runs once, after the last corner.
  m_pPhoto->GetMeasureList()->Destroy();
  if (m_pMeasure) m_pMeasure->DeleteMeasureDrawItemSymbol(0, m_pPhoto, false);
  for (const VxPoint* p = plane->GetBikoList().GetPointList().First(); p; p = p->Next()) {
    if (m_pMeasure) m_pMeasure->AddToMeasureDrawItemSymbol(*p, m_pPhoto, BikoToPixel);
    m_pPhoto->GetMeasureList()->Add(*p);
  }
  Calc();
}

VxVxspTrafo* VxDefineVxspByDist::Accept(const QString& name) {
  LastAccepted() = m_Dist;
  VxProject* project = GetProject();
  if (project) project->SetDirty(true);
  // The status is that of the last computation; nothing is recomputed here. The distances are
  // remembered and the project marked as modified even when this returns null.
  if (!m_pPhoto || GetStatus() != CalcVxspOk) return nullptr;
  m_Plane.SetName(name.toUtf8().constData());
  VxVxspTrafo* added = m_pPhoto->AddVxspTrafo(static_cast<const VxVxspTrafo&>(m_Plane), true);
  if (!added) return nullptr;
  added->SetActive(true);
  if (project) m_Plane.WriteLogfile(project, &m_Dist);
  return added;
}

// ---- links

int VxDefineVxspByDist::LnkHdlMeasure(void*) {
  if (m_pPhoto) {
    Calc();
    return 1;
  }
  // The computation happens inside SelectPhoto, so Calc is not called here.
  ChooseMeasuredPhoto();
  return 1;
}
