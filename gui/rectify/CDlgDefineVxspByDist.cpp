/*
 * Runs the dialog that defines a rectification plane from distances between the corners of a
 * quadrangle and the corners measured in a photo, and draws the small pictures that show which
 * distance a field means. The six fields are read and written as one set by ReadDistances and
 * WriteDistances; Refresh shows everything else that m_Definition reports and leaves the fields
 * alone. SetMeasGui comes before DoModeless, which fills the controls from the definition. Both OK
 * and Cancel lead to End, but OK may first offer to connect the stored plane.
 */
#include "gui/rectify/CDlgDefineVxspByDist.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui/rectify/CDlgConnect.h"
#include "gui/rectify/CVxspNumberSpin.h"
#include "gui/rectify/VxDefineVxspByCircle.h"
#include "gui/rectify/VxPlaneDialogControls.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Without a measuring GUI there is nothing to choose from; the null result makes OnTakeOverPlane
// do nothing.
VxVxspTrafo* ChoosePlane(VxMeasureGUI* measure, VxPhoto* photo) {
  return measure ? measure->DlgSelectVxspTrafo(photo, nullptr) : nullptr;
}

// Shared by all dialogs of this class and never null, as SetPlaneChooser puts ChoosePlane back for
// a null argument. OnTakeOverPlane calls it unchecked for that reason.
CDlgDefineVxspByDist::PlaneChooser gPlaneChooser = &ChoosePlane;

// The edits and pictures of the six distances, in the order of the fields.
const int kEditIds[6] = {1655, 1656, 1657, 1658, 1659, 1660};
// The position counts, not the size of the id: distance 2 has picture 615 and distance 3 has 614.
const int kPictureIds[6] = {611, 615, 614, 616, 617, 619};

}  // namespace

// ---- the pictures

CVxspDistancePicture::CVxspDistancePicture(int distance, QWidget* parent) : QWidget(parent), m_nDistance(distance) {
  setFixedSize(sizeHint());
}

// At the fixed size of 44 x 34 with the margin 5 the corners lie at (5, 29), (39, 29), (35, 5) and
// (11, 5): the lower side is 34 wide and the upper one 24.
void CVxspDistancePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double w = width(), h = height(), m = 5.0;
  // Corners 1 ... 4 counter-clockwise from the lower left; the top a little
  // narrower, so that the picture reads as any quadrangle.
  const QPointF corner[4] = {{m, h - m}, {w - m, h - m}, {w - m - 4.0, m}, {m + 6.0, m}};
  // Pairs of indices into corner, one row per distance: first the four sides, then the two
  // diagonals. Distance 5 takes row 4, {0, 2}, the diagonal from corner 1 to corner 3.
  const int ends[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1.0));
  // Only the sides are drawn thin; a diagonal appears just in the picture of its own distance.
  for (int i = 0; i < 4; ++i) painter.drawLine(corner[ends[i][0]], corner[ends[i][1]]);
  // Needs a distance from 1 to 6, as nothing checks the index.
  const int* red = ends[m_nDistance - 1];
  painter.setPen(QPen(QColor(255, 0, 0), 2.5));
  painter.drawLine(corner[red[0]], corner[red[1]]);
  painter.setBrush(palette().color(QPalette::WindowText));
  painter.setPen(Qt::NoPen);
  for (const QPointF& c : corner) painter.drawEllipse(c, 1.6, 1.6);
}

// ---- the dialog

void CDlgDefineVxspByDist::SetPlaneChooser(PlaneChooser chooser) { gPlaneChooser = chooser ? chooser : &ChoosePlane; }

// The widgets have to exist before the handlers do, because a change report goes straight into
// Refresh.
CDlgDefineVxspByDist::CDlgDefineVxspByDist(QWidget* parent) : CDlgModelessMeasure("CDlgDefineVxspByDist", parent) {
  setWindowTitle(QStringLiteral("Vxsp Ebene über Strecken festlegen"));
  BuildControls();
  m_Definition.SetChangeHandler([this] { Refresh(); });
  m_Definition.SetPhotoHandler([this](VxPhoto* photo) { PhotoChosenByMeasurement(photo); });
}

// The work is ended while this class's OnEndWork can still be reached. Then the definition loses
// its way back into the dialog and the view its photo, as the view outlives the members of this
// class.
CDlgDefineVxspByDist::~CDlgDefineVxspByDist() {
  EndWork();
  m_Definition.SetChangeHandler(nullptr);
  m_Definition.SetPhotoHandler(nullptr);
  m_pView->SetPhoto(nullptr);
}

