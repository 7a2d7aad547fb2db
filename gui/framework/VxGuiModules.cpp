// The registration calls of the main GUI library's modules. Each module that
// fills slots of VxLaunchers.h adds its lines here.

#include "gui/framework/VxGuiModules.h"
#include "gui/framework/dialogs/CDlgSertabConfig.h"

#include "compute/project/VxProject.h"
#include "gui/cad/VxCadSuperimpositionGui.h"
#include "gui/cad/wizard/CDlgVexaToCadWizzard.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/export/CDlgExportCoo.h"
#include "gui/export/CDlgVexaExportWizzard.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/VxAppCommandFacade.h"
#include "gui/framework/VxCadPointLabelSequence.h"
#include "gui/framework/app/CVexaApp.h"
#include "gui/framework/dialogs/CAboutVexa.h"
#include "gui/framework/dialogs/CDlgSelectZoriJob.h"
#include "gui/framework/documents/VxDocumentCommands.h"
#include "gui/framework/mainframe/VxPopupMenus.h"
#include "gui/framework/printing/CImagePrinter.h"
#include "gui/framework/settings/CDlgSettings.h"
#include "gui/framework/settings/VxCameraComboChoice.h"
#include "gui/framework/views/CPointCloudListCtrl.h"
#include "gui/framework/views/VxLoaderDoneSlots.h"
#include "gui/images/CDlgDefineRegionOfInterest.h"
#include "gui/images/VxGuiImagePorts.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/import/VxImportGuiModule.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxMeasureGuiModule.h"
#include "gui/measure/camera/CDlgUserDigicamReseau.h"
#include "gui/ortho/VxOrthoGuiModule.h"
#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"
#include "gui/rectify/VxRectifyGuiModule.h"
#include "gui/rectify/digital/CDlgVxspDigital.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/features/VxAttributeImgFeature.h"

#include <QApplication>
#include <QMenu>

#include <memory>

namespace {

// The page dialog, except when nobody may be asked: then the first page, as
// the image library takes it without a chooser.
class PromptingPageChooser : public VxPageChooser {
 public:
  int ChoosePage(const VxPhoto& photo, const std::vector<VexaGmImageInfo>& pages) override {
    if (VxPrompts::IsUnattended()) return 1;
    return m_Dialog.ChoosePage(photo, pages);
  }

 private:
  VxDialogPageChooser m_Dialog;
};

// The image library's GUI side (gui/images): page dialog, wait cursor, GUI
// thread, texts and photo services. Only with a widget application: the
// wait cursor and the dialog need one.
void RegisterImagePorts() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  VxInstallGuiImagePorts();
  // The image view's context menu, unless another one is in place.
  static VxAppImagePopupMenu popupMenu;
  if (!VxGetImagePopupMenu()) VxSetImagePopupMenu(&popupMenu);
  static PromptingPageChooser chooser;
  VxSetPageChooser(&chooser);
}

// The regions-of-interest dialog (gui/images) over the project's photos.
void RegisterRegionsDialog() {
  VxLaunch::OpenRegionsOfInterest.Set([](VxMeasureGUI* measure) {
    VxProject* project = measure ? measure->GetProject() : nullptr;
    if (!project) return false;
    return CDlgDefineRegionOfInterest::GetInstance(project->GetPhotoList()) != nullptr;
  });
  VxLaunch::CloseRegionsOfInterest.Set(&CloseDefineRegionOfInterestDialog);
}

// Removes the photo's attribute of the kind; true when it had one.
template <class Attribute>
bool RemoveAttribute(VxPhoto* photo) {
  if (!Attribute::Find(photo)) return false;
  Attribute::Delete(photo);
  return true;
}

// The photo overlays (gui/images/overlays) and the attributes they draw:
// feature points of every level without descriptors, detected ellipses
// (renewed: read again from the target file), dense measurements.
void RegisterPhotoOverlays() {
  VxLaunch::ShowPhotoIdLabel.Set(&ShowPhotoIdLabel);
  VxLaunch::ShowFeatureOverlay.Set([](VxPhoto* photo) {
    VxAttributeImgFeature::FindOrLoad(photo, VxImgFeatures::kAllLevels, false);
    return true;
  });
  VxLaunch::HideFeatureOverlay.Set(&RemoveAttribute<VxAttributeImgFeature>);
  VxLaunch::ShowEllipseOverlay.Set([](VxPhoto* photo, bool renew) {
    if (!renew) {
      VxAttributeHoughElements::FindOrLoad(photo);  // repaints the photo itself
      return false;
    }
    VxAttributeHoughElements::Load(photo);
    return true;
  });
  VxLaunch::HideEllipseOverlay.Set(&RemoveAttribute<VxAttributeHoughElements>);
  VxLaunch::ShowDenseOverlay.Set([](VxPhoto* photo) { return VxAttributeHdMeasure::FindOrLoad(photo) != nullptr; });
  VxLaunch::HideDenseOverlay.Set(&RemoveAttribute<VxAttributeHdMeasure>);
}

