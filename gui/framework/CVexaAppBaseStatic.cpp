// The facade's state: start and end of the measuring context, the help file,
// the GUI lock, project switching and the document operations.

#include "gui/framework/CVexaAppBaseStatic.h"

#include "compute/project/VxProject.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxFrameworkDocument.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/VxAppCommandFacade.h"
#include "gui/framework/VxGuiModules.h"
#include "gui/images/CImageFileDialog.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxReseauMeasureHolder.h"
#include "gui/measure/VxTabletManagerBase.h"
#include "gui/rectify/VxRectifyGuiModule.h"
#include "imaging/VexaGmImage.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <cstring>

namespace {

// Keeps the process-wide measuring context and governs how it starts, changes project and ends. A
// single FacadeState holds the measuring object, the digitizers created for it and the current
// document, and the command functions reach them through the getters. StartVexametric creates the
// measuring object before the digitizers, which are built on it; EndVexametric deletes them before
// it. Whenever a project is taken out of the measuring object, the dialogs that use its photos are
// closed first.
struct FacadeState {
  // The facade owns this object and the two digitizer pointers below; EndVexametric deletes all
  // three.
  VxMeasureGUI* measure = nullptr;
  VxTabletManagerBase* tablets = nullptr;
  VxDigitizer* onScreen = nullptr;
  // Borrowed, not owned: NotifyCVexaDocRemoved must clear it before the document is gone.
  VxFrameworkDocument* currentDoc = nullptr;
  QString applicationName;
  QString helpFile;
  // A count and not a flag, so that locks nest: two locks give 2, and one release leaves 1, which
  // is still locked. It is atomic because the batch thread changes it while the GUI thread reads
  // it.
  std::atomic<int> guiLocks{0};
};

FacadeState& State() {
  // Built on first use, so a call made during static initialisation also finds a complete state.
  static FacadeState state;
  return state;
}

void DebugTrace(const char* text) {
  if (IsVexaDebugLoggerInstalled()) VxApplicationLogger::LogText(4, text);
}

// The modeless dialogs that work on the photos of the measuring object's
// project: they close before that project leaves it (their photo list would
// dangle) and while the measuring object still holds their measure control.
void CloseProjectDialogs() {
  if (VxLaunch::CloseRegionsOfInterest.IsSet()) VxLaunch::CloseRegionsOfInterest();
  VxEndMeasuringDialogs();
  VxEndReseauMeasurement();
}

}  // namespace

CVexaAppBaseStatic::~CVexaAppBaseStatic() = default;

// ---------------------------------------------------------------------------
// Start and end

int CVexaAppBaseStatic::StartVexametric() {
  // Tested before make_unique, so a repeated start does not build a second measuring object just
  // to destroy it.
  if (State().measure) return 1;  // running already
  return StartVexametric(std::make_unique<VxMeasureGUI>(nullptr, 1));
}

int CVexaAppBaseStatic::StartVexametric(std::unique_ptr<VxMeasureGUI> measure) {
  FacadeState& state = State();
  // When a context is already running, the object passed in stays with the unique_ptr and is
  // destroyed on return.
  if (state.measure || !measure) return 1;  // running already
  // Has to precede the IsSet tests below: with the slots still empty, the tablet manager and the
  // on-screen digitizer would silently stay null.
  VxRegisterGuiModules();
  VexaGmImage::InitMagick();
  // From here the state owns the object. It is stored before the digitizers are created, so
  // GetMeasureObject already works inside their slots.
  state.measure = measure.release();
  if (VxLaunch::CreateTabletDigitizerManager.IsSet())
    state.tablets = VxLaunch::CreateTabletDigitizerManager(state.measure);
  if (VxLaunch::CreateDigitalDigitizer.IsSet()) state.onScreen = VxLaunch::CreateDigitalDigitizer(state.measure);

  CVexaSettings settings(nullptr);
  settings.ReadFromRegistry();
  settings.SetSettings();
  // The flag is one of the settings, so it is looked at only after they have been read and
  // applied.
  if (sVxGeneralVexaSettings.Get().m_nDebugLog) InstallVexaDebugLogger();

  state.measure->RestoreProgrammedDigiButtons();
  DebugTrace("CVexaAppBaseStatic::StartVexametric()");
  return 1;
}

void CVexaAppBaseStatic::EndVexametric() {
  DebugTrace("CVexaAppBaseStatic::EndVexametric()");
  if (VxLaunch::CloseTargetScanner.IsSet()) VxLaunch::CloseTargetScanner();
  CloseProjectDialogs();
  VxAppCommandFacade::Withdraw();
  FacadeState& state = State();
  // Null without a start or on a second call; the whole teardown is then skipped.
  if (VxMeasureGUI* measure = state.measure) {
    measure->StopDigitizer(kSerialTabletCaps);
    measure->StopDigitizer(kWintabCaps);
    measure->StopDigitizer(kOnScreenCaps);
    measure->NotifyTerminate();
    // The tablet manager first: its reader thread may still hand points to
    // the measuring object until it has been joined.
    delete state.tablets;
    state.tablets = nullptr;
    if (VxDigitizer* onScreen = state.onScreen) {
      // Cleared before the delete, so that GetDigitalDigitizer cannot hand out a half-destroyed
      // object.
      state.onScreen = nullptr;
      // Takes the digitizer out of the measuring object before it is deleted, but only if it is
      // attached there. The qualified name calls the Subtract of VxVirtualDigitizer directly and
      // bypasses any override.
      if (onScreen->GetOwner() == measure) measure->VxVirtualDigitizer::Subtract(onScreen);
      delete onScreen;
    }
    // Cleared first for the same reason: code that runs during the destructor and asks
    // GetMeasureObject gets null.
    state.measure = nullptr;
    delete measure;
  }
  state.tablets = nullptr;
  state.onScreen = nullptr;
  state.currentDoc = nullptr;
}

