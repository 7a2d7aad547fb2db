#include "cad/acad/VxAutoCad.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QString>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "cad/acad/AcDbPointLabels.h"
#include "cad/acad/MfcToolbar.h"
#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAcadCommands.h"
#include "cad/acad/VxAcadStrings.h"
#include "cad/common/AcDbUcs.h"
#include "cad/common/AcEdPrompts.h"
#include "cad/common/AutoCadLogger.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/rxmfcapi.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "cadhost/ui/CCadHostFrame.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "compute/rectify/VxMeasureResult.h"
#include "core/base/VxSystemEnviroment.h"
#include "core/geometry/VxPlane.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexaacad {

namespace {

constexpr const char* kLogFormat = "VEXAMETRIC 10 [$hour24:$minute:$second] $mesg";

VxAcadGlobals* g_Globals = nullptr;
// Set once this load of the module has loaded the raster image support;
// modules stay in memory, so the unload clears it (with the other objects
// of the load).
bool g_RasterImageSupportLoaded = false;

// The framework's windows need the widget application. Inside the host's
// window it is there; a host without a window (a batch run) gets one on
// Qt's offscreen platform, which stays for the rest of the process.
bool EnsureWidgetApplication() {
  if (QCoreApplication* app = QCoreApplication::instance()) return qobject_cast<QApplication*>(app) != nullptr;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "VxCad";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  // Numbers keep the C locale, which the host and the image library parse
  // with.
  std::setlocale(LC_NUMERIC, "C");
  return true;
}

}  // namespace

AcadDigitizer::~AcadDigitizer() = default;

VxAutoCad::VxAutoCad() {
  SetApplicationName(QStringLiteral("AutoCAD Plugin"));
  VxSystemEnviroment::SetRunningMode(eVexaRunningModeAutoCad);
}

VxAutoCad::~VxAutoCad() {
  if (m_bStarted) Stop();
}

int VxAutoCad::TakeVxProject(int switchIn) {
  if (switchIn && m_pDocManager)
    if (CVexaDoc* doc = m_pDocManager->GetActiveDocument()) SwitchVxProjectIntoMeasure(doc);
  return 1;
}

void VxAutoCad::Start() {
  CResourceDll guard(VexaAcadResources());
  m_bStarted = true;
  // The master logger with the command-line sink; the one before comes
  // back at Stop().
  m_pLogger = std::make_unique<AutoCadLoggerRegistration>(kLogFormat);

  // The document templates on a manager over the host's MDI area.
  const bool widgets = EnsureWidgetApplication();
  QMdiArea* area = nullptr;
  if (cadhost::CCadHostApp* app = acedGetAcadWinApp()) {
    area = app->mdiArea();
  } else if (widgets) {
    // No host window: the framework's windows go into an offscreen frame,
    // and its prompts take their unattended answers.
    auto* frame = new QMainWindow;
    frame->setAttribute(Qt::WA_DontShowOnScreen);
    area = new QMdiArea(frame);
    frame->setCentralWidget(area);
    m_pOffscreenFrame = frame;
    if (VxPrompts::GetMode() == VxPrompts::Mode::Interactive) {
      m_PreviousPrompts = VxPrompts::Mode::Interactive;
      m_bPromptsChanged = true;
      VxPrompts::SetMode(VxPrompts::Mode::Unattended);
    }
  }
  m_pDocManager = std::make_unique<VxDocManager>();
  m_pDocManager->SetMdiArea(area);
  m_pPreviousManager = VxDocManager::Current();
  VxDocManager::SetCurrent(m_pDocManager.get());
  RegisterDocTemplates(m_pDocManager.get());

  StartVexametric();
  VxMeasureGUI* measure = GetMeasureObject();
  if (measure) {
    m_pDigitizer = new AcadDigitizer(measure);
    // Measured points go into the drawing.
    VxMeasureControl control;
    control.SetModeNPic();
    control.SetResultLink(Link(this, &VxAutoCad::OnMeasureResult));
    control.SetFunktionLink(Link(this, &VxAutoCad::OnMeasureFunction));
    measure->SetControl(control, true);
    measure->EnableDigitizer();
    measure->EnableHLMeasureModes();
  }
  SetToolbar(CreatePluginToolbar());
  LoadRasterImageSupport();
  ExecuteDlgAbout();
}

bool VxAutoCad::AskToClose(CVexaDoc* doc) {
  cadhost::Editor* editor = cadhost::currentEditor();
  if (!editor) return doc->SaveModified();
  const QString text = QStringLiteral("Änderungen an %1 speichern?").arg(doc->GetTitle());
  switch (editor->ui().MessageBox(text.toStdString(), "VEXAMETRIC 10", cadhost::HostUi::Buttons::YesNoCancel)) {
    case cadhost::HostUi::kYes: return doc->DoFileSave();
    case cadhost::HostUi::kNo: return true;
    default: return false;
  }
}

bool VxAutoCad::CloseProjects() {
  CVexaDocTemplate* tmpl = VexaProjectDocTemplate();
  if (!tmpl || !m_pDocManager) return true;
  std::vector<CVexaDoc*> documents;
  for (CVexaDoc* doc : m_pDocManager->GetDocuments())
    if (doc->GetDocTemplate() == tmpl) documents.push_back(doc);
  for (CVexaDoc* doc : documents)
    if (doc->IsModified() && !AskToClose(doc)) return false;
  for (CVexaDoc* doc : documents) doc->OnCloseDocument();
  return true;
}

