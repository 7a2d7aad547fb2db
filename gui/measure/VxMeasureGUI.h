#pragma once
// VxMeasureGUI: the one measuring object of the application (the measuring
// context of the computation library with the hooks of the main GUI
// library). The framework creates it at start-up without a project and keeps
// it in the command facade; computation code reaches the same object through
// VxMeasure::GetInstance.
//
// Its hooks draw what the measuring engine does onto the photos (symbols of
// image measurements, measurements, suggestions, epipolar lines, plane
// outlines; VxMeasureDrawStyles), ask the user (errors, warnings, double
// measurements, file choices) with the digitizers switched off meanwhile,
// keep the digitizers' programmed buttons in the registry and hand every
// measured object point to the outgoing point channels.
//
// It is also the symbol sink of the plane rectification's display hook
// (VxMeasureSymbolSink). GUI thread only.

#include "compute/matching/VxCalcVxspTrafoGUI.h"
#include "compute/rectify/VxMeasure.h"

#include <functional>
#include <memory>
#include <vector>

class CDlgMeasureControl;
class CDlgProgrammButtons;
class VexaDdeClient;
class VexaDdeServer;
class VexaIpcComm;
class VxDigitizer;
class VxPointList;

class VxMeasureGUI : public VxMeasure, public VxMeasureSymbolSink {
 public:
  // Where a measured object point goes (a link to another program).
  using PointChannel = std::function<void(const VxPoint&)>;

  // flags: the start-up flag of the measuring object, kept as given. The
  // application's one object (flag 1) offers its points to other programs:
  // the DDE service "VEXAMETRIC10" and the program link "VEXASERVER".
  explicit VxMeasureGUI(VxProject* project = nullptr, int flags = 0);
  ~VxMeasureGUI() override;
  VxMeasureGUI(const VxMeasureGUI&) = delete;
  VxMeasureGUI& operator=(const VxMeasureGUI&) = delete;

  int GetStartFlags() const { return m_nStartFlags; }

  // ---- programmed digitizer buttons (registry key
  // "…\DigitizerButtons-<digitizer id>")
  void SaveProgrammedDigiButtons() override;
  void RestoreProgrammedDigiButtons() override;
  void SaveDigiButtons(VxDigitizer* digitizer);
  void RestoreDigiButtons(VxDigitizer* digitizer);

  // ---- symbols on the photos. A null photo means every photo of the
  // project (none without a project).
  // A copy of the point converted with mode, as measurement symbol; redraws.
  void AddToMeasureDrawItemSymbol(const VxPoint& point, VxPhoto* photo, eConvertBikoMode mode) override;
  // The same as image-measurement symbol (flag bit 0: the flagged style).
  void AddToImoDrawItemSymbol(const VxPoint& point, VxPhoto* photo, eConvertBikoMode mode) override;
  // The control's current point on its photo as it is; redraws.
  void AddMeasureAsDrawItemSymbol(const VxMeasureControl& control) override;
  void AddImoAsDrawItemSymbol(const VxMeasureControl& control, bool withObjectPoint) override;
  // The photo's image measurement id (0: all) in pixels; with
  // withObjectPoint an oriented photo also shows where the object point of
  // the same id projects. Symbols already there stay. Redraws.
  void AddImoAsDrawItemSymbol(unsigned int id, VxPhoto* photo, bool withObjectPoint) override;
  // The photo's measurement id (0: all) in pixels, with mode 6.
  void AddMeasureAsDrawItemSymbol(unsigned int id, VxPhoto* photo);
  // One symbol per point, as they are, without redraw.
  void AddToMeasureDrawItemSymbol(VxPointList* points, VxPhoto* photo) override;
  void AddToImoDrawItemSymbol(VxPointList* points, VxPhoto* photo);
  void AddToSuggestSymbol(VxPointList* points, VxPhoto* photo) override;
  // One suggestion at the point's own coordinates (mode unused), no redraw.
  void AddToSuggestSymbol(const VxPoint& point, VxPhoto* photo, eConvertBikoMode mode);
  bool HasImoDrawItemSymbol(VxPhoto* photo) override;
  // Id 0 deletes all; redraw when asked.
  void DeleteMeasureDrawItemSymbol(unsigned int id, VxPhoto* photo, bool redraw) override;
  void DeleteImoDrawItemSymbol(unsigned int id, VxPhoto* photo, bool redraw) override;
  void DeleteSuggestDrawItemSymbol(unsigned int id, VxPhoto* photo, bool redraw) override;
  // Id, x and y of the symbol into point; false without it.
  bool GetImoDrawItemSymbolAsDigiCoord(VxPoint* point, unsigned int id, VxPhoto* photo) override;
  bool GetMeasureDrawItemSymbolAsDigiCoord(VxPoint* point, unsigned int id, VxPhoto* photo) override;
  void RedrawPhotoImageView(VxPhoto* photo) override;
  // The photo's detected elements become the one fitted ellipse (second
  // list, drawn fine); no redraw.
  void ShowFittedEllipse(VxPhoto* photo, const VxPoint& ellipse) override;

