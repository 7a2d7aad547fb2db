/*
 * Connects the rectification dialogs and two list widgets to launchers and factories, so that
 * callers can open them without knowing their classes. VxRegisterRectifyGui fills these entries
 * once at the start of their use; each launcher then builds its dialog when called. The functions
 * at the end act on the measuring dialogs that are open at that moment, to end them or to bracket
 * a save of the project.
 */
#include "gui/rectify/VxRectifyGuiModule.h"

#include "gui/common/VxLaunchers.h"
#include "gui/images/properties/CPhotoPropPage.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxPlaneChoice.h"
#include "gui/rectify/CDlgCutVxsp.h"
#include "gui/rectify/CDlgDefVxspByParallel.h"
#include "gui/rectify/CDlgDefineSip.h"
#include "gui/rectify/CDlgDefineVxspByCircle.h"
#include "gui/rectify/CDlgDefineVxspByDist.h"
#include "gui/rectify/CDlgDefineVxspByPoints.h"
#include "gui/rectify/CDlgModelessMeasure.h"
#include "gui/rectify/CDlgVxspDTMTextur.h"
#include "gui/rectify/CSipListComboBox.h"
#include "gui/rectify/CVxspListCtrl.h"

#include <memory>

namespace {

// The property sheet's view of the list; the list itself is a child of the
// page and goes with it.
class VxspListPort : public VxVxspListPort {
 public:
  explicit VxspListPort(QWidget* parent) : m_pList(new CVxspListCtrl(parent)) {
    // The column list has no count and is closed by VxVxspDispEnd, which has to stay last. Being
    // static, the array remains valid after the constructor returns.
    static const eVxVxspDispFormat columns[] = {VxVxspDispId,     VxVxspDispComment,    VxVxspDispActive,
                                                VxVxspDispRegion, VxVxspDispDistortion, VxVxspDispCamera,
                                                VxVxspDispArea,   VxVxspDispLength,     VxVxspDispEnd};
    m_pList->SetFormat(columns);
  }
  QWidget* Widget() override { return m_pList; }
  void SetTrafoList(VxVxspTrafoList* list) override {
    m_pList->SetVxspList(list);
    // The first update waits for a real list and runs once; later lists are only handed over. A
    // null list detaches the control without using up that first update.
    if (!m_pList->IsInitialUpdateDone() && list != nullptr) m_pList->DoInitialUpdate();
  }
  VxVxspTrafo* GetLastSelectedTrafo() const override { return m_pList->GetSelVxspTrafo(); }

 private:
  CVxspListCtrl* m_pList;
};

// The measuring window's choice of the projection plane.
class SipPlaneChoice : public VxPlaneChoice {
 public:
  // The combo box is created as a child of the given parent, so Qt deletes it with that parent and
  // this port must not be used afterwards.
  explicit SipPlaneChoice(QWidget* parent) : m_pCombo(new CSipListComboBox(parent)) {}
  QComboBox* Widget() const override { return m_pCombo; }
  void SetPlanes(VxPlaneList* list) override { m_pCombo->SetSipList(list); }
  void SelectPlane(unsigned id) override { m_pCombo->SelectSipPlane(id); }
  unsigned SelectedPlane() const override { return m_pCombo->GetSelId(); }

 private:
  CSipListComboBox* m_pCombo;
};

}  // namespace