void VxAutoCad::Stop() {
  if (!m_bStarted) return;
  m_bStarted = false;
  RemoveAcadCommands();
  RemoveLispFunction();
  EndVexametric();
  m_pDigitizer = nullptr;
  SetToolbar(nullptr);
  if (m_pDocManager) {
    // Documents of other templates (none are made here) go with the manager.
    m_pDocManager->CloseAllDocuments();
    RemoveDocTemplates(m_pDocManager.get());
    if (VxDocManager::Current() == m_pDocManager.get()) VxDocManager::SetCurrent(m_pPreviousManager);
    m_pDocManager.reset();
  }
  delete m_pOffscreenFrame.data();
  if (m_bPromptsChanged) VxPrompts::SetMode(m_PreviousPrompts);
  m_bPromptsChanged = false;
  // The previous master logger comes back last, so every line up to here
  // reaches the command line.
  m_pLogger.reset();
}

void VxAutoCad::OpenProject() {
  QString path;
  if (!OpenVexaFileDlg(path, VexaFilePro)) return;
  if (IsLeicaDBX(path)) {
    QString hexml;
    if (!VxLaunch::SelectJobAndGenerateHeXML(path, hexml) || hexml.isEmpty()) return;
    path = hexml;
  }
  OpenVexaDocument(path);
}

unsigned VxAutoCad::ExportCooToCad(bool onlySelected) {
  VxMeasureGUI* measure = GetMeasureObject();
  VxProject* project = measure ? measure->GetProject() : nullptr;
  unsigned count = 0;
  if (project) {
    const VxCadPointTextTokenSequenz sequence("VexaPointString");
    count = ExportPointLabelsToCad(project->GetCooList(), sequence, onlySelected, AcDbObjectId::kNull, 0);
  }
  acutPrintf("%d\n", static_cast<int>(count));
  return count;
}

int VxAutoCad::SetUcsToProjectionPlane() {
  VxMeasureGUI* measure = GetMeasureObject();
  VxMeasureResult* result = measure ? &measure->GetMeasureResult() : nullptr;
  if (!result || !result->IsProjectedMode()) {
    acutPrintf("%s\n", VexaAcadResources().String(kNoProjectionPlaneId).toStdString().c_str());
    return 0;
  }
  VxProject* project = measure->GetProject();
  const VxPlane* plane = project ? project->GetSipList()->Find(result->GetProjectPlane()) : nullptr;
  if (!plane) {
    // The plane has gone from the project: say why the UCS stays.
    acutPrintf("%s\n", VexaAcadResources().String(kNoProjectionPlaneId).toStdString().c_str());
    return 1;
  }
  AcDbSetUcsFromPlane(plane);
  return 0;
}

std::string TypedPointText(const AcGePoint3d& point) {
  // Fixed notation with six decimals and a decimal point whatever the
  // process locale says: a comma would split the coordinates differently.
  std::string text;
  auto append = [&text](double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    text.append(buffer, end.ptr);
  };
  append(point.x);
  text += ',';
  append(point.y);
  if (std::fabs(point.z) >= 1e-5) {
    text += ',';
    append(point.z);
  }
  text += ' ';
  return text;
}

int VxAutoCad::OnMeasureResult(void* measure) {
  if (m_bSuppressResultTransfer || !measure) return 0;
  const VxPoint& value = static_cast<VxMeasure*>(measure)->GetMeasureResult().GetValue();
  AcGePoint3d point(value.X, value.Y, value.Z);
  if (m_bTransferInUcs) AcEdWcsToUcsInPlace(point);
  AcEdSendCommand(TypedPointText(point).c_str());
  return 1;
}

int VxAutoCad::OnMeasureFunction(void* measure) {
  CResourceDll guard(VexaAcadResources());
  auto* context = static_cast<VxMeasure*>(measure);
  if (context && context->GetControl().GetEvent().GetCommand() == CmdCallFunction) AcEdSendCommand(kEndPointInputText);
  return 1;
}

MfcToolbar* VxAutoCad::Toolbar() const { return m_pToolbar.data(); }

void VxAutoCad::SetToolbar(MfcToolbar* toolbar) {
  if (m_pToolbar && m_pToolbar.data() != toolbar) delete m_pToolbar.data();
  m_pToolbar = toolbar;
}

VxAcadGlobals* Globals() { return g_Globals; }

VxAutoCad* TheAutoCad() { return g_Globals ? &g_Globals->autoCad : nullptr; }

void StartGlobals() {
  EndGlobals();
  g_Globals = new VxAcadGlobals;
}

void EndGlobals() {
  delete std::exchange(g_Globals, nullptr);
  g_RasterImageSupportLoaded = false;
}

int LoadRasterImageSupport() {
  if (!g_RasterImageSupportLoaded) {
    acedArxLoad("acISMui.arx");
    g_RasterImageSupportLoaded = true;
  }
  return 1;
}

}  // namespace vexaacad
