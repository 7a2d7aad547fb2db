// Slot bookkeeping: the list of existing slots and the one log line of an
// empty slot.

#include "gui/common/VxLauncher.h"

#include "core/base/VxLogger.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>

namespace {

// The list does not own the slots: a slot enters in its constructor and leaves in its destructor,
// and the mutex guards the vector throughout.
struct LauncherList {
  std::mutex mutex;
  std::vector<VxLauncherBase*> launchers;
};

// A function-local static is built at first use, so slots that are globals in other translation
// units can register whatever the initialisation order. The first slot's constructor triggers it,
// so the list is complete before that slot is and, at exit, is destroyed after it.
LauncherList& Launchers() {
  static LauncherList list;
  return list;
}

// What the user reads when a slot is empty: the operation in words. A
// question ("is ... there?") answers no without a word: an empty slot is not
// a fault there.
const std::map<std::string_view, const char*>& Descriptions() {
  // A null text marks a question, which is not the same as a name missing here: the first stays
  // silent, the second is logged under its raw name. Keys must match the names given to the slots
  // character for character.
  static const std::map<std::string_view, const char*> texts = {
      {"RunReseauMeasure", "Réseaumessung"},
      {"DoDlgRotateDigitalImage", "Bild drehen"},
      {"RunDigitalVxsp", "Digitale Entzerrung"},
      {"DoDlgVxspDigital", "Digitale Entzerrung"},
      {"ShowMeasureLog", "Messprotokoll"},
      {"OpenPointMeasure", "Punktmessung"},
      {"DlgDoDisplayCameraDistortion", "Verzeichnungsgrafik der Kamera"},
      {"CreateTabletDigitizerManager", "Digitalisiertabletts"},
      {"DlgSertabConfig", "Konfiguration Serielles Tablet"},
      {"CreateTabletWindow", "Tablet"},
      {"CreateDigitalDigitizer", "Messen in Bildern"},
      {"CloseTargetScanner", "Zielmarkensuche schließen"},
      {"DoDlgCoordUpdateModal", "Koordinaten aktualisieren"},
      {"DlgAskPhotoId", "Bildnummer abfragen"},
      {"HasPhotoWithoutDigicamReseau", nullptr},
      {"RunUserDigicamReseau", "Réseau der Digitalkamera"},
      {"RunAutoReseauMeasure", "Automatische Réseaumessung"},
      {"BindProgramLink", "Verbindung zu anderen Programmen"},
      {"OpenDefineVxspByPoints", "Entzerrungsebene über Punkte"},
      {"OpenDefineVxspByCircle", "Entzerrungsebene über Kreis"},
      {"OpenDefineVxspByDist", "Entzerrungsebene über Strecke"},
      {"OpenDefineVxspByParallel", "Entzerrungsebene über parallele Linien"},
      {"OpenCutVxspDialog", "Entzerrungsebene begrenzen"},
      {"RunExportCoo", "Objektpunkte exportieren"},
      {"RunExportWizard", "Objekte exportieren"},
      {"CreatePointCloudList", "Liste der Punktwolken"},
      {"ShowSuperimposedPoints", "CAD-Überlagerung einblenden"},
      {"HideSuperimposedPoints", "CAD-Überlagerung ausblenden"},
      {"CreatePointLabelSequence", "Punktbeschriftung"},
      {"DoDlgFormatPointText", "Liste der Bezeichner für Punktbeschriftungen"},
      {"OpenStampCommandList", "Befehlsliste"},
      {"CloseStampCommandList", nullptr},
      {"DoDlgCadSuperimposition", "CAD-Überlagerung"},
      {"DlgDoVexaObjectToCAD", "Objekte in die Zeichnung übertragen"},
      {"DoDlgVxspDTMTextur", "CAD Flächen mit Texturen versehen"},
      {"CadSuperimposedItems", nullptr},
      {"DoDlgTriangulatePointCloud", "Punkte vermaschen"},
      {"DoDlgSimplifyMesh", "Vermaschung optimieren"},
      {"DoDlgMeshVolume", "Volumen berechnen"},
      {"DoDlgMeshOrthoPhoto", "Orthophoto aus Vermaschung"},
      {"DoDlgSelectVxspPlanes", "Entzerrungsebenen selektieren"},
      {"DoDlgFlatOrthoPixel", "Orthophoto Pixelgröße"},
      {"SelectJobAndGenerateHeXML", "Import eines Instrumentenjobs"},
      {"SelectInstrumentJob", "Auswahl eines Instrumentenjobs"},
      {"ContainsPanoramas", nullptr},
      {"BuildPanoramas", "Panoramen erzeugen"},
      {"RunDlgAutoOrient", "Automatische Orientierung"},
      {"RunDlgAutoOrientDebug", "Automatische Orientierung (Testlauf)"},
      {"RunDlgAutoOrientTarget", "Automatische Orientierung über signalisierte Punkte"},
      {"RunDlgAutoOrientTargetCmdLine", "Automatische Orientierung über signalisierte Punkte (Befehlszeile)"},
      {"RunDlgAutoOrientCmdLine", "Automatische Orientierung (Befehlszeile)"},
      {"RunDlgFixImoUsingVWS", "Objektpunkte des Projekts überprüfen"},
      {"RunDlgHdCloud", "Hochdichte Punktwolke erzeugen"},
      {"RunDlgErgMessModeless", "Ergänzungsmessung"},
      {"RunDlgEditCameraModal", "Kameradatei editieren"},
      {"RunGlobalOrientation", "Globale Orientierung"},
      {"RunOrientMeasure", "Orientierungsmessung"},
      {"RunOrientNewCoordSys", "Bildverband in ein neues Koordinatensystem überführen"},
      {"IsInstrumentConverterInstalled", nullptr},
      {"OpenRegionsOfInterest", "Interessensbereiche"},
      {"CloseRegionsOfInterest", "Interessensbereiche schließen"},
      {"ShowFeatureOverlay", "Merkmalspunkte einblenden"},
      {"HideFeatureOverlay", "Merkmalspunkte ausblenden"},
      {"ShowEllipseOverlay", "Ellipsen einblenden"},
      {"HideEllipseOverlay", "Ellipsen ausblenden"},
      {"ShowDenseOverlay", "Hochdichte Punkte einblenden"},
      {"HideDenseOverlay", "Hochdichte Punkte ausblenden"},
      {"ShowPhotoIdLabel", "Bildnummern einblenden"},
      {"RepaintMagnifier", "Lupe neu zeichnen"},
      {"SetOpenGlBackgrounds", "Hintergrundfarben der Punktansichten"},
      {"CreateIntroControl", "Startbild"},
      {"RunSettingsSheet", "Einstellungen"},
      {"RunPageSetup", "Druckereinrichtung"},
      {"RunDlgAboutVexa", "Info über VEXAMETRIC 10"},
      {"CreateAboutIntro", "Startbild im Infofenster"},
      {"CreateNewVexaDocument", "Neues Projekt"},
      {"OpenVexaDocument", "Projekt öffnen"},
      {"InsertVexaDocument", "Projektdatei anfügen"},
      {"ActiveDocument", nullptr},
      {"OpenDefineSipDialog", "Einbildmessungsebene festlegen"},
      {"ComputeAutoReseau", "Automatische Réseaumessung beim Laden"},
      {"CreateCameraChoice", "Kameraauswahl"},
      {"CreatePointLabelEditor", "Punktbeschriftung bearbeiten"},
  };
  return texts;
}

}  // namespace