// The texturing launcher is set on every call, while the dialog launchers below are set only when
// still empty, so one installed earlier stays in place.
void VxRegisterRectifyGui() {
  // The CAD host's face texturing options (the -1 loop of its command).
  VxLaunch::DoDlgVxspDTMTextur.Set(&DoDlgVxspDTMTextur);
  // Both makers run anew for each parent widget, so pages and windows do not share a port.
  VxRegisterVxspList([](QWidget* parent) { return std::make_unique<VxspListPort>(parent); });
  VxSetPlaneChoiceMaker([](QWidget* parent) { return std::make_unique<SipPlaneChoice>(parent); });
  // "Vxsp Ebene begrenzen": a new dialog each time; it deletes itself.
  if (!VxLaunch::OpenCutVxspDialog.IsSet())
    VxLaunch::OpenCutVxspDialog.Set([](VxMeasureGUI* measure) {
      // False tells the caller that no dialog was opened; the same check guards each of the dialog
      // launchers below.
      if (!measure || !measure->IsProjectValid()) return false;
      auto* dialog = new CDlgCutVxsp;
      dialog->SetMeasGui(measure);
      dialog->DoModeless();
      return true;
    });
  // "Vxsp Ebene über Punkte festlegen".
  if (!VxLaunch::OpenDefineVxspByPoints.IsSet())
    VxLaunch::OpenDefineVxspByPoints.Set([](VxMeasureGUI* measure) {
      if (!measure || !measure->IsProjectValid()) return false;
      auto* dialog = new CDlgDefineVxspByPoints;
      // The dialog gets its measuring object before it is shown.
      dialog->SetMeasGui(measure);
      dialog->DoModeless();
      return true;
    });
  // "Räumliche Ebene definieren": the end link runs on every way out (the
  // framework puts the special mode back there).
  if (!VxLaunch::OpenDefineSipDialog.IsSet())
    VxLaunch::OpenDefineSipDialog.Set([](VxMeasureGUI* measure, std::function<void()> onEnd) {
      if (!measure || !measure->IsProjectValid()) return false;
      auto* dialog = new CDlgDefineSipVexa(measure);
      // Handed over before the dialog opens, so that even an immediate end runs the link. The
      // function is moved, and onEnd must not be used after this.
      dialog->SetEndLink(std::move(onEnd));
      dialog->DoModeless();
      return true;
    });
  // "Vxsp Ebene über Strecken festlegen".
  if (!VxLaunch::OpenDefineVxspByDist.IsSet())
    VxLaunch::OpenDefineVxspByDist.Set([](VxMeasureGUI* measure) {
      if (!measure || !measure->IsProjectValid()) return false;
      auto* dialog = new CDlgDefineVxspByDist;
      dialog->SetMeasGui(measure);
      dialog->DoModeless();
      return true;
    });
  // "Vxsp Ebene über parallele Linien festlegen".
  if (!VxLaunch::OpenDefineVxspByParallel.IsSet())
    VxLaunch::OpenDefineVxspByParallel.Set([](VxMeasureGUI* measure) {
      if (!measure || !measure->IsProjectValid()) return false;
      auto* dialog = new CDlgDefVxspByParallel;
      // This dialog is started with the measuring object first and its window is created
      // afterwards; Create takes the place that DoModeless has in the other launchers.
      dialog->Start(measure);
      dialog->Create();
      return true;
    });
  // "Vxsp Ebene über Kreis festlegen".
  if (!VxLaunch::OpenDefineVxspByCircle.IsSet())
    VxLaunch::OpenDefineVxspByCircle.Set([](VxMeasureGUI* measure) {
      if (!measure || !measure->IsProjectValid()) return false;
      auto* dialog = new CDlgDefineVxspByCircle;
      dialog->Start(measure);
      dialog->DoModeless();
      return true;
    });
}

void VxEndMeasuringDialogs() { CDlgModelessMeasure::EndAll(); }

// Lets every open measuring dialog prepare for the save, for instance by putting borrowed values
// back into the project. The object has to live until the project is written.
VxMeasuringDialogsSaving::VxMeasuringDialogsSaving() {
  for (CDlgModelessMeasure* dialog : CDlgModelessMeasure::OpenDialogs()) dialog->BeginProjectSave();
}

VxMeasuringDialogsSaving::~VxMeasuringDialogsSaving() {
  // The open dialogs are asked for again instead of being remembered, so one closed during the
  // save is not touched through an old pointer.
  for (CDlgModelessMeasure* dialog : CDlgModelessMeasure::OpenDialogs()) dialog->EndProjectSave();
}
