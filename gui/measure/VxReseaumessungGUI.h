#pragma once
// The GUI of the réseau measurement: its messages, the photo's pixel size,
// and the réseau description of a digital photo matched from its image data
// (camera type and image size). VxReseaumessungGUIAutoReseau measures a
// digital photo's réseau silently from that description.

#include "compute/rectify/VxReseauMeasurement.h"

#include <QPointer>

#include <functional>
#include <string>

class VxMeasure;
class VxPhoto;
class VxReseauFile;
class VxReseaufileList;

// What a digital photo tells about its camera.
struct VxReseauMatchData {
  std::string cameraType;  // as found; empty when none
  int width = 0;
  int height = 0;
  // The image file's size from its header; read only when needed.
  bool headerKnown = false;
  int headerWidth = 0;
  int headerHeight = 0;
};

// The camera type and size from the photo's "Exif" attribute, else from the
// tags and size of its image or thumbnail. GUI thread.
VxReseauMatchData VxReseauMatchDataOf(const VxPhoto& photo);
// The size of the largest page of the image file from its header; false when
// it cannot be read. Any thread.
bool VxReadImageHeaderSize(const std::string& path, int* width, int* height);

// The description for the data: by camera type (case and trailing blanks
// folded) with the size 0 × 0 or the photo's, the last match winning; else
// among the descriptions of the file's header size, the last one without
// camera type or the first one with one, unless that is ambiguous (two or
// more with a camera type and not exactly one without). Null when none.
// headerPath is read for the header size unless data has it.
VxReseauFile* VxMatchReseauFile(const VxReseaufileList& reseaus, const VxReseauMatchData& data,
                                const std::string& headerPath);

class CDlgReseauMeasure;
class CDlgReseauPhotoSelect;
class CDlgReseauwizzard;
class VxProject;

// The interactive measurement: the photo selection (modal), the
// pre-measurement wizard and the measurement dialog (both modeless). No
// hook blocks: the dialogs run on the event loop and move the measurement
// on from their buttons. Cancelling the photo selection ends the
// measurement through ReleaseLater, after the call that cancelled has
// returned. An object with control (withoutControl false) is ended by the
// stack's terminate call the same way; its creator (VxReseauMeasureHolder)
// deletes it.
class VxReseaumessungGUI : public VxReseauMeasurement {
 public:
  VxReseaumessungGUI(VxMeasure* measure, bool withoutControl);
  ~VxReseaumessungGUI() override;

  void DlgNoValidProject() override;
  void DlgNoReseaufileSelected() override;
  void DlgNonExternPhotoExist() override;
  void StartDlgReseauPhotoSelect() override;
  void StopDlgReseauPhotoSelect() override {}
  void StartDlgReseauPreMeasure(ePreReseaumode mode) override;
  void ShowStepDlgReseauPreMeasure(ePreReseauMeasureStep step) override;
  void UpdateDlgReseauPreMeasure(ePreReseauMeasureStep step) override;
  void StopDlgReseauPreMeasure() override;
  void StartDlgReseauMeasure() override;
  void StopDlgReseauMeasure() override;
  bool GetPhotoPixelSize(VxRegion* pixels, int* rotation) override;
  VxReseauFile* FindMatchingReseauFromImageData() override;

  // The header size to use instead of reading the file (read elsewhere).
  void SetHeaderSize(int width, int height);
  // The project whose réseau list the matching reads and whose photo is
  // measured (null: the measuring object's).
  void SetPhotoProject(VxProject* project);
  VxProject* GetPhotoProject() const;
  VxMeasure* GetContext() const { return m_pContext; }

  // How the wizard's cross pages help: 1 the cross below the mouse is
  // fine-adjusted automatically, 2 the réseau is the sensor (its corners
  // are clicked), 0 neither (analog photos).
  int GetCrossMode() const;

  // Open dialogs; null when closed.
  CDlgReseauPhotoSelect* GetPhotoSelectDialog() const;
  CDlgReseauwizzard* GetWizard() const;
  CDlgReseauMeasure* GetMeasureDialog() const;

  // Asks the owner to end this measurement once the current call has
  // returned (the photo selection was cancelled).
  virtual void ReleaseLater();
  // The control stack asks every task to end (project closes).
  int LnkHdlTerminateGui(void* argument);

 private:
  void CloseDialogs();

  VxMeasure* m_pContext = nullptr;  // not owned
  VxProject* m_pPhotoProject = nullptr;
  bool m_bHeaderKnown = false;
  int m_nHeaderWidth = 0;
  int m_nHeaderHeight = 0;
  // Guarded: a dialog may go with a window that owns it.
  QPointer<CDlgReseauPhotoSelect> m_pPhotoSelect;
  QPointer<CDlgReseauwizzard> m_pWizard;
  QPointer<CDlgReseauMeasure> m_pMeasureDlg;
};

// Measures the réseau of a digital photo without any dialog (the
// description given, or matched from the image data) and turns the photo
// back to its rotation. The measurement runs in the constructor, on the
// photo's project (null: the measuring object's).
class VxReseaumessungGUIAutoReseau : public VxReseaumessungGUI {
 public:
  // headerWidth/-Height > 0: the file's header size, read before.
  VxReseaumessungGUIAutoReseau(VxMeasure* measure, VxPhoto* photo, VxReseauFile* file, int headerWidth = 0,
                               int headerHeight = 0, VxProject* project = nullptr);
  ~VxReseaumessungGUIAutoReseau() override;
  bool Succeeded() const { return m_bSucceeded; }

  void DlgNoValidProject() override {}
  void DlgNoReseaufileSelected() override {}
  void DlgNonExternPhotoExist() override {}
  void StartDlgReseauPhotoSelect() override {}
  void StartDlgReseauPreMeasure(ePreReseaumode) override {}
  void ShowStepDlgReseauPreMeasure(ePreReseauMeasureStep) override {}
  void UpdateDlgReseauPreMeasure(ePreReseauMeasureStep) override {}
  void StopDlgReseauPreMeasure() override {}
  void StartDlgReseauMeasure() override {}
  void StopDlgReseauMeasure() override {}
  void ReleaseLater() override {}

 private:
  bool m_bSucceeded = false;
};

// The thumbnail loader's form, called on its worker with a copy of the
// photo: reads the image file's header there and returns what the GUI
// thread does to the photo of the project that holds it (empty for a photo
// that is not an inactive digital one): the silent measurement on that
// project, matched against its réseau list.
std::function<void(VxProject&, VxPhoto&)> VxComputeAutoReseau(const VxPhoto& snapshot);