// Printing (gui/framework/printing): the image views' printer and the page
// setup command.
void RegisterPrinting() {
  VxSetImagePrinter(&CImagePrinter::Instance());
  VxLaunch::RunPageSetup.Set([](VxProject* project) { CImagePrinter::Instance().RunPageSetup(project); });
}

// The settings sheet (gui/framework/settings).
void RegisterSettingsSheet() {
  VxLaunch::RunSettingsSheet.Set(&CDlgSettings::Run);
  VxLaunch::CreateCameraChoice.Set([](QWidget* parent) -> VxCameraChoice* { return new VxCameraComboChoice(parent); });
}

// The about box and the instrument job choice (gui/framework/dialogs).
void RegisterAboutBox() {
  VxLaunch::RunDlgAboutVexa.Set(&RunDlgAboutVexaBox);
  VxLaunch::SelectInstrumentJob.Set(&RunDlgSelectZoriJob);
}

// The export wizard and the object point CSV export (gui/export).
void RegisterExport() {
  VxLaunch::RunExportCoo.Set([](VxProject* project) { return DoDlgExportCoo(project); });
  VxLaunch::RunExportWizard.Set([](VxProject* project) { return DoDlgVexaExportWizzard(project); });
  // The wizard's point clouds: the project window's list with its "Aktiv"
  // check boxes, which choose the clouds written.
  VxLaunch::CreatePointCloudList.Set([](QWidget* parent, VxProject* project) -> QWidget* {
    auto* list = new CPointCloudListCtrl(parent);
    static const eVxPointCloudDispFormat columns[] = {VxCloudListId, VxCloudListActive, VxCloudListName,
                                                      VxCloudListPoints, VxCloudListEnd};
    list->SetFormat(columns);
    if (project) list->SetContainer(&project->GetPointCloudContainer());
    list->DoInitialUpdate();
    list->OptimizeColumn(-1);
    return list;
  });
}

// The instrument job import and the panorama mosaics (gui/import); the
// project window builds the panoramas after the thumbnails of an imported
// job are loaded.
void RegisterImport() {
  VxRegisterImportGui();
  VxSetBuildPanoramasSlot([](VxProject* project) {
    if (!VxLaunch::ContainsPanoramas(project)) return false;
    VxLaunch::BuildPanoramas(project);
    return true;
  });
}

}  // namespace

void VxRegisterGuiModules() {
  VxAppCommandFacade::Register();  // the image windows' commands
  RegisterImagePorts();
  RegisterRegionsDialog();
  RegisterPhotoOverlays();
  RegisterPrinting();
  RegisterSettingsSheet();
  RegisterAboutBox();
  RegisterExport();
  RegisterImport();
  VxRegisterCadPointLabelSequence();
  VxRegisterCadSuperimposition();                             // the photos' CAD overlay and its list
  VxLaunch::DlgDoVexaObjectToCAD.Set(&DlgDoVexaObjectToCAD);  // the transfer-to-drawing wizard
  VxRegisterDocuments();
  VxRegisterRectifyGui();  // the photo property sheet's plane list
  const auto openPhotoWindow = [](VxPhoto* photo) { return CVexaAppBaseStatic::CreatePhotoWindow(photo) != 0; };
  // Its orthophoto page, and the orthophoto computation's windows.
  VxRegisterOrthoGui(openPhotoWindow);
  VxRegisterOrthoDialogs();
  VxRegisterDigitalVxspDialogs();  // the digital rectification and its two small dialogs
  VxMeasureGuiHost host;
  host.openPhotoWindow = openPhotoWindow;
  host.showMeasureMenu = [](QWidget* owner, QPoint at) {
    std::unique_ptr<QMenu> menu(CPopupMenuMeasure::Create(owner));
    CVexaApp* app = CVexaApp::Instance();
    if (app) app->Router().UpdateActions(menu->actions());
    const unsigned command = VxMenuCommand(menu->exec(at));
    menu.reset();
    if (command != 0 && app) app->Router().Dispatch(command);
  };
  VxRegisterMeasureGui(std::move(host));
  // After a project's thumbnails are loaded: the sensor size of a digital
  // camera that no réseau description knows (not waiting for the answer).
  VxSetDigicamReseauSlot(
      [](QWidget* parent, VxProject* project, VxPhoto*) { VxOpenUserDigicamReseau(project, parent); });
  VxRegisterTabletDialogs();  // the serial tablet's configuration and window
}
