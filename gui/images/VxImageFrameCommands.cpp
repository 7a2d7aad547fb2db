/*
 * Maps menu ids of an image window to facade commands and to the tests that enable them. Execute
 * and Update both look the id up in one table and then ask the facade, after letting the frame
 * switch the measuring project where needed. The limit-plane and serial tablet items are handled
 * apart, because their action or state depends on more than the table row. The class keeps no
 * state of its own.
 */
#include "gui/images/VxImageFrameCommands.h"

#include <array>

namespace {

using C = VxFacadeCommand;
using T = VxFacadeTest;

// A row holds id, text, action, enabling test and whether to switch the project first.
// std::nullopt as test leaves the item enabled whenever the GUI is, and an omitted last value
// means true. The array size is written out, so it must grow with each added row.
const std::array<VxImageFrameCommand, 29> kCommands{{
    {VxImageFrameCommands::kLimitPlane, "Entzerrungsebene begrenzen...", C::ExecuteCutVxsp, T::CanExecuteCutVxsp},
    {35511, "Digitale Entzerrung...", C::ExecuteDigitalVxsp, T::CanExecuteDigitalVxsp},
    {35512, "Entzerrungsebene über Punkte...", C::ExecuteDefineVxspByPoints, T::CanExecuteDefineVxsp},
    {35612, "Entzerrungsebene über Kreis festlegen", C::ExecuteDefineVxspByCircle, T::CanExecuteDefineVxsp},
    {35513, "Entzerrungsebene über Strecke...", C::ExecuteDefineVxspByDist, T::CanExecuteDefineVxsp},
    {35595, "Entzerrungsebene über parallele Linien...", C::ExecuteDefineVxspByParallel, T::CanExecuteDefineVxsp},
    {35515, "Entzerrungsebenen ausblenden", C::ExecuteHideVxspPlanes, T::CanExecuteDigitalVxsp},
    {35527, "Entzerrungsebenen einblenden", C::ExecuteShowVxspPlanes, T::CanExecuteDigitalVxsp},
    {35516, "Orientierungsmessungen ausblenden", C::ExecuteHideImoOrCooList, T::CanExecuteDigitalVxsp},
    {35528, "Orientierungsmessungen einblenden", C::ExecuteShowImoOrCooList, T::CanExecuteDigitalVxsp},
    {35517, "Messprotokoll...", C::ExecuteShowMeasureLog, T::CanExecuteDigitalVxsp},
    {35518, "Zweibildmessung", C::ExecuteMeasureMode2Pic, T::CanExecuteMeasureMode2Pic},
    {35519, "Entzerrungsmessung", C::ExecuteMeasureModeVxsp, T::CanExecuteMeasureModeVxsp},
    {35521, "Mehrbildmessung", C::ExecuteMeasureModeNPic, T::CanExecuteMeasureModeNPic},
    {35522, "Einbildmessung", C::ExecuteMeasureModeSip, T::CanExecuteMeasureModeSip},
    {35658, "Einbildmessung auf Vermaschung", C::ExecuteMeasureModeSipMesh, T::CanExecuteMeasureModeSipMesh},
    {35529, "Einbildmessungsebene festlegen...", C::ExecuteDefineSip, T::CanExecuteDefineSip},
    {35514, "Messtasten programmieren...", C::ExecuteProgrammButtons, T::CanExecuteVexaSettings},
    {35520, "VEXAMETRIC 10 Einstellungen...", C::ExecuteVexaSettings, T::CanExecuteVexaSettings},
    {35525, "Reseaumessung...", C::ExecuteReseauMeasure, T::CanExecuteReseauMeasure},
    {35563, "Bilddatei(en) anfügen...", C::ExecuteOpenPicture, std::nullopt},
    {35561, "Koordinatendatei anfügen...", C::ExecuteOpenCooFile, std::nullopt},
    {35602, "Projektdatei anfügen...", C::InsertVexaDocument, T::CanInsertVexaDocument, false},
    {VxImageFrameCommands::kSerialTablet, "Serielles Tablet", C::StartSerialDigitizer, std::nullopt, false},
    {VxImageFrameCommands::kAbout, "Inf&o über VEXAMETRIC 10", C::ExecuteDlgAbout, std::nullopt, false},
    {35619, "Bildnummern einblenden", C::ExecuteShowPhotoId, std::nullopt},
    {35620, "Bildnummern ausblenden", C::ExecuteHidePhotoId, std::nullopt},
    {2339, "Epipolarlinie einblenden", C::ExecuteShowEpipolarLine, std::nullopt},
    {2340, "Epipolarlinie ausblenden", C::ExecuteHideEpipolarLine, std::nullopt},
}};

bool GuiEnabled(const VxCommandFacade* facade) { return facade && facade->IsGuiEnabled(); }

}  // namespace

std::span<const VxImageFrameCommand> VxImageFrameCommands::Table() { return kCommands; }

// The first row with the id wins, so ids must be unique. The result points into the static table
// and stays valid.
const VxImageFrameCommand* VxImageFrameCommands::Find(int id) {
  for (const VxImageFrameCommand& command : kCommands)
    if (command.id == id) return &command;
  return nullptr;
}

bool VxImageFrameCommands::Execute(int id, VxCommandFacade* facade, bool ctrl,
                                   const std::function<void()>& switchProject) {
  const VxImageFrameCommand* command = Find(id);
  if (!command) return false;
  // Still true: the id belongs to this table, so the caller should not treat it as unknown.
  if (!GuiEnabled(facade)) return true;
  // Must precede the facade call, which would otherwise act on the project that was measured
  // before.
  if (command->switchesProject && switchProject) switchProject();
  VxFacadeCommand action = command->action;
  // Ctrl replaces only the action; the item is still enabled by the row's own test,
  // CanExecuteCutVxsp.
  if (id == kLimitPlane && ctrl) action = VxFacadeCommand::ExecuteRegionsOfInterrest;
  // One item both starts and stops the tablet: the row says start, and a running tablet turns it
  // into stop.
  if (id == kSerialTablet && facade->CanExecute(VxFacadeTest::IsSerialDigitizerRunning))
    action = VxFacadeCommand::StopSerialDigitizer;
  facade->Execute(action);
  return true;
}

VxImageFrameCommandState VxImageFrameCommands::Update(int id, VxCommandFacade* facade,
                                                      const std::function<void()>& switchProject) {
  const VxImageFrameCommand* command = Find(id);
  // The default state is disabled and unchecked, so an unknown id looks the same as a disabled
  // GUI.
  if (!command || !GuiEnabled(facade)) return {};
  // Handled before the general test, since this row has none and would otherwise be enabled and
  // never checked.
  if (id == kSerialTablet) {
    // A running tablet can always be stopped; one that cannot start is greyed.
    if (facade->CanExecute(VxFacadeTest::IsSerialDigitizerRunning)) return {true, true};
    return {facade->CanExecute(VxFacadeTest::CanStartSerialDigitizer), false};
  }
  if (!command->test) return {true, false};
  // The test looks at the measuring project, so the frame's project has to be in place first.
  // Updating an item therefore has a side effect, and it happens regardless of switchesProject,
  // which only Execute consults.
  if (switchProject) switchProject();
  return {facade->CanExecute(*command->test), false};
}