void CDlgDefineVxspByDist::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  // The layout holds the dialog at its size hint, so the user can't resize it. A widget that grows
  // makes the whole dialog grow, which is why the status text below has a fixed width and wraps.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  auto* left = new QVBoxLayout;
  auto* distances = new QGroupBox(QStringLiteral("Definition der Strecken"), this);
  auto* grid = new QGridLayout(distances);
  for (int i = 0; i < 6; ++i) {
    auto* picture = new CVxspDistancePicture(i + 1, distances);
    picture->setObjectName(QString::number(kPictureIds[i]));
    auto* edit = new QLineEdit(distances);
    edit->setObjectName(QString::number(kEditIds[i]));
    edit->setMinimumWidth(130);
    m_pDistances[static_cast<std::size_t>(i)] = edit;
    // Three distances per column pair: i = 4, distance 5, gives row 1 and column 2, with the
    // picture in column 2 and its edit in column 3.
    const int row = i % 3, column = (i / 3) * 2;
    grid->addWidget(picture, row, column);
    grid->addWidget(edit, row, column + 1);
    // One handler serves all six edits, since the whole set is read at each change.
    connect(edit, &QLineEdit::editingFinished, this, [this] { OnDistanceEdited(); });
  }
  auto* rule = new QLabel(VxDistanceRuleText(), distances);
  rule->setObjectName(QStringLiteral("1850"));
  rule->setWordWrap(true);
  grid->addWidget(rule, 3, 0, 1, 4);
  auto* rectangle = new QPushButton(QStringLiteral("&Rechteck machen"), distances);
  // No member keeps this button; Button(1559) finds it by its object name.
  rectangle->setObjectName(QStringLiteral("1559"));
  rectangle->setAutoDefault(false);
  grid->addWidget(rectangle, 4, 0, 1, 4, Qt::AlignLeft);
  left->addWidget(distances);

  auto* points = new QGroupBox(QStringLiteral("Definition der Entzerrungspunkte im Photo"), this);
  auto* pointsLayout = new QVBoxLayout(points);
  auto* rows = new QFormLayout;
  m_pPhotos = new CPhotoComboBox(nullptr, points);
  m_pPhotos->setObjectName(QStringLiteral("1563"));
  rows->addRow(QStringLiteral("&Photo"), m_pPhotos);
  m_pName = new QLineEdit(points);
  m_pName->setObjectName(QStringLiteral("1670"));
  rows->addRow(QStringLiteral("&Name"), m_pName);
  pointsLayout->addLayout(rows);
  m_pView = new CGLPhotoCtrl(points, 1765);
  m_pView->setObjectName(QStringLiteral("1765"));
  m_pView->setFixedSize(360, 270);
  pointsLayout->addWidget(m_pView);
  left->addWidget(points);
  outer->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* measuring = new QGroupBox(QStringLiteral("Messung"), this);
  auto* measuringLayout = new QGridLayout(measuring);
  m_pNumber = new CVxspNumberSpin([this](int steps) { OnPointNumberStep(steps); }, measuring);
  m_pNumber->setObjectName(QStringLiteral("1671"));
  m_pDelete = new QPushButton(QStringLiteral("&Löschen"), measuring);
  m_pDelete->setObjectName(QStringLiteral("1561"));
  m_pRenumber = new QPushButton(QStringLiteral("&Umnumerieren"), measuring);
  m_pRenumber->setObjectName(QStringLiteral("1604"));
  measuringLayout->addWidget(m_pNumber, 0, 0, 1, 2);
  measuringLayout->addWidget(m_pDelete, 1, 0);
  measuringLayout->addWidget(m_pRenumber, 1, 1);
  right->addWidget(measuring);

  auto* computing = new QGroupBox(QStringLiteral("Berechnung"), this);
  auto* computingLayout = new QVBoxLayout(computing);
  m_pDistortion = new QCheckBox(QStringLiteral("Mit &Verzeichnung"), computing);
  m_pDistortion->setObjectName(QStringLiteral("1634"));
  m_pCameras = new CCameraComboBox(computing);
  m_pCameras->setObjectName(QStringLiteral("2032"));
  computingLayout->addWidget(m_pDistortion);
  computingLayout->addWidget(m_pCameras);
  right->addWidget(computing);

  m_pLoadImage = new QPushButton(QStringLiteral("&Bild laden"), this);
  m_pLoadImage->setObjectName(QStringLiteral("1736"));
  right->addWidget(m_pLoadImage);
  right->addStretch(1);
  m_pStatus = new CStaticEx(this);
  m_pStatus->setObjectName(QStringLiteral("1851"));
  m_pStatus->setWordWrap(true);
  m_pStatus->setFixedWidth(230);
  m_pStatus->setMinimumHeight(60);
  right->addWidget(m_pStatus);
  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  m_pOk->setObjectName(QStringLiteral("1"));
  m_pOk->setDefault(true);
  m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  // Keeps Enter on OK, the default button; the rectangle button has been switched above, where it
  // is made.
  for (QPushButton* b : {m_pDelete, m_pRenumber, m_pLoadImage, m_pCancel}) b->setAutoDefault(false);
  right->addWidget(m_pOk);
  right->addWidget(m_pCancel);
  outer->addLayout(right);

  connect(rectangle, &QPushButton::clicked, this, [this] { OnMakeRectangle(); });
  connect(m_pPhotos, &QComboBox::activated, this, [this] { OnPhotoChosen(); });
  connect(m_pNumber, &QSpinBox::editingFinished, this, [this] { OnPointNumberEdited(); });
  connect(m_pCameras, &QComboBox::activated, this, [this] { OnCameraChosen(); });
  connect(m_pDistortion, &QCheckBox::clicked, this, [this] { OnDistortionClicked(); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] { m_Definition.DeletePoint(); });
  connect(m_pRenumber, &QPushButton::clicked, this, [this] { OnRenumber(); });
  connect(m_pLoadImage, &QPushButton::clicked, this, [this] { m_Definition.LoadImage(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { accept(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Searches the children by their object name, the id as decimal text; null when no push button has
// it.
QPushButton* CDlgDefineVxspByDist::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

// Start comes first, as the control whose links are bound is taken from the definition afterwards.
void CDlgDefineVxspByDist::SetMeasGui(VxMeasureGUI* measure) {
  m_Definition.Start(measure);
  BindControlLinks(m_Definition.GetOwnControl());
}

// The photo and camera boxes, the distances and the state are all written before the dialog is
// shown. A null project is allowed and leaves the project-dependent controls without their lists.
int CDlgDefineVxspByDist::DoModeless() {
  VxProject* project = m_Definition.GetProject();
  m_pView->SetReseauList(project ? project->GetReseaufileList() : nullptr);
  m_pView->SetModeMeasurement();
  m_pView->SetNumberImo(1);
  m_pView->SetShowVxspPlanes(1);
  m_pPhotos->SetProject(project);
  {
    const QSignalBlocker block(m_pDistortion);
    m_pDistortion->setChecked(m_Definition.GetDistortion());
  }
  m_pStatus->SetTextColor(RGB(255, 0, 0));
  // A project written by the automatic orientation keeps its cameras in its
  // photos only: the project's list takes them, so that the box offers them.
  if (project) project->GenerateCamerasFromProject(true);
  m_pCameras->SetProject(project);
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  m_pCameras->SelectCamera(static_cast<unsigned>(settings.m_nDefaultCameraId));
  // Refresh doesn't write the distances, so the values kept by the definition are put into the
  // fields here.
  WriteDistances();
  Refresh();
  ShowModeless();
  return 1;
}

// ---- state shown

void CDlgDefineVxspByDist::WriteDistances() {
  VxProject* project = m_Definition.GetProject();
  // Without a project the numbers are written with VxUnitNone.
  const eVxUnit unit = project ? project->GetUnit() : VxUnitNone;
  for (int i = 1; i <= 6; ++i) DistanceField(i)->setText(VxDistanceText(m_Definition.GetDistances().Get(i), unit));
}

void CDlgDefineVxspByDist::ReadDistances() {
  // The set is built anew from all six fields and replaces the definition's set in one call, so no
  // mixture of old and new distances is ever handed over.
  VxVxspDist distances;
  for (int i = 1; i <= 6; ++i) distances.Set(i, VxReadCircleDiameter(DistanceField(i)->text()));
  m_Definition.SetDistances(distances);
}

void CDlgDefineVxspByDist::Refresh() {
  // A report that comes after the end must not touch the views.
  if (m_bEnded) return;
  VxPhoto* photo = m_Definition.GetPhoto();
  // The view gets a photo just when it has changed; otherwise the redraw shows the new
  // measurements.
  if (photo != m_pShownPhoto) {
    m_pShownPhoto = photo;
    m_pView->SetPhoto(photo);
  }
  m_pView->GlRedraw();
  m_pStatus->SetText(m_Definition.StatusText());
  m_pOk->setEnabled(m_Definition.CanAccept());
  VxRefreshPlaneButtons(m_Definition, m_pDelete, m_pRenumber, m_pLoadImage, m_pNumber);
}

// The way back from the measurement: the boxes follow the photo that the definition has already
// taken, and OnPhotoChosen covers the opposite way.
void CDlgDefineVxspByDist::PhotoChosenByMeasurement(VxPhoto* photo) {
  m_pPhotos->SelectPhoto(photo);
  if (photo && photo->GetCamera().GetId() != 0) m_pCameras->SelectCamera(&photo->GetCamera());
}

// ---- controls

void CDlgDefineVxspByDist::OnDistanceEdited() {
  // Reading and writing back puts each field into the form of VxDistanceText, so the user sees
  // what was understood.
  ReadDistances();
  WriteDistances();
}

void CDlgDefineVxspByDist::OnMakeRectangle() {
  // The fields are read first, so that the rectangle is made from what they show now, and its
  // result is then written over them.
  ReadDistances();
  m_Definition.MakeRectangle();
  WriteDistances();
}

void CDlgDefineVxspByDist::OnPhotoChosen() {
  VxPhoto* photo = m_pPhotos->GetSelPhoto();
  if (!photo) return;
  m_Definition.SelectPhoto(photo);
  // A photo whose camera has id 0 leaves the camera box as it was.
  if (photo->GetCamera().GetId() != 0) m_pCameras->SelectCamera(&photo->GetCamera());
}

void CDlgDefineVxspByDist::OnPointNumberEdited() {
  // A typed number counts as a stepped one: the control measures under it.
  m_Definition.SetPointNumber(static_cast<unsigned>(m_pNumber->value()));
}

void CDlgDefineVxspByDist::OnPointNumberStep(int steps) { m_Definition.StepPointNumber(steps); }

void CDlgDefineVxspByDist::OnCameraChosen() {
  if (const VxCamera* camera = m_pCameras->GetSelCamera()) m_Definition.SetCamera(camera);
}

void CDlgDefineVxspByDist::OnDistortionClicked() {
  m_Definition.SetDistortion(m_pDistortion->isChecked());
  // Passes the selected camera after the new flag; with no camera selected nothing more happens.
  OnCameraChosen();
}

void CDlgDefineVxspByDist::OnRenumber() {
  VxPhoto* photo = m_Definition.GetPhoto();
  if (!photo) return;
  VxRunPlaneRenumber(photo->GetMeasureList(), m_Definition.GetPointNumber(), 4);
  // The renumbering works on the photo's list directly, so the definition has to be told that its
  // measurements have changed.
  m_Definition.MeasurementsRenumbered();
}

void CDlgDefineVxspByDist::OnTakeOverPlane() {
  VxPhoto* photo = m_Definition.GetPhoto();
  if (!photo) return;
  // A null plane means that none was chosen, and the measurements stay as they are.
  if (VxVxspTrafo* plane = gPlaneChooser(m_Definition.GetMeasure(), photo)) m_Definition.TakeOverPlane(plane);
}

// Arrives for a double click that no child widget has accepted.
void CDlgDefineVxspByDist::mouseDoubleClickEvent(QMouseEvent* event) {
  OnTakeOverPlane();
  CDlgModelessMeasure::mouseDoubleClickEvent(event);
}

// ---- end paths

void CDlgDefineVxspByDist::accept() {
  // Once the end has begun, a further OK must not store the plane a second time.
  if (IsEnding()) return;
  ReadDistances();
  // Taken before Accept, so the connection is offered for the photo in which the plane was
  // defined.
  VxPhoto* photo = m_Definition.GetPhoto();
  VxVxspTrafo* stored = m_Definition.Accept(m_pName->text());
  // The offer is made for a stored plane only. When it returns true, the method leaves at once
  // without End; code added below runs in the other cases alone.
  if (stored && VxOfferPlaneConnection(this, m_Definition.GetMeasure(), photo, stored)) return;
  End();
}

// Each finished edit has already put the distances into the definition, so leaving this way
// doesn't undo them.
void CDlgDefineVxspByDist::reject() { End(); }

void CDlgDefineVxspByDist::OnEndWork() {
  // Set before the control is removed, so that a change reported by the removal ends in the guard
  // of Refresh.
  m_bEnded = true;
  m_Definition.RemoveOwnControl();
}
