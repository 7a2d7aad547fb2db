/*
 * Three modal dialogs turn the point clouds of a project into a mesh, trim an existing mesh by a
 * threshold, and compute volumes and area against a reference plane. A launcher creates the
 * dialog, sets its project, calls OnInitDialog and then exec. OnInitDialog attaches the dialog to
 * the project's cloud or mesh list, so later changes there arrive in Notify. The triangulation
 * gathers its points and takes over the result on the dialog's thread, with the reconstruction on
 * a worker in between, while the other two calculate directly in their handlers.
 */
#include "gui/pointcloud/CDlgPointCloudMesh.h"

#include "compute/project/VxProject.h"
#include "core/base/TextConversion.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/views/CMeshListCtrl.h"
#include "gui/framework/views/CPointCloudListCtrl.h"
#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"
#include "gui/pointcloud/VxPointCloudDialogRules.h"
#include "gui/rectify/CSipListComboBox.h"
#include "imaging/attributes/VxPhotoImagePorts.h"
#include "mfcutil/progress/CDlgTextProgress.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace {

constexpr int kActiveFlag = 2;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The connections name QDialog's slots, but accept and reject are virtual, so a click runs the
// override of the given dialog where there is one.
QDialogButtonBox* Buttons(QDialog* dialog, const char* cancelText) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(cancelText));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// The file of a run whose result is not wanted.
void DropResultFile(const VxTriangulationRun& run) {
  // A run not marked as reconstructed leaves the path alone. The result of remove is ignored, so a
  // file that is already gone is no error.
  if (run.reconstructed) std::remove(UniToAnsi(run.driver.m_outputFile)());
}

bool IsDestroyed(VxNotifyEvent* event) { return event != nullptr && event->GetKind() == eVxNotifyDestroyed; }

}  // namespace

// ---------------------------------------------------------------- reconstruction