// ---------------------------------------------------------------------------
// Help

void CVexaAppBaseStatic::SetVexaHelpfile(const QString& modulePath) {
  const QFileInfo module(modulePath);
  QString folder = module.path();
  // The path of a module in the root folder is already "/", so a slash is added only where none
  // stands.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  QString help = folder + QStringLiteral("Vx10.hlp");
  std::string language;
  // For a module "/opt/app/vexa" and the language "en" the result is "/opt/app/Vx10_en.hlp"; with
  // no language or an empty one it stays "/opt/app/Vx10.hlp". Whether the file exists is not
  // tested until FindDisplayableHelp.
  if (VxSettingsKey(kVexaUserKey).ReadText("VexaLanguage", language) && !language.empty())
    help = folder + QStringLiteral("Vx10_") + QString::fromUtf8(language.c_str()) + QStringLiteral(".hlp");
  State().helpFile = help;
}

QString CVexaAppBaseStatic::GetVexaHelpfile() { return State().helpFile; }

QString CVexaAppBaseStatic::FindDisplayableHelp() {
  const QString help = State().helpFile;
  if (help.isEmpty()) return QString();
  // This system has no WinHelp: the same name as a web page comes first.
  const QFileInfo named(help);
  // completeBaseName drops only the last suffix, so "/opt/app/Vx10_en.hlp" gives
  // "/opt/app/Vx10_en.html".
  const QString page = named.path() + QLatin1Char('/') + named.completeBaseName() + QStringLiteral(".html");
  for (const QString& candidate : {page, help})
    if (QFileInfo(candidate).isFile()) return candidate;
  return QString();
}

void CVexaAppBaseStatic::DisplayVexaHelp() {
  const QString help = State().helpFile;
  const QString shown = FindDisplayableHelp();
  if (!shown.isEmpty()) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(shown));
    return;
  }
  // The message names the configured .hlp file, although the web page was looked for as well.
  const QString text = QStringLiteral("Die Hilfedatei %1 wurde nicht gefunden.").arg(help);
  VxApplicationLogger::LogText(2, text.toUtf8().constData());
  VxPrompts::Message(text);
}

// ---------------------------------------------------------------------------
// State

void CVexaAppBaseStatic::EnableGui(bool enable) {
  // Each false needs exactly one matching true, which VexaAppLockGui ensures. After a surplus true
  // the count is -1, and the next lock only brings it to 0, which still counts as enabled.
  if (enable)
    --State().guiLocks;
  else
    ++State().guiLocks;
}

bool CVexaAppBaseStatic::IsGuiEnabled() { return State().guiLocks.load() <= 0; }

VxMeasureGUI* CVexaAppBaseStatic::GetMeasureObject() { return State().measure; }
VxDigitizer* CVexaAppBaseStatic::GetDigitalDigitizer() { return State().onScreen; }
VxTabletManagerBase* CVexaAppBaseStatic::GetTabletDigitizerManager() { return State().tablets; }
VxFrameworkDocument* CVexaAppBaseStatic::GetCurrentVexaDoc() { return State().currentDoc; }

VxProject* CVexaAppBaseStatic::GetCurrentVexaProject() {
  VxFrameworkDocument* doc = State().currentDoc;
  return doc ? doc->GetProject() : nullptr;
}

void CVexaAppBaseStatic::SetApplicationName(const QString& name) { State().applicationName = name; }
QString CVexaAppBaseStatic::GetApplicationName() { return State().applicationName; }

void CVexaAppBaseStatic::SetMeasureSpecialMode(eVxMeasSpecial mode) {
  // The end callback of ExecuteDefineSip arrives here too; after EndVexametric it finds null and
  // does nothing.
  if (VxMeasureGUI* measure = State().measure) measure->SetSpecialMode(mode);
}

bool CVexaAppBaseStatic::HasProject() { return MeasureProject() != nullptr; }

VxProject* CVexaAppBaseStatic::MeasureProject() {
  VxMeasureGUI* measure = State().measure;
  return measure ? measure->GetProject() : nullptr;
}

bool CVexaAppBaseStatic::CanRun(eVxMeasureMode mode) {
  VxMeasureGUI* measure = State().measure;
  return measure && measure->CanRun(mode);
}

// ---------------------------------------------------------------------------
// Project switching

