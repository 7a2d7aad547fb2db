#pragma once
// Recording stand-ins for the services the image windows call: the command
// facade, the context menu, the image printer, the réseau cross finder and
// the CAD superimposition. Each registers itself while it lives (and puts
// back what was registered before) and records every call as one line.

#include "gui/images/VxCadSuperimpositionDrawer.h"
#include "gui/images/VxCommandFacade.h"
#include "gui/images/VxImagePopupMenu.h"
#include "gui/images/VxImagePrinter.h"
#include "gui/images/VxReseauCrossFinder.h"
#include "gui/images/VxTargetScanDialog.h"
#include "match/targets/scanner/VxTargetScanner.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

// "Switch doc <pointer or 0>", "Switch project <pointer or 0>",
// "Rotate <photo id>", the facade names of Execute calls; CanExecute
// answers from allowed and records "? <name>".
class VxRecordingCommandFacade : public VxCommandFacade {
 public:
  VxRecordingCommandFacade();
  ~VxRecordingCommandFacade() override;

  bool IsGuiEnabled() const override { return guiEnabled; }
  VxProject* GetCurrentVexaProject() const override { return currentProject; }
  void SwitchVxProjectIntoMeasure(VxFrameworkDocument* doc) override;
  void SwitchVxProjectIntoMeasure(VxProject* project) override;
  void ExecutePhotoRotate(VxPhoto* photo) override;
  bool CanExecutePhotoRotate() const override { return rotateAvailable; }
  void Execute(VxFacadeCommand command) override;
  bool CanExecute(VxFacadeTest test) const override;

  bool guiEnabled = true;
  bool rotateAvailable = true;
  VxProject* currentProject = nullptr;
  std::set<VxFacadeTest> allowed;
  mutable std::vector<std::string> calls;

 private:
  VxCommandFacade* m_pPrevious;
};

// "Menu <x> <y> <zoom percent> <static 0/1> <photo id or 0>"; onShow, when
// set, plays the user's choice (e.g. view->OnCommand(id)).
class VxRecordingImagePopupMenu : public VxImagePopupMenu {
 public:
  VxRecordingImagePopupMenu();
  ~VxRecordingImagePopupMenu() override;
  void Show(const ImagePopupMenuInfo& info, int x, int y, CImageViewBase* view, unsigned flags) override;

  std::vector<std::string> calls;
  std::function<void(CImageViewBase*)> onShow;

 private:
  VxImagePopupMenu* m_pPrevious;
};

// "View", "Project <pointer or 0>", "Mode <n>", "Photo <id>", "Prepare",
// "Begin", "Page <n>"; pages: the page count PreparePrinting sets;
// prepare: its answer.
class VxRecordingImagePrinter : public VxImagePrinter {
 public:
  VxRecordingImagePrinter();
  ~VxRecordingImagePrinter() override;
  void SetView(CImageViewBase* view) override;
  void SetProject(VxProject* project) override;
  void SetMode(int mode) override;
  void SetPhoto(VxPhoto* photo) override;
  bool PreparePrinting(VxPrintInfo& info) override;
  void BeginPrinting(QPainter& painter) override;
  void PrintPage(QPainter& painter, VxPrintInfo& info) override;

  std::vector<std::string> calls;
  int pages = 1;
  bool prepare = true;
  CImageViewBase* view = nullptr;

 private:
  VxImagePrinter* m_pPrevious;
};

// Answers every search with the set centre, or -1 while found is false;
// records "Find <x> <y> <n>".
class VxFakeReseauCrossFinder : public VxReseauCrossFinder {
 public:
  VxFakeReseauCrossFinder();
  ~VxFakeReseauCrossFinder() override;
  int FindReseauCrossCenter(const VexaGmImage& image, double x, double y, double* cx, double* cy, int n) override;

  bool found = true;
  double centreX = 0;
  double centreY = 0;
  std::vector<std::string> calls;

 private:
  VxReseauCrossFinder* m_pPrevious;
};

// "CAD <photo id> <matrix element 0,0>"; onDraw, when set, draws too.
class VxRecordingCadDrawer : public VxCadSuperimpositionDrawer {
 public:
  VxRecordingCadDrawer();
  ~VxRecordingCadDrawer() override;
  void Draw(VxOverlayPainter& painter, const VxMatrix& m, VxPhoto& photo) override;

  std::vector<std::string> calls;
  std::function<void(VxOverlayPainter&)> onDraw;

 private:
  VxCadSuperimpositionDrawer* m_pPrevious;
};

// Open while running is set, with the given settings; records "Report
// <circles>" for every report and "Dlg" for every opening.
class VxFakeTargetScanDialog : public VxTargetScanDialog {
 public:
  VxFakeTargetScanDialog();
  ~VxFakeTargetScanDialog() override;
  bool IsDlgRunning() const override { return running; }
  VxTargetScanSettings GetSettings() const override { return settings; }
  void ShowReport(const VxTargetScanReport& report) override;
  void Dlg() override;

  bool running = true;
  VxTargetScanSettings settings;
  std::vector<std::string> calls;

 private:
  VxTargetScanDialog* m_pPrevious;
};
