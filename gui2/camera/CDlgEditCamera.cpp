/*
 * Builds the camera window by hand in Qt and turns its clicks into calls on m_Editor, which does
 * the work on the project. SetMeasure connects the window to a project and fills the controls, and
 * until then the handlers find no project and change nothing in one. R0 and the file path live
 * twice, in the fields and in m_dR0 and m_Path, and UpdateData copies them in either direction.
 * Handlers that need typed input read it first, and those that set a member show it afterwards.
 * Both Save buttons end in WriteCameraFile.
 */
#include "gui2/camera/CDlgEditCamera.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/model/VxCamera.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/VxMeasureFileDialogs.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/camera/CCameraListCtrl.h"
#include "gui/measure/camera/CReseauComboBox.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/VxNumberField.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>
#include <string>

namespace {

// The German literals hold umlauts and accents as UTF-8, hence the explicit conversion before the
// lookup.
QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// The buttons by control id, in the order of m_pButtons.
constexpr int kButtonIds[] = {4126, 4124, 4310, 4133, 4056, 4281, 4038, 1};

// Column order of the camera list. VxCameraDispEnd closes the list, so a new column belongs before
// it.
const eVxCameraDispFormat kColumns[] = {VxCameraDispId,  VxCameraDispName, VxCameraDispModel, VxCameraDispC,
                                        VxCameraDispXh,  VxCameraDispYh,   VxCameraDispCV,    VxCameraDispXhV,
                                        VxCameraDispYhV, VxCameraDispA1,   VxCameraDispA2,    VxCameraDispA3,
                                        VxCameraDispR0,  VxCameraDispRmax, VxCameraDispB1,    VxCameraDispB2,
                                        VxCameraDispC1,  VxCameraDispC2,   VxCameraDispEnd};

}  // namespace

// The layout has to exist before the stored size and position are applied.
CDlgEditCamera::CDlgEditCamera(QWidget* parent) : QDialog(parent), CWinPosSize(this, "CDlgEditCamera") {
  setWindowTitle(Text("D3012.0", "Kamera editieren und speichern"));
  BuildLayout();
  WpsRestoreInfo();
  WpsSetPosSize();
}

// Storing the window's place here, not in a button's handler, keeps it however the dialog was
// closed.
CDlgEditCamera::~CDlgEditCamera() { WpsSaveInfo(); }

// Finds the position of id in kButtonIds and returns the button at the same index: 4310 stands at
// index 2 and gives m_pButtons[2]. An unknown id gives null, and BuildLayout uses the result
// unchecked, so each id it asks for must be in kButtonIds.
QPushButton* CDlgEditCamera::Button(int id) const {
  for (std::size_t i = 0; i < std::size(kButtonIds); ++i)
    if (kButtonIds[i] == id) return m_pButtons[i];
  return nullptr;
}

