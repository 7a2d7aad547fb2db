/*
 * Runs the dialog that defines a rectification plane from a circle measured in one photo. Edits go
 * from the controls into m_Definition, which reports back through two handlers: the change handler
 * leads to Refresh, which reads status, enabling and point number out of it again, and the photo
 * handler makes the photo and camera boxes follow. Start has to run before DoModeless, because the
 * controls are filled from the project and values the definition then holds. OK and Abbrechen both
 * finish through End, and m_bEnded keeps late change reports away from the controls.
 */
#include "gui/rectify/CDlgDefineVxspByCircle.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui/rectify/CVxspNumberSpin.h"
#include "gui/rectify/VxPlaneDialogControls.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// VxRWEnd closes the list, so a further column goes in before it.
const eVxPointRWMask kPointColumns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};

}  // namespace

// The handlers are set after BuildControls because Refresh uses the widgets without testing them
// for null. They capture this, so the destructor has to take them out again.
CDlgDefineVxspByCircle::CDlgDefineVxspByCircle(QWidget* parent)
    : CDlgModelessMeasure("CDlgDefineVxspByCircle", parent) {
  setWindowTitle(QStringLiteral("Vxsp Ebene über Kreis festlegen"));
  setSizeGripEnabled(true);
  BuildControls();
  m_Definition.SetChangeHandler([this] { Refresh(); });
  m_Definition.SetPhotoHandler([this](VxPhoto* photo) { PhotoChosenByMeasurement(photo); });
}

// EndWork is called here because after this destructor a virtual call no longer reaches this
// class's OnEndWork. The handlers and the lists of the views are cleared next: m_Definition dies
// with the members, while the child widgets live on until the Qt base class deletes them.
CDlgDefineVxspByCircle::~CDlgDefineVxspByCircle() {
  EndWork();
  m_Definition.SetChangeHandler(nullptr);
  m_Definition.SetPhotoHandler(nullptr);
  m_pPoints->SetCoordList(nullptr, false);
  m_pView->SetPhoto(nullptr);
}