CDlgPointCloudTriangulate::CDlgPointCloudTriangulate(QWidget* parent)
    : QDialog(parent),
      m_pClouds(new CPointCloudListCtrl(this)),
      m_pDensity(new QSlider(Qt::Horizontal, this)),
      m_pQuality(new QSlider(Qt::Horizontal, this)),
      m_pObjectPoints(new QCheckBox(this)),
      m_pCad(new QCheckBox(this)),
      m_pButtons(Buttons(this, "Abbrechen")) {
  setObjectName(QStringLiteral("CDlgPointCloudTriangulate"));
  setWindowTitle(QStringLiteral("Punktwolken vermaschen"));
  m_pClouds->setObjectName(QStringLiteral("2241"));
  m_pDensity->setObjectName(QStringLiteral("2254"));
  m_pQuality->setObjectName(QStringLiteral("2255"));
  m_pObjectPoints->setObjectName(QStringLiteral("2239"));
  m_pCad->setObjectName(QStringLiteral("2240"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Folgende Elemente vermaschen"), this));
  layout->addWidget(m_pObjectPoints);
  layout->addWidget(m_pCad);
  layout->addWidget(new QLabel(QStringLiteral("Vorhandene Punktwolken"), this));
  layout->addWidget(m_pClouds, 1);
  auto* sliders = new QGridLayout;
  sliders->addWidget(new QLabel(QStringLiteral("Qualität der Vermaschung: Normal"), this), 0, 0);
  sliders->addWidget(m_pQuality, 0, 1);
  sliders->addWidget(new QLabel(QStringLiteral("Sehr genau."), this), 0, 2);
  sliders->addWidget(new QLabel(QStringLiteral("Dichte der Punktwolken: Grosse Löcher schliessen."), this), 1, 0);
  sliders->addWidget(m_pDensity, 1, 1);
  sliders->addWidget(new QLabel(QStringLiteral("Nicht Schliessen"), this), 1, 2);
  sliders->setColumnStretch(1, 1);
  layout->addLayout(sliders);
  layout->addWidget(m_pButtons);
  // clicked comes from the user and not from setChecked, so the setChecked calls in OnInitDialog
  // do not run these handlers.
  connect(m_pObjectPoints, &QCheckBox::clicked, this, [this] {
    m_useObjectPoints = m_pObjectPoints->checkState() != Qt::Unchecked;
    EnableControls();
  });
  connect(m_pCad, &QCheckBox::clicked, this, [this] {
    m_useCadElements = m_pCad->checkState() != Qt::Unchecked;
    EnableControls();
  });
}

CDlgPointCloudTriangulate::~CDlgPointCloudTriangulate() {
  // A run still going (the dialog destroyed under it) is waited for; its
  // queued end goes with this object.
  m_Worker.RequestCancel();
  // An exception leaving a destructor would end the program, so whatever Join throws is swallowed.
  try {
    m_Worker.Join();
  } catch (...) {}
  // A run still held here did not reach Finish or the cancel branch of OnReconstructed. Its file
  // is dropped after Join, when the worker no longer uses the run.
  if (m_pRun) DropResultFile(*m_pRun);
  if (m_pRun) CDlgTextProgressSingleton::DestroyWindow();
}

void CDlgPointCloudTriangulate::OnInitDialog() {
  m_objectPoints = m_project != nullptr ? std::size_t(m_project->GetCooList()->Count()) : 0;
  m_selectedPoints = CountSelCoo();
  m_cadElements = 0;
  m_pObjectPoints->setText(Q(VxObjectPointsBoxText(m_selectedPoints, m_objectPoints)));
  if (m_objectPoints == 0) {
    m_useObjectPoints = false;
    m_pObjectPoints->setEnabled(false);
  }
  m_pCad->setText(Q(VxCadElementsBoxText(m_cadElements)));
  m_useCadElements = false;
  m_pCad->setEnabled(false);
  m_pObjectPoints->setChecked(m_useObjectPoints);
  m_pCad->setChecked(m_useCadElements);

  const eVxPointCloudDispFormat columns[] = {VxCloudListId, VxCloudListName, VxCloudListActive, VxCloudListPoints,
                                             VxCloudListEnd};
  m_pClouds->SetFormat(columns);
  if (m_project != nullptr) {
    m_pClouds->SetContainer(&m_project->GetPointCloudContainer());
    ChangeNotifyParent(&m_project->GetPointCloudContainer().GetList());
  }
  m_pClouds->DoInitialUpdate();
  m_pClouds->OptimizeColumn(-1);

  // The range goes first because QSlider clamps a value to the range in force, which is 0 to 99 at
  // the start.
  m_pDensity->setRange(VxTrimToSlider(m_trimParam.TrimMin), VxTrimToSlider(m_trimParam.TrimMax));
  m_pDensity->setValue(VxTrimToSlider(m_trimParam.TrimValue));
  m_pQuality->setRange(0, 4);
  m_pQuality->setValue(1);
  Notify(nullptr);
}

void CDlgPointCloudTriangulate::Notify(VxNotifyEvent* event) {
  if (IsDestroyed(event)) {
    RemoveFromNotifyParent();
    return;
  }
  // Counted afresh on each call, so added, removed or switched clouds need no cases of their own.
  // Two active clouds of 1000 and 500 points and an inactive one of 300 give 1500.
  m_activeCloudPoints = 0;
  if (m_project != nullptr)
    for (const VxPointCloud* cloud = m_project->GetPointCloudContainer().First(); cloud;
         cloud = static_cast<const VxPointCloud*>(cloud->Next()))
      if (cloud->IsFlagSet(kActiveFlag)) m_activeCloudPoints += cloud->Count();
  EnableControls();
}

// OK needs both: no run is going, and VxCanTriangulate accepts the counts together with the two
// choices.
void CDlgPointCloudTriangulate::EnableControls() {
  m_pButtons->button(QDialogButtonBox::Ok)
      ->setEnabled(!IsRunning() && VxCanTriangulate(m_activeCloudPoints, m_cadElements, m_useCadElements,
                                                    m_objectPoints, m_useObjectPoints));
}

bool CDlgPointCloudTriangulate::IsOkEnabled() const { return m_pButtons->button(QDialogButtonBox::Ok)->isEnabled(); }

void CDlgPointCloudTriangulate::ShowProgress(int position, int maximum) {
  CDlgTextProgressSingleton::SetProgressBar(position, maximum);
}

void CDlgPointCloudTriangulate::IncProgress() { CDlgTextProgressSingleton::IncProgressBar(); }

// With a worker started, this returns while the dialog is still open; Finish or the cancel branch
// of OnReconstructed closes it later. The points are gathered before the worker starts, and the
// run object carries them across. Meanwhile the event loop stays free, so the Cancel button
// responds.
void CDlgPointCloudTriangulate::accept() {
  if (IsRunning()) return;
  CDlgTextProgressSingleton::SetTextInfo(windowTitle());
  CDlgTextProgressSingleton::Show();
  // Above this dialog also where no window manager keeps it on top.
  if (CDlgTextProgress* progress = CDlgTextProgressSingleton::Dlg()) progress->raise();
  m_trimParam.TrimValue = float(VxSliderToTrim(m_pDensity->value()));
  m_lastQuality = m_pQuality->value();
  m_pResult = nullptr;
  m_bCancelled = false;
  m_pRun = std::make_unique<VxTriangulationRun>();
  if (!GatherPoints(m_lastQuality, *m_pRun)) {
    Finish(false);
    return;
  }
  SetControlsEnabled(false);
  try {
    m_Worker.Start([this] {
      Reconstruct(*m_pRun);
      // The queued call runs OnReconstructed on the dialog's thread. It could not run on the
      // worker, since it joins that thread and touches widgets.
      QMetaObject::invokeMethod(
          this, [this] { OnReconstructed(); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the reconstruction runs here.
    Reconstruct(*m_pRun);
    OnReconstructed();
  }
}

// Join comes first, so the worker is finished before the run is read, dropped or adopted.
void CDlgPointCloudTriangulate::OnReconstructed() {
  try {
    m_Worker.Join();
  } catch (...) {
    // Reconstruct reports its failures in the status; nothing else escapes.
  }
  if (m_bCancelled) {
    // The file is removed before the reset, because its path is stored in the run.
    DropResultFile(*m_pRun);
    m_pRun.reset();
    CDlgTextProgressSingleton::DestroyWindow();
    SetControlsEnabled(true);
    QDialog::reject();
    return;
  }
  m_pResult = AdoptResult(*m_pRun);
  Finish(m_pResult != nullptr);
}

void CDlgPointCloudTriangulate::Finish(bool ok) {
  m_pRun.reset();
  CDlgTextProgressSingleton::DestroyWindow();
  SetControlsEnabled(true);
  // SetControlsEnabled has just switched OK on without conditions; this puts the rule for OK back
  // in force.
  EnableControls();
  // A run that gives no mesh says why and ends as cancelled.
  if (!ok) {
    VxPrompts::Message(Q(VxTriangulationStatusText(GetStatus())));
    QDialog::reject();
    return;
  }
  QDialog::accept();
}

void CDlgPointCloudTriangulate::reject() {
  if (IsRunning()) {
    // The reconstruction cannot be stopped halfway: its result is dropped
    // when it returns, and the dialog ends then.
    m_bCancelled = true;
    m_pButtons->button(QDialogButtonBox::Cancel)->setEnabled(false);
    return;
  }
  QDialog::reject();
}

// The window's close button counts as Cancel during a run: the event is ignored and the dialog
// stays until OnReconstructed ends it, since the worker uses its members.
void CDlgPointCloudTriangulate::closeEvent(QCloseEvent* event) {
  if (IsRunning()) {
    event->ignore();
    reject();
    return;
  }
  QDialog::closeEvent(event);
}

void CDlgPointCloudTriangulate::SetControlsEnabled(bool enable) {
  // The box for object points comes back only if there are such points. The CAD box is not in the
  // list, so it keeps the disabled state from OnInitDialog.
  for (QWidget* child : {static_cast<QWidget*>(m_pClouds), static_cast<QWidget*>(m_pDensity),
                         static_cast<QWidget*>(m_pQuality), static_cast<QWidget*>(m_pObjectPoints)})
    child->setEnabled(enable && (child != m_pObjectPoints || m_objectPoints != 0));
  m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(enable);
  // Enabled in both directions: during a run it takes the request to cancel, and afterwards this
  // undoes the disabling in reject.
  m_pButtons->button(QDialogButtonBox::Cancel)->setEnabled(true);
}

// ---------------------------------------------------------------- re-trim

CDlgPointCloudRemoveVertex::CDlgPointCloudRemoveVertex(QWidget* parent)
    : QDialog(parent),
      m_pMeshes(new CMeshListCtrl(this)),
      m_pRange(new QLineEdit(this)),
      m_pThreshold(new QLineEdit(this)),
      m_pSpin(new CVxStepSpin(this)) {
  setObjectName(QStringLiteral("CDlgPointCloudRemoveVertex"));
  setWindowTitle(QStringLiteral("Überhängende Vermaschung entfernen"));
  m_pMeshes->setObjectName(QStringLiteral("2242"));
  m_pRange->setObjectName(QStringLiteral("2256"));
  m_pThreshold->setObjectName(QStringLiteral("1974"));
  m_pSpin->setObjectName(QStringLiteral("1975"));
  m_pRange->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pMeshes, 1);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Aktuelle Vermaschung: Abstand Vertexe zu Eingabepunkten:"), this), 0, 0);
  grid->addWidget(m_pRange, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Vermaschungen entfernen die weiter als entfernt sind als:"), this), 1, 0);
  auto* threshold = new QHBoxLayout;
  threshold->setSpacing(0);
  threshold->addWidget(m_pThreshold, 1);
  threshold->addWidget(m_pSpin);
  grid->addLayout(threshold, 1, 1);
  layout->addLayout(grid);
  layout->addWidget(Buttons(this, "Cancel"));
  connect(m_pSpin, &CVxStepSpin::deltaPos, this, &CDlgPointCloudRemoveVertex::OnSpin);
}

CDlgPointCloudRemoveVertex::~CDlgPointCloudRemoveVertex() = default;

void CDlgPointCloudRemoveVertex::OnInitDialog() {
  const eVxMeshListDispFormat columns[] = {VxMeshListId, VxMeshListFile, VxMeshListVertices, VxMeshListFaces,
                                           VxMeshListEnd};
  m_pMeshes->SetFormat(columns);
  if (m_project != nullptr) {
    m_pMeshes->SetContainer(&m_project->GetMeshContainer());
    ChangeNotifyParent(&m_project->GetMeshContainer().GetList());
  }
  m_pMeshes->DoInitialUpdate();
  m_pMeshes->OptimizeColumn(-1);
  // Notify below reads the selection, so the first mesh is selected beforehand; with an empty list
  // it finds none.
  if (m_pMeshes->GetItemCount() > 0) m_pMeshes->SelectLine(0, true);
  Notify(nullptr);
}

VxMesh* CDlgPointCloudRemoveVertex::SelectedMesh() const {
  // The list hands out an untyped pointer, and the cast relies on its elements being the meshes of
  // the container it was given. Null means no selection, which both callers check.
  return static_cast<VxMesh*>(const_cast<void*>(m_pMeshes->GetLastSelectedElement()));
}

// Any event other than destruction reads the range anew and puts the proposed threshold in place
// of a typed one. Without a selected mesh the old numbers stay in the members, and the range text
// is told so through m_haveMesh.
void CDlgPointCloudRemoveVertex::Notify(VxNotifyEvent* event) {
  if (IsDestroyed(event)) {
    RemoveFromNotifyParent();
    return;
  }
  VxMesh* mesh = SelectedMesh();
  m_haveMesh = mesh != nullptr;
  if (mesh != nullptr) {
    mesh->UpdateMinMaxValue();
    m_lowest = mesh->m_minValue;
    m_highest = mesh->m_maxValue;
    m_threshold = VxProposedThreshold(m_lowest, m_highest);
  }
  m_pRange->setText(Q(VxMeshValueRangeText(m_haveMesh, m_lowest, m_highest)));
  ShowValues();
}

// Six significant digits: 0.12345678 appears as 0.123457. accept and OnSpin read the text back, so
// the rounded number is the one that is used.
void CDlgPointCloudRemoveVertex::ShowValues() { m_pThreshold->setText(QString::number(m_threshold, 'g', 6)); }

// Takes a comma or a point as decimal sign: "1,5" gives 1.5, while "1.234,5" becomes "1.234.5" and
// fails. Text such as "inf" parses but is not finite, so it is refused as well. On failure
// m_threshold keeps its last value.
bool CDlgPointCloudRemoveVertex::TakeThreshold() {
  bool ok = false;
  const float value = m_pThreshold->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toFloat(&ok);
  if (ok && std::isfinite(value)) m_threshold = value;
  return ok && std::isfinite(value);
}

void CDlgPointCloudRemoveVertex::OnSpin(int delta) {
  // If the text is no number, the step starts from the last good threshold, and ShowValues then
  // overwrites the text.
  TakeThreshold();
  m_threshold = VxStepThreshold(m_threshold, delta, m_lowest);
  ShowValues();
}

void CDlgPointCloudRemoveVertex::accept() {
  if (!TakeThreshold()) {
    VxPrompts::Message(QStringLiteral("Bitte geben Sie eine Zahl ein."));
    return;
  }
  VxMesh* mesh = SelectedMesh();
  if (mesh != nullptr) {
    // The range is read again, because the mesh or the selection may have changed since Notify
    // filled m_lowest and m_highest.
    mesh->UpdateMinMaxValue();
    const float lowest = mesh->m_minValue, highest = mesh->m_maxValue;
    // A threshold outside the range is said; the dialog stays for another.
    if (!VxThresholdInRange(m_threshold, lowest, highest)) {
      VxPrompts::Message(QStringLiteral("Der Schwellwert muss im Bereich %1 liegen.")
                             .arg(Q(VxMeshValueRangeText(true, lowest, highest))));
      return;
    }
    const VexaTempl::TriangulationTrimParam param{3.0f, 9.0f, m_threshold, 5, 0.001f, false};
    VxMesh* trimmed = nullptr;
    {
      // The inner scope ends the busy state before a message can appear.
      VxBusyScope wait;
      trimmed = Trim(mesh, param);
    }
    if (trimmed == nullptr) {
      VxPrompts::Message(Q(VxTriangulationStatusText(GetStatus())));
      QDialog::reject();
      return;
    }
  }
  QDialog::accept();
}

// ---------------------------------------------------------------- volume

CDlgPointCloudVolume::CDlgPointCloudVolume(QWidget* parent)
    : QDialog(parent),
      m_pMeshes(new CMeshListCtrl(this)),
      m_pSip(new CSipListComboBox(this)),
      m_pAbove(new QLineEdit(this)),
      m_pBelow(new QLineEdit(this)),
      m_pArea(new QLineEdit(this)) {
  setObjectName(QStringLiteral("CDlgPointCloudVolume"));
  setWindowTitle(QStringLiteral("Volumensberechnung"));
  m_pMeshes->setObjectName(QStringLiteral("2242"));
  m_pSip->setObjectName(QStringLiteral("2012"));
  m_pAbove->setObjectName(QStringLiteral("2243"));
  m_pBelow->setObjectName(QStringLiteral("2244"));
  m_pArea->setObjectName(QStringLiteral("2245"));
  for (QLineEdit* edit : {m_pAbove, m_pBelow, m_pArea}) edit->setReadOnly(true);

  auto* planes = new QGroupBox(QStringLiteral("Bezugsebene"), this);
  auto* planeLayout = new QGridLayout(planes);
  const char* texts[] = {"&XY Ebene des Koordinatensystems", "X&Z Ebene des Koordinatensystems",
                         "&YZ Ebene des Koordinatensystems", ""};
  const char* ids[] = {"1785", "1786", "1787", "1784"};
  auto* group = new QButtonGroup(this);
  // The index serves as button id and picks both text and object name, so the arrays and the
  // connections below must keep the same order.
  for (int i = 0; i < 4; ++i) {
    m_pPlane[i] = new QRadioButton(QString::fromUtf8(texts[i]), planes);
    m_pPlane[i]->setObjectName(QString::fromLatin1(ids[i]));
    group->addButton(m_pPlane[i], i);
  }
  // The user-plane button follows the combo box and has no handler.
  m_pPlane[3]->setEnabled(false);
  for (int i = 0; i < 3; ++i) planeLayout->addWidget(m_pPlane[i], i, 0, 1, 2);
  planeLayout->addWidget(m_pPlane[3], 3, 0);
  planeLayout->addWidget(m_pSip, 3, 1);
  planeLayout->setColumnStretch(1, 1);

  auto* results = new QGroupBox(QStringLiteral("Resultat"), this);
  auto* resultLayout = new QGridLayout(results);
  resultLayout->addWidget(new QLabel(QStringLiteral("Über der Bezugsebene"), results), 0, 0);
  resultLayout->addWidget(m_pAbove, 0, 1);
  resultLayout->addWidget(new QLabel(QStringLiteral("Unter der Bezugsebene"), results), 1, 0);
  resultLayout->addWidget(m_pBelow, 1, 1);
  resultLayout->addWidget(new QLabel(QStringLiteral("Fläche"), results), 2, 0);
  resultLayout->addWidget(m_pArea, 2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Verfügbare Vermaschungen"), this));
  layout->addWidget(m_pMeshes, 1);
  layout->addWidget(planes);
  layout->addWidget(results);
  layout->addWidget(Buttons(this, "Abbrechen"));

  // The plane kinds do not follow the button order: XY is 4, XZ is 6 and YZ is 5.
  connect(m_pPlane[0], &QRadioButton::clicked, this, [this] { OnCoordinatePlane(4); });
  connect(m_pPlane[1], &QRadioButton::clicked, this, [this] { OnCoordinatePlane(6); });
  connect(m_pPlane[2], &QRadioButton::clicked, this, [this] { OnCoordinatePlane(5); });
  // activated comes from a choice by the user, so filling the combo box does not change the plane.
  connect(m_pSip, &QComboBox::activated, this, &CDlgPointCloudVolume::OnSipChanged);
}

CDlgPointCloudVolume::~CDlgPointCloudVolume() = default;

void CDlgPointCloudVolume::OnInitDialog() {
  if (m_project == nullptr) return;
  m_pSip->SetSipList(m_project->GetSipList());
  const eVxMeshListDispFormat columns[] = {VxMeshListId, VxMeshListFile, VxMeshListActive, VxMeshListFacesAndSelection,
                                           VxMeshListEnd};
  m_pMeshes->SetFormat(columns);
  m_pMeshes->SetContainer(&m_project->GetMeshContainer());
  ChangeNotifyParent(&m_project->GetMeshContainer().GetList());
  m_pMeshes->DoInitialUpdate();
  m_pMeshes->OptimizeColumn(-1);
  m_pPlane[0]->setChecked(true);
  // setChecked sends no clicked, so the plane is set by a direct call. This also does the first
  // computation, after the container is in place.
  OnCoordinatePlane(4);
}

void CDlgPointCloudVolume::OnCoordinatePlane(int kind) {
  m_calcPlane.CalcParallelPlane(kind);
  // m_plane is a borrowed pointer, here to the plane of m_calcPlane and in OnSipChanged to the one
  // the combo box gives; nothing here deletes it.
  m_plane = &m_calcPlane.GetPlane();
  Compute();
}

void CDlgPointCloudVolume::OnSipChanged() {
  for (int i = 0; i < 3; ++i) m_pPlane[i]->setChecked(false);
  // An exclusive group does not let its checked button be unchecked directly; checking this one is
  // what clears the other. Being disabled stops clicks, not calls from code.
  m_pPlane[3]->setChecked(true);
  m_plane = m_pSip->GetSelPlane();
  Compute();
}

void CDlgPointCloudVolume::Notify(VxNotifyEvent* event) {
  if (IsDestroyed(event)) {
    RemoveFromNotifyParent();
    return;
  }
  Compute();
}

bool CDlgPointCloudVolume::Compute() {
  // Reset first, so that a missing plane or project shows zeros and not the results of the plane
  // before.
  m_above = m_below = m_area = 0.0;
  if (m_plane != nullptr && m_project != nullptr) {
    VxBusyScope wait;
    VxActiveMeshVolume(m_project->GetMeshContainer(), m_plane, m_above, m_below, m_area);
  }
  ShowValues();
  return false;
}

void CDlgPointCloudVolume::ShowValues() {
  const eVxUnit unit = m_project != nullptr ? m_project->GetUnit() : VxUnitNone;
  m_pAbove->setText(Q(VxVolumeText(m_above, unit)));
  m_pBelow->setText(Q(VxVolumeText(m_below, unit)));
  m_pArea->setText(Q(VxAreaText(m_area, unit)));
}

// ---------------------------------------------------------------- launchers

namespace {

// Returns 1 when the dialog was accepted and 2 for any other end. The project is set before
// OnInitDialog, which reads it, and OnInitDialog runs before exec, so lists and buttons are filled
// when the dialog appears.
template <class Dialog>
int RunWithProject(VxProject* project) {
  Dialog dialog;
  dialog.m_project = project;
  dialog.OnInitDialog();
  return dialog.exec() == QDialog::Accepted ? 1 : 2;
}

}  // namespace

void VxRegisterPointCloudGui() {
  VxLaunch::DoDlgTriangulatePointCloud.Set(&RunWithProject<CDlgPointCloudTriangulate>);
  VxLaunch::DoDlgSimplifyMesh.Set(&RunWithProject<CDlgPointCloudRemoveVertex>);
  // The volume dialog takes its project through SetProject and not through the member, so it has
  // its own launcher; the order of steps and the results 1 and 2 are the same.
  VxLaunch::DoDlgMeshVolume.Set([](VxProject* project) {
    CDlgPointCloudVolume dialog;
    dialog.SetProject(project);
    dialog.OnInitDialog();
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
  });
}