void CDlgEditCamera::BuildLayout() {
  auto* top = new QVBoxLayout(this);
  m_pCameras = new CCameraListCtrl(this);
  m_pCameras->setObjectName(QStringLiteral("4135"));
  m_pCameras->SetFormat(kColumns);
  m_pCameras->setMinimumSize(760, 160);
  top->addWidget(m_pCameras, 1);

  // Row i labels the button with kButtonIds[i], so both tables must change together, as must the
  // size of m_pButtons.
  const char* captions[8][2] = {{"D3012.4126", "&Neue Kamera"},
                                {"D3012.4124", "..."},
                                {"D3012.4310", "&Speichern"},
                                {"D3012.4133", "Speichern &als..."},
                                {"D3012.4056", "Kameraliste aus Projekt generieren"},
                                {"D3012.4281", "Grafik..."},
                                {"D3012.4038", "-> Photos"},
                                {"D3012.1", "OK"}};
  // The buttons are made before the group boxes because the grids below fetch them by id. Adding
  // one to a grid moves it from the dialog to that group box as its parent.
  for (std::size_t i = 0; i < std::size(kButtonIds); ++i) {
    m_pButtons[i] = new QPushButton(Text(captions[i][0], captions[i][1]), this);
    m_pButtons[i]->setObjectName(QString::number(kButtonIds[i]));
    // Qt makes push buttons in a dialog auto-default, so a focused one would take over the Enter
    // key. With this off, OK stays the default button set below.
    m_pButtons[i]->setAutoDefault(false);
  }

  auto* row = new QHBoxLayout;
  auto* newCamera = new QGroupBox(Text("D3012.10", "Neue Kamera"), this);
  auto* newGrid = new QGridLayout(newCamera);
  m_pR0 = new QLineEdit(newCamera);
  m_pR0->setObjectName(QStringLiteral("4188"));
  auto* r0Label = new QLabel(Text("D3012.11", "R0 (1/3 Negativdiagonale)"), newCamera);
  r0Label->setBuddy(m_pR0);
  m_pReseau = new CReseauComboBox(newCamera);
  m_pReseau->setObjectName(QStringLiteral("4150"));
  m_pReseau->setMinimumContentsLength(34);
  auto* reseauLabel = new QLabel(Text("D3012.12", "R0 für diese Réseaudatei anpassen"), newCamera);
  reseauLabel->setBuddy(m_pReseau);
  newGrid->addWidget(r0Label, 0, 0);
  newGrid->addWidget(m_pR0, 0, 1);
  newGrid->addWidget(reseauLabel, 1, 0);
  newGrid->addWidget(m_pReseau, 1, 1);
  newGrid->addWidget(Button(4126), 2, 1, Qt::AlignRight);
  row->addWidget(newCamera, 1);

  auto* file = new QGroupBox(Text("D3012.13", "Kameradatei"), this);
  auto* fileGrid = new QGridLayout(file);
  m_pPath = new QLineEdit(file);
  m_pPath->setObjectName(QStringLiteral("4160"));
  m_pPath->setMinimumWidth(260);
  fileGrid->addWidget(m_pPath, 0, 0, 1, 3);
  fileGrid->addWidget(Button(4124), 0, 3);
  fileGrid->addWidget(Button(4310), 1, 0);
  fileGrid->addWidget(Button(4133), 1, 1);
  fileGrid->addWidget(Button(4056), 2, 0, 1, 3);
  row->addWidget(file, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(Button(4281));
  side->addWidget(Button(4038));
  side->addStretch();
  side->addWidget(Button(1));
  row->addLayout(side);
  top->addLayout(row);
  Button(1)->setDefault(true);

  connect(Button(4126), &QPushButton::clicked, this, &CDlgEditCamera::OnButtonNew);
  connect(Button(4310), &QPushButton::clicked, this, &CDlgEditCamera::OnButtonSave);
  connect(Button(4124), &QPushButton::clicked, this, &CDlgEditCamera::OnButtonOpen);
  connect(Button(4133), &QPushButton::clicked, this, &CDlgEditCamera::OnButtonSaveas);
  connect(Button(4281), &QPushButton::clicked, this, &CDlgEditCamera::OnButtonGraph);
  connect(Button(4038), &QPushButton::clicked, this, &CDlgEditCamera::OnButtonAssign);
  connect(Button(4056), &QPushButton::clicked, this, &CDlgEditCamera::OnButtonMakeCamera);
  connect(Button(1), &QPushButton::clicked, this, &CDlgEditCamera::accept);
  // activated comes only from a choice by the user, so filling the box in OnInitDialog doesn't run
  // the handler.
  connect(m_pReseau, &QComboBox::activated, this, [this](int) { OnSelchangeComboReseau(); });
}

// With a null measure the editor gets no project, and the dialog still opens with an empty camera
// list.
void CDlgEditCamera::SetMeasure(VxMeasureGUI* measure) {
  m_pMeasure = measure;
  m_Editor.SetProject(measure != nullptr ? measure->GetProject() : nullptr);
  OnInitDialog();
}

void CDlgEditCamera::OnInitDialog() {
  VxProject* project = m_Editor.GetProject();
  m_pCameras->SetCameraList(project != nullptr ? project->GetCameraList() : nullptr);
  // SetMeasure may be called again with another project, and the list's first-time setup must not
  // be repeated then.
  if (!m_pCameras->IsInitialUpdateDone()) m_pCameras->DoInitialUpdate();
  m_pCameras->FitColumnsToContent();
  if (project != nullptr) m_pReseau->SetReseauList(project->GetReseaufileList());
  // Comes after SetReseauList, because R0 is derived from the réseau file selected in the filled
  // box.
  m_dR0 = VxCameraEditor::R0For(m_pReseau->GetSelReseau());
  m_Path = QString::fromUtf8(sVxGeneralVexaSettings.Get().m_DefaultCameraFile.chars());
  UpdateData(false);
}

// With save true the fields go to the members, otherwise the members go to the fields. R0 is read
// first, so when it is refused m_Path keeps its old value too, and the caller must stop.
bool CDlgEditCamera::UpdateData(bool save) {
  if (save) {
    if (!VxReadNumber(m_pR0, m_dR0)) return false;
    m_Path = m_pPath->text();
    return true;
  }
  VxShowNumber(m_pR0, m_dR0, "%g");
  // setText moves the cursor to the end and drops the undo history, so it is skipped when the text
  // is already right.
  if (m_pPath->text() != m_Path) m_pPath->setText(m_Path);
  return true;
}

void CDlgEditCamera::OnSelchangeComboReseau() {
  // Replaces an R0 typed by hand with the one of the chosen file.
  m_dR0 = VxCameraEditor::R0For(m_pReseau->GetSelReseau());
  UpdateData(false);
}

void CDlgEditCamera::OnButtonNew() {
  // Reading the field now lets an R0 typed after the réseau choice win; the réseau file then only
  // lends its name.
  if (!UpdateData(true)) return;
  if (VxCamera* camera = m_Editor.NewCamera(m_dR0, m_pReseau->GetSelReseau())) m_pCameras->MakeItemVisible(camera);
}

// Does nothing without a project, since the test for it comes first and skips Save. A message
// therefore means that writing itself failed.
void CDlgEditCamera::WriteCameraFile(const QString& path) {
  std::string reason;
  // The two-argument arg below fills %1 and %2 in one pass, so a path that itself contains "%2" is
  // shown unchanged. The reason comes from strerror in the local 8-bit encoding, unlike the UTF-8
  // path.
  if (m_Editor.GetProject() == nullptr || m_Editor.Save(String(path.toUtf8().constData()), &reason)) return;
  // The default camera file stays what it was.
  VxPrompts::Message(Text("D3012.20", "Die Kameradatei \"%1\" konnte nicht gespeichert werden:\n%2")
                         .arg(path, QString::fromLocal8Bit(reason.c_str())));
}

void CDlgEditCamera::OnButtonSave() {
  // Brings the typed path into m_Path. An unreadable R0 also stops the save here.
  if (!UpdateData(true)) return;
  WriteCameraFile(m_Path);
}

void CDlgEditCamera::OnButtonSaveas() {
  const QString path = DlgSaveCamerafile(m_Path, this);
  // An empty path leaves m_Path and the file as they were.
  if (path.isEmpty()) return;
  // Set before writing, so the field shows the chosen path even if the save fails, and Save can
  // try it again.
  m_Path = path;
  WriteCameraFile(m_Path);
  UpdateData(false);
}

void CDlgEditCamera::OnButtonOpen() {
  if (m_pMeasure == nullptr || m_Editor.GetProject() == nullptr) return;
  const String path = m_pMeasure->LoadCameraFile();
  // An empty path counts as nothing loaded, and the field keeps its text.
  if (path.length() == 0) return;
  m_Path = QString::fromUtf8(path.chars());
  UpdateData(false);
}

void CDlgEditCamera::OnButtonMakeCamera() { m_Editor.GenerateFromPhotos(); }

void CDlgEditCamera::OnButtonGraph() {
  if (VxProject* project = m_Editor.GetProject()) VxLaunch::DlgDoDisplayCameraDistortion(project);
}

void CDlgEditCamera::OnButtonAssign() {
  VxCamera* camera = m_pCameras->GetSelCamera();
  if (camera == nullptr || m_Editor.GetProject() == nullptr) return;
  // This branch returns before AssignToPhotos, so a click with Ctrl held leaves the photos'
  // cameras alone.
  if (VxGetModifierKeys().ctrl) {
    camera->DbgTestInvAdjust(20.0);
    return;
  }
  m_Editor.AssignToPhotos(*camera);
}