void CDlgDefineVxspByCircle::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  // Stretch 1 gives additional height to the columns; the status line below keeps its own.
  outer->addLayout(columns, 1);

  auto* definition = new QGroupBox(QStringLiteral("Definition der Entzerrungsebene im Photo"), this);
  definition->setObjectName(QStringLiteral("1900"));
  auto* left = new QVBoxLayout(definition);
  auto* rows = new QFormLayout;
  m_pPhotos = new CPhotoComboBox(nullptr, definition);
  m_pPhotos->setObjectName(QStringLiteral("1563"));
  rows->addRow(QStringLiteral("&Photo"), m_pPhotos);
  m_pName = new QLineEdit(definition);
  m_pName->setObjectName(QStringLiteral("1670"));
  rows->addRow(QStringLiteral("&Name"), m_pName);
  left->addLayout(rows);
  m_pView = new CGLPhotoCtrl(definition, 1765);
  m_pView->setObjectName(QStringLiteral("1765"));
  m_pView->setMinimumSize(320, 240);
  left->addWidget(m_pView, 1);
  m_pPoints = new CCoordListCtrl(nullptr, definition);
  m_pPoints->setObjectName(QStringLiteral("1738"));
  m_pPoints->setFixedHeight(130);
  left->addWidget(m_pPoints);
  columns->addWidget(definition, 1);

  auto* right = new QVBoxLayout;
  auto* measuring = new QGroupBox(QStringLiteral("Messung"), this);
  measuring->setObjectName(QStringLiteral("1901"));
  auto* measuringLayout = new QHBoxLayout(measuring);
  // Steps come through this callback and end in StepPointNumber, while a typed number comes
  // through editingFinished and ends in SetPointNumber.
  m_pNumber = new CVxspNumberSpin([this](int steps) { OnPointNumberStep(steps); }, measuring);
  m_pNumber->setObjectName(QStringLiteral("1671"));
  m_pDelete = new QPushButton(QStringLiteral("&Löschen"), measuring);
  m_pDelete->setObjectName(QStringLiteral("1561"));
  measuringLayout->addWidget(m_pNumber);
  measuringLayout->addWidget(m_pDelete);
  right->addWidget(measuring);

  auto* computing = new QGroupBox(QStringLiteral("Berechnung"), this);
  computing->setObjectName(QStringLiteral("1902"));
  auto* computingLayout = new QVBoxLayout(computing);
  m_pCameras = new CCameraComboBox(computing);
  m_pCameras->setObjectName(QStringLiteral("2032"));
  m_pDistortion = new QCheckBox(QStringLiteral("Mit &Verzeichnung"), computing);
  m_pDistortion->setObjectName(QStringLiteral("1634"));
  computingLayout->addWidget(m_pCameras);
  computingLayout->addWidget(m_pDistortion);
  right->addWidget(computing);

  auto* scale = new QGroupBox(QStringLiteral("Maßstab"), this);
  scale->setObjectName(QStringLiteral("2188"));
  auto* scaleLayout = new QVBoxLayout(scale);
  auto* diameterLabel = new QLabel(QStringLiteral("Durchmesser des Kreises"), scale);
  diameterLabel->setObjectName(QStringLiteral("2225"));
  m_pDiameter = new QLineEdit(scale);
  m_pDiameter->setObjectName(QStringLiteral("2187"));
  scaleLayout->addWidget(diameterLabel);
  scaleLayout->addWidget(m_pDiameter);
  right->addWidget(scale);

  right->addStretch(1);
  m_pLoadImage = new QPushButton(QStringLiteral("&Bild laden"), this);
  m_pLoadImage->setObjectName(QStringLiteral("1736"));
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  m_pOk->setObjectName(QStringLiteral("1"));
  m_pOk->setDefault(true);
  // Push buttons in a QDialog are auto-default from the start, so Enter would press whichever of
  // them has the focus. With that off, Enter goes to OK.
  for (QPushButton* button : {m_pDelete, m_pLoadImage, m_pCancel}) button->setAutoDefault(false);
  right->addWidget(m_pLoadImage);
  right->addWidget(m_pCancel);
  right->addWidget(m_pOk);
  columns->addLayout(right);

  m_pStatus = new CStaticEx(this);
  m_pStatus->setObjectName(QStringLiteral("1707"));
  outer->addWidget(m_pStatus);

  // The boxes are connected by activated and the check box by clicked, which Qt sends for user
  // actions and not for a changed index or setChecked. Values written by the code therefore don't
  // come back as edits.
  connect(m_pPhotos, &QComboBox::activated, this, [this] { OnPhotoChosen(); });
  connect(m_pNumber, &QSpinBox::editingFinished, this, [this] { OnPointNumberEdited(); });
  connect(m_pDiameter, &QLineEdit::editingFinished, this, [this] { OnDiameterEdited(); });
  connect(m_pCameras, &QComboBox::activated, this, [this] { OnCameraChosen(); });
  connect(m_pDistortion, &QCheckBox::clicked, this, [this] { OnDistortionClicked(); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] { m_Definition.DeletePoint(); });
  connect(m_pLoadImage, &QPushButton::clicked, this, [this] { m_Definition.LoadImage(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { accept(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The links are bound second, since the control they belong to is asked from the definition after
// its Start.
void CDlgDefineVxspByCircle::Start(VxMeasureGUI* measure) {
  m_Definition.Start(measure);
  BindControlLinks(m_Definition.GetOwnControl());
}

// Works without a project too: the unit formats are then skipped, the lists passed on are null and
// the diameter is written with VxUnitNone.
int CDlgDefineVxspByCircle::DoModeless() {
  VxProject* project = m_Definition.GetProject();
  m_pPoints->SetFormat(kPointColumns);
  if (project) {
    // Positions in the photo are shown in millimetres, the deviations in the unit of the project.
    for (eVxPointRWMask code : {VxRWX, VxRWY}) m_pPoints->SetUnitFormat(code, VxUnitMillimeter, VxUnitMillimeter);
    for (eVxPointRWMask code : {VxRWDx, VxRWDy}) m_pPoints->SetUnitFormat(code, project->GetUnit(), project->GetUnit());
  }
  m_pPoints->DoInitialUpdate();
  FitColumns();
  m_pView->SetReseauList(project ? project->GetReseaufileList() : nullptr);
  m_pView->SetModeMeasurement();
  m_pView->SetNumberImo(1);
  m_pPhotos->SetProject(project);
  m_pStatus->SetTextColor(RGB(255, 0, 0));
  m_pStatus->SetText(QStringLiteral("Es müssen mindestens 3 Punkte für eine Ebene definiert werden."));
  {
    const QSignalBlocker block(m_pDistortion);
    m_pDistortion->setChecked(m_Definition.GetDistortion());
  }
  // A project written by the automatic orientation keeps its cameras in its
  // photos only: the project's list takes them, so that the box offers them.
  if (project) project->GenerateCamerasFromProject(true);
  m_pCameras->SetProject(project);
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  // Preselects the box from the settings; m_Definition.SetCamera is called from OnCameraChosen.
  m_pCameras->SelectCamera(static_cast<unsigned>(settings.m_nDefaultCameraId));
  m_pDiameter->setText(VxCircleDiameterText(m_Definition.GetDiameter(), project ? project->GetUnit() : VxUnitNone));
  {
    const QSignalBlocker block(m_pNumber);
    m_pNumber->setValue(static_cast<int>(m_Definition.GetPointNumber()));
  }
  // The start state is written directly instead of through Refresh; the first change report
  // replaces it.
  m_pOk->setEnabled(false);
  m_pDelete->setEnabled(false);
  m_pLoadImage->setEnabled(false);
  ShowModeless();
  return 1;
}

// ---- state shown

void CDlgDefineVxspByCircle::Refresh() {
  // Ending the work can still cause change reports, and the views must not be bound to a photo
  // again by then.
  if (m_bEnded) return;
  VxPhoto* photo = m_Definition.GetPhoto();
  // View and list are bound anew just when the photo differs from the one shown; a null photo
  // empties both. For the same photo a redraw is enough.
  if (photo != m_pShownPhoto) {
    m_pShownPhoto = photo;
    m_pView->SetPhoto(photo);
    m_pPoints->SetCoordList(photo ? photo->GetMeasureList() : nullptr, false);
    m_pPoints->RebuildList(0);
    FitColumns();
  }
  m_pView->GlRedraw();
  m_pStatus->SetText(m_Definition.StatusText());
  m_pOk->setEnabled(m_Definition.CanAccept());
  // The null stands for the renumber button, which this dialog doesn't have.
  VxRefreshPlaneButtons(m_Definition, m_pDelete, nullptr, m_pLoadImage, m_pNumber);
}

// The definition already has this photo, so SelectPhoto isn't called on it again; the boxes merely
// follow. A camera with id 0 leaves the camera box as it is.
void CDlgDefineVxspByCircle::PhotoChosenByMeasurement(VxPhoto* photo) {
  m_pPhotos->SelectPhoto(photo);
  if (photo && photo->GetCamera().GetId() != 0) m_pCameras->SelectCamera(&photo->GetCamera());
}

void CDlgDefineVxspByCircle::FitColumns() {
  for (int column = 0; column < m_pPoints->GetColumnCount(); ++column) m_pPoints->OptimizeColumn(column);
}

// ---- controls

void CDlgDefineVxspByCircle::OnPhotoChosen() {
  VxPhoto* photo = m_pPhotos->GetSelPhoto();
  if (!photo) return;
  m_Definition.SelectPhoto(photo);
  if (photo->GetCamera().GetId() != 0) m_pCameras->SelectCamera(&photo->GetCamera());
}

void CDlgDefineVxspByCircle::OnPointNumberEdited() {
  m_Definition.SetPointNumber(static_cast<unsigned>(m_pNumber->value()));
}

void CDlgDefineVxspByCircle::OnPointNumberStep(int steps) { m_Definition.StepPointNumber(steps); }

void CDlgDefineVxspByCircle::OnDiameterEdited() {
  // The text is parsed and then written back from the definition, so the field shows the value
  // really held. accept reads the field again, so the written form must stay readable for
  // VxReadCircleDiameter.
  m_Definition.SetDiameter(VxReadCircleDiameter(m_pDiameter->text()));
  VxProject* project = m_Definition.GetProject();
  m_pDiameter->setText(VxCircleDiameterText(m_Definition.GetDiameter(), project ? project->GetUnit() : VxUnitNone));
}

void CDlgDefineVxspByCircle::OnCameraChosen() {
  if (const VxCamera* camera = m_pCameras->GetSelCamera()) m_Definition.SetCamera(camera);
}

void CDlgDefineVxspByCircle::OnDistortionClicked() {
  m_Definition.SetDistortion(m_pDistortion->isChecked());
  // The camera selected in the box is handed over again after the flag, even if it was just
  // preselected and never chosen by hand.
  OnCameraChosen();
}

// ---- end paths

void CDlgDefineVxspByCircle::accept() {
  // Read once more, because accept can run before the field has reported its edit.
  m_Definition.SetDiameter(VxReadCircleDiameter(m_pDiameter->text()));
  // The result isn't looked at: the dialog ends whether or not a plane was stored.
  m_Definition.Accept(m_pName->text());
  End();
}

void CDlgDefineVxspByCircle::reject() { End(); }

void CDlgDefineVxspByCircle::resizeEvent(QResizeEvent* event) {
  CDlgModelessMeasure::resizeEvent(event);
  // A resize can arrive before BuildControls has made the list; the pointer is null until then.
  if (m_pPoints) FitColumns();
}

void CDlgDefineVxspByCircle::OnEndWork() {
  // Abbrechen, the close box, the stack's end and a project change: the
  // ellipses leave the photos as after OK.
  m_bEnded = true;
  // m_bEnded is set by now, so a change reported from these two calls stops at the top of Refresh.
  m_Definition.RemoveEllipses();
  m_Definition.RemoveOwnControl();
}
