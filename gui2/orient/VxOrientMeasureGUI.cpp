/*
 * Connects the orientation workflow to its modeless window and its modal dialogs. The constructor
 * binds the links of both orientations to this object and then opens the window; from then on a
 * calculation calls a handler, which shows a dialog, logs a text or refreshes the window, and
 * answers with an int. Start values, local system and unit are written back to the model or
 * project, not kept here. The window pointer and the destroying flag together decide how the
 * window is closed, so both must be right before StopDlgMeasure runs.
 */
#include "gui2/orient/VxOrientMeasureGUI.h"

#include "compute/orient/VxOrientPhotoUpdate.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxIdTable.h"
#include "core/base/VxLogger.h"
#include "core/geometry/VxLokalSystem.h"
#include "gui/common/VxPrompts.h"
#include "gui2/orient/CDlgOrientDialogs.h"
#include "gui2/orient/CDlgOrientMeasure.h"
#include "gui2/orient/VxOrientDialogLogic.h"
#include "gui2/orient/VxOrientMeasureRules.h"
#include "gui2/orient/VxOrientStatTexts.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// The count sits in a function-local static, which is initialised on first use. Both constructors
// raise it and the destructor lowers it; assignment leaves it alone, since no object is made or
// lost.
int& Live() {
  static int count = 0;
  return count;
}

// A window without parent belongs to the program's main window.
QWidget* MainWindow() {
  // The first main window found is taken. If there is none, the caller gets null and the dialog is
  // created without a parent.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(widget) != nullptr) return widget;
  return nullptr;
}

}  // namespace

VxOrientMeasureGUI::VxOrientMeasureGUI(VxMeasure* measure) : VxOrientMeasure(measure) {
  ++Live();
  // The links are bound before the window opens, so that anything the window starts already finds
  // its handlers.
  BindLinks();
  StartDlgMeasure();
}

VxOrientMeasureGUI::VxOrientMeasureGUI(const VxOrientMeasureGUI& other) : VxOrientMeasure(other) {
  // A copy has no window: only one object owns a window.
  ++Live();
  // Links carry the object whose handler they call. Binding them again makes them name this copy,
  // whatever the base class copied.
  BindLinks();
}

// Only the workflow is assigned. The target keeps its own window, and its links are bound again so
// that they lead to the target and not to the source.
VxOrientMeasureGUI& VxOrientMeasureGUI::operator=(const VxOrientMeasureGUI& other) {
  if (this != &other) {
    VxOrientMeasure::operator=(other);
    BindLinks();
  }
  return *this;
}

VxOrientMeasureGUI::~VxOrientMeasureGUI() {
  // Must be set before StopDlgMeasure, which otherwise would only ask the window to end later,
  // when this object no longer exists.
  m_bDestroying = true;
  StopDlgMeasure();
  --Live();
}

int VxOrientMeasureGUI::LiveCount() { return Live(); }

// The two orientations share the handlers for the result and for the photo update, but each has
// its own message handler, because the status text comes from a different source.
void VxOrientMeasureGUI::BindLinks() {
  VxModelOrientation& model = GetModelOrientation();
  model.SetRelorMsgLink(Link(this, &VxOrientMeasureGUI::LinkHdlRelorMsg));
  model.SetHookLink(VxModelOrientation::HookSelectCoordSystem,
                    Link(this, &VxOrientMeasureGUI::LinkHdlDlgSelectCoordSystem));
  model.SetHookLink(VxModelOrientation::HookLokalSystem, Link(this, &VxOrientMeasureGUI::LinkHdlDlgLokalSystem));
  model.SetHookLink(VxModelOrientation::HookOrientLokalSysInvalid,
                    Link(this, &VxOrientMeasureGUI::LinkHdlDlgOrientLokalSysInvalid));
  model.SetHookLink(VxModelOrientation::HookOrientByObjPtsInvalid,
                    Link(this, &VxOrientMeasureGUI::LinkHdlDlgOrientByObjPtsInvalid));
  model.SetHookLink(VxModelOrientation::HookAbsorResult, Link(this, &VxOrientMeasureGUI::LinkHdlDlgAbsorResult));
  model.SetHookLink(VxModelOrientation::HookRelorResult, Link(this, &VxOrientMeasureGUI::LinkHdlDlgRelorResult));
  model.SetHookLink(VxModelOrientation::HookPhotoUpdate, Link(this, &VxOrientMeasureGUI::LinkHdlDlgPhotoUpdate));
  VxSinglePhotoOrientation& single = GetSinglePhotoOrientation();
  single.SetHookLink(VxSinglePhotoOrientation::HookEinborMsg, Link(this, &VxOrientMeasureGUI::LinkHdlEinborMsg));
  single.SetHookLink(VxSinglePhotoOrientation::HookEinborResult,
                     Link(this, &VxOrientMeasureGUI::LinkHdlDlgRelorResult));
  single.SetHookLink(VxSinglePhotoOrientation::HookPhotoUpdate, Link(this, &VxOrientMeasureGUI::LinkHdlDlgPhotoUpdate));
}

