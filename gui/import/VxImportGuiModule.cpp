/*
 * Fills four VxLaunch slots, so that callers can start the job import and the panorama mosaics
 * without including their classes.
 */
#include "gui/import/VxImportGuiModule.h"

#include "gui/common/VxLaunchers.h"
#include "gui/import/VxLeicaPrintfPc.h"
#include "gui/import/VxLeicaZoriBuildPanorama.h"

void VxRegisterImportGui() {
  VxLaunch::IsInstrumentConverterInstalled.Set(&VxLeicaPrintfPc::IsInstalled);
  VxLaunch::SelectJobAndGenerateHeXML.Set([](const QString& database, QString& hexmlFile) {
    VxLeicaPrintfPc import;
    if (!import.SelectJobAndGenerateHeXML(database)) return false;
    // Reached only after success, so hexmlFile keeps the caller's value when the import fails or
    // is cancelled.
    hexmlFile = import.GetProjectFile();
    return true;
  });
  VxLaunch::ContainsPanoramas.Set(
      [](VxProject* project) { return VxLeicaZoriBuildPanorama(project).ContainsPanoramas(); });
  VxLaunch::BuildPanoramas.Set([](VxProject* project) { VxLeicaZoriBuildPanorama(project).BuildPanorama(); });
}
