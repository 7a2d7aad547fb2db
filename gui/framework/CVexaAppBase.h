#pragma once
// CVexaAppBase: the application's layer over the command facade. Each Do
// function first takes the project of the active document into the
// measuring object (TakeVxProject with 1) and runs the facade's command when
// that succeeds; each CanDo function asks TakeVxProject with 0 and the
// facade's CanExecute function.

#include "gui/framework/CVexaAppBaseStatic.h"

class CVexaAppBase : public CVexaAppBaseStatic {
 public:
  ~CVexaAppBase() override;

  // Finds the active document of the main window's active frame: 0 without
  // one; with a non-zero flag its project is switched in; 1.
  virtual int TakeVxProject(int switchIn);

  bool CanDoReseauMeasure();
  void DoReseauMeasure(unsigned int photoId);
  bool CanDoDefineSip();
  void DoDefineSip();
  bool CanDoDefineVxsp();
  void DoDefineVxspByPoints();
  void DoDefineVxspByCircle();
  void DoDefineVxspByDist();
  void DoDefineVxspByParallel();
  bool CanDoCutVxsp();
  // With Ctrl held: the regions of interest instead.
  void DoCutVxsp();
  bool CanDoDigitalVxsp();
  void DoDigitalVxsp();
  bool CanDoMeasureModeVxsp();
  bool CanDoMeasureModeSip();
  bool CanDoMeasureModeSipMesh();
  bool CanDoMeasureMode2Pic();
  bool CanDoMeasureModeNPic();
  static void DoMeasureModeVxsp() { ExecuteMeasureModeVxsp(); }
  static void DoMeasureModeSip() { ExecuteMeasureModeSip(); }
  static void DoMeasureModeSipMesh() { ExecuteMeasureModeSipMesh(); }
  static void DoMeasureMode2Pic() { ExecuteMeasureMode2Pic(); }
  static void DoMeasureModeNPic() { ExecuteMeasureModeNPic(); }
  bool CanDoProgrammButtons() { return true; }
  void DoProgrammButtons();
  // Switches in, then runs the settings whatever the result.
  void DoVexaSettings();
  // Image measurements, with residuals while Shift is held.
  void ShowImoMeasures();
  void HideImoMeasures();
  void ShowCooList();
  void ShowSelCooList();
  void HideCooList();
  void ShowAutoMeasures();
  void HideAutoMeasures();
  void ShowVxspPlanes();
  void HideVxspPlanes();
  void ShowEllipse(bool renew);
  void HideEllipse();
  void ShowHdPt();
  void HideHdPt();
  void ShowPhotoId();
  void HidePhotoId();
  bool CanDoSaveImo();
  bool CanDoSaveAor();
  void DoSaveImo();
  void DoSaveAor();
  // A measuring object, an active document, and the high-level measuring
  // modes not enabled.
  bool CanDoPointMeasure();
  void DoPointMeasure();
};
