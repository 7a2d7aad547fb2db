#include "gui/measure/VxMeasureGuiModule.h"

#include "compute/matching/VxCalcVxspTrafoGUI.h"
#include "core/model/VxPointList.h"
#include "gui/common/VxLaunchers.h"
#include "gui/images/VxDigitizerSink.h"
#include "gui/images/VxTargetScanDialog.h"
#include "gui/measure/CDlgCoordUpdate.h"
#include "gui/measure/CDlgMeasLog.h"
#include "gui/measure/CDlgMeasureControl.h"
#include "gui/measure/CDlgPointMeasure.h"
#include "gui/measure/CDlgRotateDigitalImage.h"
#include "gui/measure/CDlgSelectPhotoId.h"
#include "gui/measure/CDlgToolTargetscanner.h"
#include "gui/measure/CPhotoPropPageImo.h"
#include "gui/measure/CPhotoPropPageManipulation.h"
#include "gui/measure/VexaIpc.h"
#include "gui/measure/VxDigitalDigitizer.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxMeasureGlCoordServices.h"
#include "gui/measure/VxReseauCrossSearch.h"
#include "gui/measure/VxReseauMeasureHolder.h"
#include "gui/measure/VxReseaumessungGUI.h"
#include "gui/measure/VxTabletManager.h"
#include "gui/measure/camera/CDlgDisplayCameraDistortion.h"
#include "gui/measure/camera/CDlgUserDigicamReseau.h"
#include "gui/measure/camera/VxCameraGuiServices.h"

namespace {

// The application's handlers behind the program link's hooks: a received
// point, the request of the coordinate list (answered from inside the
// handler) and the start of a point measurement (message 101).
struct ProgramLinkBinder : LinkHdl {
  VxProgramLinkHandlers handlers;

  int LnkHdlPoint(void* link) {
    VxPoint point;
    if (!static_cast<VexaIpcComm*>(link)->GetReceivedPoint(&point) || !handlers.pointReceived) return 0;
    handlers.pointReceived(point);
    return 1;
  }
  int LnkHdlCoordList(void* link) {
    VxPointList answer;
    if (handlers.coordListRequested) handlers.coordListRequested(answer);
    return static_cast<VexaIpcComm*>(link)->SendPointList(&answer) ? 1 : 0;
  }
  int LnkHdlStartPointMeasure(void*) {
    if (handlers.startPointMeasure) handlers.startPointMeasure();
    return 1;
  }
};

}  // namespace

void VxBindProgramLink(VxMeasureGUI* measure, const VxProgramLinkHandlers& handlers) {
  VexaIpcComm* link = measure ? measure->GetVexaIpcComm() : nullptr;
  if (!link) return;
  auto binder = std::make_shared<ProgramLinkBinder>();
  binder->handlers = handlers;
  link->m_PointReceived = Link(binder.get(), &ProgramLinkBinder::LnkHdlPoint);
  link->m_CoordListRequested = Link(binder.get(), &ProgramLinkBinder::LnkHdlCoordList);
  link->AddLinkHandler(101, Link(binder.get(), &ProgramLinkBinder::LnkHdlStartPointMeasure));
  link->m_pHandlerOwner = binder;
}