bool VxOrientMeasureGUI::StartDlgMeasure() {
  // A second call keeps the window already open, so there is at most one for each object.
  if (m_pDlgMeasure != nullptr) return true;
  m_pDlgMeasure = new CDlgOrientMeasure(this, MainWindow());
  m_pDlgMeasure->ShowModeless();
  return true;
}

bool VxOrientMeasureGUI::StopDlgMeasure() {
  // The local pointer is needed because the member is cleared before the dialog is released and
  // deleted.
  CDlgOrientMeasure* dialog = m_pDlgMeasure;
  if (dialog == nullptr) return true;
  if (m_bDestroying) {
    // The object goes first: the window must not delete it again.
    m_pDlgMeasure = nullptr;
    dialog->ReleaseGUI();
    delete dialog;
  } else {
    // The window ends the pair from the event loop, so that this object
    // outlives the call.
    dialog->End();
  }
  return true;
}

// Having no window is not an error: the call does nothing and still returns true.
bool VxOrientMeasureGUI::DlgMeasureDispOrientResult() {
  if (m_pDlgMeasure != nullptr) m_pDlgMeasure->DisplayOrientResult();
  return true;
}

// Offers the two kappas as quarter turns, so an accepted value is rounded to full hundreds of gon:
// 190 gon preselects turn 2 and is stored as 200. Cancelling leaves the start values untouched.
bool VxOrientMeasureGUI::DlgKappaValues() {
  VxRelorStartvalue& start = GetModelOrientation().GetStartValue();
  CDlgOrientKappa dialog(m_pDlgMeasure);
  dialog.m_PhotoLeft = QString::fromUtf8(VxPhotoGuiString(GetFirstPhoto(), false).chars());
  dialog.m_PhotoRight = QString::fromUtf8(VxPhotoGuiString(GetSecondPhoto(), false).chars());
  dialog.m_RotationLeft = VxOrientDialogRules::KappaRotation(start.GetKappa1());
  dialog.m_RotationRight = VxOrientDialogRules::KappaRotation(start.GetKappa2());
  dialog.Init();
  if (dialog.exec() != QDialog::Accepted) return false;
  // Default comes before the two setters, so that it cannot overwrite the chosen kappas.
  start.Default();
  start.SetKappa1(100.0 * dialog.m_RotationLeft);
  start.SetKappa2(100.0 * dialog.m_RotationRight);
  return true;
}

bool VxOrientMeasureGUI::DlgRelorStartValues() {
  // The dialog gets the address of the model's own start values, not of a copy; the return value
  // only tells whether it was accepted.
  CDlgRelorStartvalue dialog(&GetModelOrientation().GetStartValue(), m_pDlgMeasure);
  return dialog.exec() == QDialog::Accepted;
}

bool VxOrientMeasureGUI::DlgEinborStartValues() {
  CDlgEinorStartvalue dialog(&GetSinglePhotoOrientation().GetStartwerte(), m_pDlgMeasure);
  return dialog.exec() == QDialog::Accepted;
}

QString VxOrientMeasureGUI::GetEinbOrientStatAsText() const { return GetOrientStatAsText(GetEinborStat()); }