// The flag known separates the two null results: "RunExportCoo" gives its text and true,
// "ContainsPanoramas" gives null and true, an unlisted name gives null and false.
const char* VxLauncherBase::DescriptionOf(const char* name, bool& known) {
  // A string_view must not be built from a null pointer, so a null name becomes the empty key,
  // which is not in the table.
  const auto it = Descriptions().find(name ? std::string_view(name) : std::string_view());
  known = it != Descriptions().end();
  return known ? it->second : nullptr;
}

// Keeps the pointer, not a copy, so the name must outlive the slot, as a string literal does. The
// derived part does not exist yet, so IsSet and Reset must not be called from here.
VxLauncherBase::VxLauncherBase(const char* name) : m_pName(name) {
  LauncherList& list = Launchers();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.launchers.push_back(this);
}

VxLauncherBase::~VxLauncherBase() {
  LauncherList& list = Launchers();
  std::lock_guard<std::mutex> lock(list.mutex);
  // The remaining slots keep their relative order, which AllNames relies on for creation order.
  list.launchers.erase(std::remove(list.launchers.begin(), list.launchers.end(), this), list.launchers.end());
}

// Returns copies made under the lock, so the result stays usable when slots come or go later. For
// global slots the order follows the definitions within one source file; between source files it
// is not fixed.
std::vector<std::string> VxLauncherBase::AllNames() {
  LauncherList& list = Launchers();
  std::lock_guard<std::mutex> lock(list.mutex);
  std::vector<std::string> names;
  names.reserve(list.launchers.size());
  for (const VxLauncherBase* launcher : list.launchers) names.emplace_back(launcher->Name());
  return names;
}

// Reset runs with the list locked and the mutex is not recursive: destroying a stored function,
// captures included, must not create or destroy a slot or call AllNames, or the thread would
// deadlock. The reported flag is not cleared, so a slot that has logged once stays quiet after
// being emptied again.
void VxLauncherBase::ResetAll() {
  LauncherList& list = Launchers();
  std::lock_guard<std::mutex> lock(list.mutex);
  for (VxLauncherBase* launcher : list.launchers) launcher->Reset();
}

void VxLauncherBase::ReportEmpty() const {
  // The exchange sets the flag and returns its old value in one step, so of several threads
  // calling the same empty slot just one goes on to log.
  if (m_bReported.exchange(true)) return;
  bool known = false;
  const char* what = DescriptionOf(m_pName, known);
  if (known && !what) return;  // a question: no is the answer
  // An empty RunExportWizard logs "In dieser Version nicht verfügbar: Objekte exportieren"; a name
  // without an entry appears as itself.
  VxApplicationLogger::Log(2, "In dieser Version nicht verfügbar: %s", what ? what : m_pName);
}