  // ---- planes and epipolar lines
  // Photo id 0: every photo and orthophoto of the project.
  void ShowVxspPlanes(unsigned int photoId) override;
  void HideVxspPlanes(unsigned int photoId) override;
  // A digital photo with an open window; any other photo when active.
  bool IsPhotoVisible(VxPhoto* photo) override;
  // Each non-empty list of the epipolar (line, target outline) becomes one
  // line with id 1; earlier lines stay.
  void ShowEpipolarLine(const VxEpipolar& epipolar, VxPhoto* photo) override;
  void DeleteEpipolarLine(VxPhoto* photo, bool redraw) override;
  void DisplayEpipolarLine(VxPhoto* photo, bool show, bool redraw) override;
  bool HasEpipolarLine(VxPhoto* photo) override;

  // ---- questions; the digitizers are off while a box is open
  bool DlgMeasureError() override;
  bool DlgMeasureWarning() override;
  bool DlgMeasureUserQuestion() override { return true; }
  void GuiMeasureBeep() override;
  void PlatformBeep(int frequency, int milliseconds) override;
  String DlgLoadReseau(const String& name) override;
  String DlgLoadCamerafile(const String& name) override;
  int DlgDoubleMeasure(const VxPhoto* photo, const VxPoint* existing, const VxPoint* measured) override;
  // The photo's property sheet on its rectification page; null when
  // cancelled or while the page is not available.
  VxVxspTrafo* DlgSelectVxspTrafo(VxPhoto* photo, VxPoint* point) override;

  // ---- the button programming window: created once (hidden, without
  // parent) and kept until this object goes; the mode changes show and
  // hide it.
  void StartProgrammButtons();
  void ShowProgrammButtons() override;
  void HideProgranmmButtons() override;
  CDlgProgrammButtons* GetProgrammButtons() const { return m_pProgrammButtons.get(); }
  // The measuring window follows the new mode with its title (hidden in
  // the modes without an object point); the button programming window
  // shows itself in the programming mode only.
  void MCModeChanged() override;

  // ---- the measuring window ("Messfenster"): created once without parent
  // and kept (hidden, not destroyed) until this object goes.
  void StartMeasureControl();
  void ShowMeasureControl() override;
  void HideMeasureControi() override;
  // Shows the window and refreshes its display of the current result.
  void MCDisplay3D() override;
  // The window's title for the current mode, then its project-dependent
  // controls.
  void MCNotifyProjectHasChanged() override;
  CDlgMeasureControl* GetMeasureControl() const { return m_pMeasureControl.get(); }
  // The intersection of the current point once more (after one of its
  // image measurements was deleted).
  using VxMeasure::RecalcMeasureResult;
  // One photo's image measurement of the current point out of the
  // intersection.
  using VxVorwartsschnitt::DeleteMeasurement;

  // ---- links to other programs
  // Every measured object point goes to the DDE service, the program link
  // and the outside program "TrafficSite" (flag 1 only), then to every
  // channel added here, in the order added.
  void AddPointChannel(PointChannel channel) { m_PointChannels.push_back(std::move(channel)); }
  void SendToOtherPrograms(const VxPoint& point) override;
  // The program link and the DDE service; null unless flag 1.
  VexaIpcComm* GetVexaIpcComm() const { return m_pIpcComm.get(); }
  VexaDdeServer* GetDdeServer() const { return m_pDdeServer.get(); }
  // Connects a DDE client to the service (its points become 3-D digitizer
  // input), or disconnects the one connected. True when connected now.
  bool ToggleDdeClient(const char* service);
  bool IsDdeClientConnected() const { return m_pDdeClient != nullptr; }

 private:
  // The photo, or every photo of the project for null.
  template <class Fn>
  void ForPhotos(VxPhoto* photo, Fn fn);
  int LnkHdlDdeClientPoint(void* client);

  int m_nStartFlags = 0;
  std::unique_ptr<CDlgMeasureControl> m_pMeasureControl;
  std::unique_ptr<CDlgProgrammButtons> m_pProgrammButtons;
  std::vector<PointChannel> m_PointChannels;
  std::unique_ptr<VexaDdeServer> m_pDdeServer;
  std::unique_ptr<VexaIpcComm> m_pIpcComm;
  std::unique_ptr<VexaDdeClient> m_pDdeClient;
};