QString VxOrientMeasureGUI::GetModelOrientStatAsText() const { return GetOrientStatAsText(GetRelorStat()); }

int VxOrientMeasureGUI::LinkHdlRelorMsg(void*) {
  // The temporary byte array lives until the end of the full expression, so the pointer stays
  // valid during the call.
  VxApplicationLogger::LogText(3, GetModelOrientStatAsText().toUtf8().constData());
  return 1;
}

int VxOrientMeasureGUI::LinkHdlEinborMsg(void*) {
  VxApplicationLogger::LogText(3, GetEinbOrientStatAsText().toUtf8().constData());
  return 1;
}

int VxOrientMeasureGUI::LinkHdlDlgSelectCoordSystem(void*) {
  CDlgSelectCoordSystem dialog(GetMeasure(), m_pDlgMeasure);
  dialog.exec();
  return 1;
}

// The current local system is loaded before Init, so that the dialog can start from it. Cancelling
// returns 0 and writes nothing back; accepting stores the system in the model and the unit in the
// project, if there is one. Without a project the dialog starts in millimetres.
int VxOrientMeasureGUI::LinkHdlDlgLokalSystem(void*) {
  VxModelOrientation& model = GetModelOrientation();
  VxProject* project = GetProject();
  CDlgDefineLokalSystem dialog(model.GetModellList(), project != nullptr ? project->GetUnit() : VxUnitMillimeter,
                               m_pDlgMeasure);
  model.GetProjectLokalSystem(&dialog.m_LokalSystem);
  dialog.Init();
  if (dialog.exec() != QDialog::Accepted) return 0;
  model.SetProjectLokalSystem(dialog.m_LokalSystem);
  if (project != nullptr) project->SetUnit(dialog.m_Unit);
  return 1;
}

// Collects only the details that the message for this status needs: the common ids for too few
// points, the local system for a scale error. For other statuses both stay as constructed, and
// ModelOrientErrorText does not read them.
int VxOrientMeasureGUI::LinkHdlDlgOrientLokalSysInvalid(void*) {
  VxModelOrientation& model = GetModelOrientation();
  const eTrafo3DStatus status = model.GetStatus();
  std::vector<unsigned int> common;
  if (status == Trafo3dTooFewPoints) {
    VxIdTable ids;
    VxProject* project = GetProject();
    VxTrafo3d::GetCommonIds(ids, project != nullptr ? project->GetCooList() : nullptr, model.GetModellList());
    for (int i = 0; i < ids.Size(); ++i) common.push_back(ids[i]);
  }
  VxLokalSystem system;
  if (status == Trafo3dScaleError) model.GetProjectLokalSystem(&system);
  const bool marks[3] = {model.GetScaleError(0), model.GetScaleError(1), model.GetScaleError(2)};
  VxPrompts::Message(VxOrientMeasureRules::ModelOrientErrorText(status, common, system, marks));
  return 1;
}

// The argument is merely passed on and not read there; the status comes from the model, so one
// text serves both cases.
int VxOrientMeasureGUI::LinkHdlDlgOrientByObjPtsInvalid(void* orientation) {
  return LinkHdlDlgOrientLokalSysInvalid(orientation);
}

// Unlike the coordinate system selection, which answers 1 however its dialog ends, this reports a
// cancelled dialog as 0.
int VxOrientMeasureGUI::LinkHdlDlgAbsorResult(void*) {
  CDlgAbsorResult dialog(&GetModelOrientation(), GetMeasure(), m_pDlgMeasure);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int VxOrientMeasureGUI::LinkHdlDlgRelorResult(void*) { return DlgMeasureDispOrientResult() ? 1 : 0; }

int VxOrientMeasureGUI::LinkHdlDlgPhotoUpdate(void* info) {
  // The link hands over an untyped pointer, which must be a VxPhotoUpdateInfo or null. Null is
  // answered with 1 and no dialog.
  if (info == nullptr) return 1;
  CDlgUpdatePhotoAor dialog(static_cast<VxPhotoUpdateInfo*>(info), m_pDlgMeasure);
  dialog.exec();
  return 1;
}