VxProject* CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(VxFrameworkDocument* doc) {
  FacadeState& state = State();
  // Fetched before the switch, because SetProject replaces it.
  VxProject* previous = MeasureProject();
  if (!doc) return previous;
  // Null is also what a successful switch returns when no project was there before, so the result
  // alone does not tell a refusal.
  if (std::strcmp(doc->RuntimeClassName(), kVexaDocClassName) != 0) return nullptr;
  // Set outside the overload below, which returns early when the project is already in place; the
  // current document is updated even then.
  state.currentDoc = doc;
  SwitchVxProjectIntoMeasure(doc->GetProject());
  return previous;
}

void CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(VxProject* project) {
  VxMeasureGUI* measure = State().measure;
  // Commands ask for the switch each time they run. Without the comparison, every command on the
  // same project would close the open dialogs.
  if (!measure || measure->GetProject() == project) return;
  CloseProjectDialogs();
  measure->SetProject(project);
}

void CVexaAppBaseStatic::NotifyCVexaDocRemoved(VxFrameworkDocument* doc) {
  FacadeState& state = State();
  // Only the current document matters here; the removal of another one leaves the measuring object
  // and its dialogs alone.
  if (!doc || doc != state.currentDoc) return;
  CloseProjectDialogs();
  if (state.measure) state.measure->NotifyTerminate();
  // The controls are notified while the project is still in place. The document is then forgotten
  // before SetProject, so that nothing called from there can get it through GetCurrentVexaDoc.
  state.currentDoc = nullptr;
  if (state.measure) state.measure->SetProject(nullptr);
}

// ---------------------------------------------------------------------------
// Documents and windows

VxFrameworkDocument* CVexaAppBaseStatic::CreateNewVexaDocument() { return VxLaunch::CreateNewVexaDocument(); }

VxFrameworkDocument* CVexaAppBaseStatic::OpenVexaDocument(const QString& path) {
  return VxLaunch::OpenVexaDocument(path);
}

bool CVexaAppBaseStatic::CanInsertVexaDocument() {
  return State().currentDoc != nullptr && VxLaunch::InsertVexaDocument.IsSet();
}

bool CVexaAppBaseStatic::InsertVexaDocument() {
  if (!CanInsertVexaDocument()) return false;
  return VxLaunch::InsertVexaDocument(State().currentDoc);
}

int CVexaAppBaseStatic::LoadCurrentVexaDocThumbnails() {
  VxFrameworkDocument* doc = State().currentDoc;
  if (!doc) return 0;
  doc->LoadThumbnails();
  return 1;
}

int CVexaAppBaseStatic::CreatePhotoWindow(VxPhoto* photo) {
  VxFrameworkDocument* doc = State().currentDoc;
  return doc && doc->OpenPhotoWindow(photo) ? 1 : 0;
}

bool CVexaAppBaseStatic::SaveCurrentVexaDocument() {
  VxFrameworkDocument* doc = State().currentDoc;
  return doc && doc->Save();
}

int CVexaAppBaseStatic::ExecuteOpenPicture() {
  VxFrameworkDocument* doc = State().currentDoc;
  // The file dialog needs a user, so an unattended run stops here with 0.
  if (!doc || VxPrompts::IsUnattended()) return 0;
  CImageFileDialog dialog(1, QString(), QString());
  if (dialog.DoModal() != 1) return 0;
  QStringList files;
  dialog.GetOpenFileNames(files);
  for (const QString& file : files) doc->AddPhotoToProject(file);
  // Loaded once after the loop and not after each photo.
  doc->LoadThumbnails();
  // Counts the files chosen in the dialog; the result of adding each one does not enter into it.
  return static_cast<int>(files.size());
}

int CVexaAppBaseStatic::ExecuteOpenCooFile() {
  VxFrameworkDocument* doc = State().currentDoc;
  return doc && doc->LoadVexaFile(VexaFileCoo) ? 1 : 0;
}

int CVexaAppBaseStatic::ExecuteOpenPointCloudFile() {
  VxFrameworkDocument* doc = State().currentDoc;
  return doc && doc->LoadVexaFile(VexaFileVxptc) ? 1 : 0;
}

int CVexaAppBaseStatic::ExecuteOpenMeshFile() {
  VxFrameworkDocument* doc = State().currentDoc;
  return doc && doc->LoadVexaFile(VexaFilePly) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Digitizers

bool CVexaAppBaseStatic::StartSerialDigitizer() {
  // The start, stop and running functions pass the same capability mask, so all three address the
  // same digitizer.
  VxMeasureGUI* measure = State().measure;
  return measure && measure->StartDigitizer(kSerialTabletCaps);
}

bool CVexaAppBaseStatic::StopSerialDigitizer() {
  VxMeasureGUI* measure = State().measure;
  return measure && measure->StopDigitizer(kSerialTabletCaps);
}

bool CVexaAppBaseStatic::CanStartSerialDigitizer() { return State().measure && State().tablets; }

bool CVexaAppBaseStatic::IsSerialDigitizerRunning() {
  VxMeasureGUI* measure = State().measure;
  return measure && measure->IsDigitizerRunning(kSerialTabletCaps);
}