void VxRegisterMeasureGui(VxMeasureGuiHost host) {
  VxDigitalVxspGUI::SetPhotoWindowOpener(host.openPhotoWindow);
  VxDigitalDigitizer::SetPhotoWindowOpener(std::move(host.openPhotoWindow));
  CDlgMeasureControl::SetMenuOpener(std::move(host.showMeasureMenu));
  // A host that put its own digitizer or window in place keeps it. The
  // digitizer list of the measuring object owns the digitizer.
  if (!VxLaunch::CreateDigitalDigitizer.IsSet())
    VxLaunch::CreateDigitalDigitizer.Set([](VxMeasureGUI* measure) -> VxDigitizer* {
      if (!measure) return nullptr;
      auto* digitizer = new VxDigitalDigitizer(measure);
      VxSetDigitizerSink(&digitizer->Sink());
      VxSetMeasureSymbolSink(measure);
      return digitizer;
    });
  // "Punktmessung" (a new dialog each time; it deletes itself) and
  // "Messprotokoll" (one at a time).
  if (!VxLaunch::OpenPointMeasure.IsSet())
    VxLaunch::OpenPointMeasure.Set([](VxMeasureGUI* measure) {
      if (!measure) return false;
      auto* dialog = new CDlgPointMeasure;
      dialog->SetMeasGui(measure);
      return dialog->DoModeless() != 0;
    });
  if (!VxLaunch::ShowMeasureLog.IsSet())
    VxLaunch::ShowMeasureLog.Set([](VxMeasureGUI* measure) { return CDlgMeasLog::Open(measure) != nullptr; });
  if (!VxLaunch::CloseTargetScanner.IsSet())
    VxLaunch::CloseTargetScanner.Set(&CDlgTargetscannerSingleton::DestroyWindow);
  if (!VxGetTargetScanDialog()) VxSetTargetScanDialog(CDlgTargetscannerSingleton::Dialog());
  // The photo property sheet's pages of the measuring GUI and its camera page's dialogs.
  VxRegisterPhotoPropPage("CPhotoPropPageManipulation", [] { return std::make_unique<CPhotoPropPageManipulation>(); });
  VxRegisterPhotoPropPage("CPhotoPropPageImo", [] { return std::make_unique<CPhotoPropPageImo>(); });
  static VxCameraGuiServices cameraServices;
  VxSetCameraPageServices(&cameraServices);
  // The digital rectification: its dialog comes through DoDlgVxspDigital.
  if (!VxLaunch::RunDigitalVxsp.IsSet())
    VxLaunch::RunDigitalVxsp.Set([](VxMeasureGUI* measure) {
      if (!measure) return false;
      VxDigitalVxspGUI digital(measure);
      return digital.DoDigital();
    });
  if (!VxLaunch::DlgDoDisplayCameraDistortion.IsSet())
    VxLaunch::DlgDoDisplayCameraDistortion.Set(&VxRunCameraDistortionDialog);
  // The magnifier's fine adjustment on réseau crosses.
  static VxMeasureReseauCrossFinder crossFinder;
  if (!VxGetReseauCrossFinder()) VxSetReseauCrossFinder(&crossFinder);
  // The photo number of an added image file, and the sensor size of a
  // digital camera without réseau description.
  if (!VxLaunch::DlgAskPhotoId.IsSet()) VxLaunch::DlgAskPhotoId.Set(&VxRunSelectPhotoId);
  if (!VxLaunch::HasPhotoWithoutDigicamReseau.IsSet())
    VxLaunch::HasPhotoWithoutDigicamReseau.Set(&VxHasPhotoWithoutDigicamReseau);
  if (!VxLaunch::RunUserDigicamReseau.IsSet()) VxLaunch::RunUserDigicamReseau.Set(&VxRunUserDigicamReseau);
  // "Reseaumessung...": one interactive measurement at a time.
  if (!VxLaunch::RunReseauMeasure.IsSet()) VxLaunch::RunReseauMeasure.Set(&VxStartReseauMeasurement);
  // The silent réseau measurement of a digital photo: on the GUI thread for
  // any caller, and for the thumbnail loader in two halves. Its worker reads
  // only the image file's header; matching and measuring change the photo
  // and run on the GUI thread, on the project that holds the photo.
  if (!VxLaunch::RunAutoReseauMeasure.IsSet())
    VxLaunch::RunAutoReseauMeasure.Set([](VxMeasureGUI* measure, VxPhoto* photo, VxReseauFile* file) {
      if (!measure || !photo) return false;
      return VxReseaumessungGUIAutoReseau(measure, photo, file).Succeeded();
    });
  if (!VxLaunch::ComputeAutoReseau.IsSet()) VxLaunch::ComputeAutoReseau.Set(&VxComputeAutoReseau);
  // The serial and Wintab tablets.
  VxRegisterTabletManager();
  // The program link's handlers of the application.
  if (!VxLaunch::BindProgramLink.IsSet()) VxLaunch::BindProgramLink.Set(&VxBindProgramLink);
  // "Rotieren..." of the photo menu.
  if (!VxLaunch::DoDlgRotateDigitalImage.IsSet()) VxLaunch::DoDlgRotateDigitalImage.Set(&VxRunRotateDigitalImage);
  if (!VxLaunch::DoDlgCoordUpdateModal.IsSet()) VxLaunch::DoDlgCoordUpdateModal.Set(&VxRunCoordUpdate);
  // The dialogs of the 3-D displays' context menu, unless a host put in its own.
  static VxMeasureGlCoordServices glCoordServices;
  if (VxGlCoordServices* previous = VxSetGlCoordServices(&glCoordServices)) VxSetGlCoordServices(previous);
}
