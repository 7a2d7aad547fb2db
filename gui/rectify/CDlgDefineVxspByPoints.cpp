/*
 * Runs the dialog that defines a rectification plane from object points and their measurements in
 * a photo. A 3D view and a list show the object points, a photo view and a second list the
 * measurements, and all of them display data that belongs to m_Definition or to the photo. Control
 * edits, measurements and clicks in the 3D view go into the definition; Refresh then reads the
 * results back out. SetMeasGui precedes DoModeless, and OK and Abbrechen keep the 3D view's
 * settings for the next dialog before End detaches the views.
 */
#include "gui/rectify/CDlgDefineVxspByPoints.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgRenumberWrapper.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui/rectify/CVxspNumberSpin.h"
#include "mfcutil/coordlist/VxCoordListColumns.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The cast is needed because the acceptance column is a code of the list control and not of
// eVxPointRWMask. VxRWEnd closes the list.
const eVxPointRWMask kObjectColumns[] = {
    VxRWId, static_cast<eVxPointRWMask>(VxCoordColAkkzept), VxRWX, VxRWY, VxRWZ, VxRWDs, VxRWEnd};
const eVxPointRWMask kMeasureColumns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};

// Blocks until the renumbering dialog is closed, so its caller can recompute right afterwards.
void RunRenumber(VxPointList* list, unsigned oldId) {
  CDlgRenumberWrapper renumber;
  renumber.SetOldId(oldId);
  renumber.SetMaxId(0);
  renumber.SetList1(list);
  renumber.DoModal();
}

// Never null: SetRenumberRunner restores RunRenumber for a null argument, and OnRenumber calls it
// unchecked.
CDlgDefineVxspByPoints::RenumberRunner gRenumberRunner = &RunRenumber;

// Outlives the dialogs: KeepViewSettings fills it at the end of one, and DoModeless gives it to
// the next.
GlCoordPainterSettings gViewSettings;

// Stays empty until a detector is set; OnMeasureTargets then falls back on DetectCodedTargets.
VxDefineVxspByPoints::TargetDetector gTargetDetector;

}  // namespace

// Hands out the object itself, so a change made through the reference counts for the next dialog
// opened.
GlCoordPainterSettings& CDlgDefineVxspByPoints::SharedViewSettings() { return gViewSettings; }

// An empty detector brings the built-in one back, because the choice between them is made at each
// OnMeasureTargets.
void CDlgDefineVxspByPoints::SetTargetDetector(VxDefineVxspByPoints::TargetDetector detector) {
  gTargetDetector = std::move(detector);
}

void CDlgDefineVxspByPoints::SetRenumberRunner(RenumberRunner runner) {
  gRenumberRunner = runner ? runner : &RunRenumber;
}

// BuildControls goes first, since both handlers write into the widgets as soon as they are called.
CDlgDefineVxspByPoints::CDlgDefineVxspByPoints(QWidget* parent)
    : CDlgModelessMeasure("CDlgDefineVxspByPoints", parent) {
  setWindowTitle(QStringLiteral("Vxsp Ebene über Punkte festlegen"));
  setSizeGripEnabled(true);
  BuildControls();
  m_Definition.SetChangeHandler([this] { Refresh(); });
  m_Definition.SetPhotoHandler([this](VxPhoto* photo) { PhotoChosenByMeasurement(photo); });
}

// DetachViews may have run already through OnEndWork; it just sets nulls, so a second run changes
// nothing. After it no widget refers to m_Definition, which is destroyed before the child widgets
// are.
CDlgDefineVxspByPoints::~CDlgDefineVxspByPoints() {
  EndWork();
  m_Definition.SetChangeHandler(nullptr);
  m_Definition.SetPhotoHandler(nullptr);
  DetachViews();
  m_pMeasures->SetCoordList(nullptr, false);
  m_pView->SetPhoto(nullptr);
}

// Takes back everything DoModeless lent to the object list and the 3D view, including the click
// link that points into m_Definition. A new source given to either view there needs its null here.
void CDlgDefineVxspByPoints::DetachViews() {
  m_pObjects->SetCoordList(nullptr, false);
  m_p3d->SetCooList(nullptr);
  m_p3d->SetCooList2(nullptr);
  m_p3d->SetAorList(nullptr);
  m_p3d->SetSipList(nullptr);
  m_p3d->m_LnkCooClicked = Link();
}

void CDlgDefineVxspByPoints::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  outer->addLayout(columns, 1);

  auto* spatial = new QGroupBox(QStringLiteral("Definition der Räumlichen Entzerrungsebene"), this);
  spatial->setObjectName(QStringLiteral("1899"));
  auto* spatialLayout = new QVBoxLayout(spatial);
  m_p3d = new CGLCoordCtrl(spatial, 2038);
  m_p3d->setObjectName(QStringLiteral("2038"));
  m_p3d->setMinimumSize(300, 220);
  spatialLayout->addWidget(m_p3d, 1);
  m_pObjects = new CCoordListCtrl(nullptr, spatial);
  m_pObjects->setObjectName(QStringLiteral("2035"));
  m_pObjects->setMinimumSize(300, 160);
  spatialLayout->addWidget(m_pObjects, 1);
  m_pSelection = new QLineEdit(spatial);
  m_pSelection->setObjectName(QStringLiteral("1697"));
  // FocusOut is caught in addition to editingFinished, so OnSelectionLeft may run twice for one
  // edit. The second run applies the text that the first one has written back.
  m_pSelection->installEventFilter(this);
  spatialLayout->addWidget(m_pSelection);
  columns->addWidget(spatial, 1);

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
  m_pView->setMinimumSize(300, 220);
  left->addWidget(m_pView, 1);
  m_pMeasures = new CCoordListCtrl(nullptr, definition);
  m_pMeasures->setObjectName(QStringLiteral("1738"));
  m_pMeasures->setMinimumHeight(120);
  left->addWidget(m_pMeasures);
  columns->addWidget(definition, 1);

  auto* right = new QVBoxLayout;
  auto* measuring = new QGroupBox(QStringLiteral("Messung"), this);
  measuring->setObjectName(QStringLiteral("1901"));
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
  computing->setObjectName(QStringLiteral("1902"));
  auto* computingLayout = new QVBoxLayout(computing);
  m_pCameras = new CCameraComboBox(computing);
  m_pCameras->setObjectName(QStringLiteral("2032"));
  m_pDistortion = new QCheckBox(QStringLiteral("Mit &Verzeichnung"), computing);
  m_pDistortion->setObjectName(QStringLiteral("1634"));
  computingLayout->addWidget(m_pCameras);
  computingLayout->addWidget(m_pDistortion);
  right->addWidget(computing);

  auto* deviations = new QGroupBox(QStringLiteral("Punktabweichungen"), this);
  deviations->setObjectName(QStringLiteral("1903"));
  auto* grid = new QGridLayout(deviations);
  m_pFitValue = new QLabel(deviations);
  m_pFitValue->setObjectName(QStringLiteral("1959"));
  grid->addWidget(new QLabel(QStringLiteral("3d Ebene"), deviations), 0, 0);
  grid->addWidget(m_pFitValue, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Entzerrungsebene:"), deviations), 1, 0, 1, 2);
  const char* names[3] = {"Mittlere", "in X", "in Y"};
  const int ids[3] = {1878, 1842, 1847};
  // The index follows the order of DeviationTexts: i = 1 is the deviation in X, in grid row 3 with
  // the id 1842.
  for (int i = 0; i < 3; ++i) {
    m_pDeviations[i] = new QLabel(deviations);
    m_pDeviations[i]->setObjectName(QString::number(ids[i]));
    grid->addWidget(new QLabel(QString::fromUtf8(names[i]), deviations), 2 + i, 0);
    grid->addWidget(m_pDeviations[i], 2 + i, 1);
  }
  right->addWidget(deviations);

  m_pSuggestions = new QPushButton(QStringLiteral("&Messvorschläge übernehmen"), this);
  m_pSuggestions->setObjectName(QStringLiteral("1619"));
  right->addWidget(m_pSuggestions);
  m_pTargets = new QPushButton(QStringLiteral("&Zielmarken automatisch messen"), this);
  m_pTargets->setObjectName(QStringLiteral("2216"));
  right->addWidget(m_pTargets);
  right->addStretch(1);
  m_pLoadImage = new QPushButton(QStringLiteral("&Bild laden"), this);
  m_pLoadImage->setObjectName(QStringLiteral("1736"));
  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  m_pOk->setObjectName(QStringLiteral("1"));
  m_pOk->setDefault(true);
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  // Otherwise Enter would press the focused one of these instead of OK.
  for (QPushButton* b : {m_pDelete, m_pRenumber, m_pSuggestions, m_pTargets, m_pLoadImage, m_pCancel})
    b->setAutoDefault(false);
  right->addWidget(m_pLoadImage);
  right->addWidget(m_pOk);
  right->addWidget(m_pCancel);
  columns->addLayout(right);

  m_pStatus = new CStaticEx(this);
  m_pStatus->setObjectName(QStringLiteral("1707"));
  outer->addWidget(m_pStatus);

  // textEdited comes from the user's typing and not from setText, so the text written by Refresh
  // doesn't count as an edit.
  connect(m_pSelection, &QLineEdit::textEdited, this, [this] { m_bSelectionEdited = true; });
  connect(m_pSelection, &QLineEdit::editingFinished, this, [this] { OnSelectionLeft(); });
  connect(m_pPhotos, &QComboBox::activated, this, [this] { OnPhotoChosen(); });
  connect(m_pNumber, &QSpinBox::editingFinished, this, [this] { OnPointNumberEdited(); });
  connect(m_pCameras, &QComboBox::activated, this, [this] { OnCameraChosen(); });
  connect(m_pDistortion, &QCheckBox::clicked, this, [this] { OnDistortionClicked(); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] { m_Definition.DeletePoint(); });
  connect(m_pRenumber, &QPushButton::clicked, this, [this] { OnRenumber(); });
  connect(m_pSuggestions, &QPushButton::clicked, this, [this] { OnTakeSuggestions(); });
  connect(m_pTargets, &QPushButton::clicked, this, [this] { OnMeasureTargets(); });
  connect(m_pLoadImage, &QPushButton::clicked, this, [this] { m_Definition.LoadImage(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { accept(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Finds a button by its id, which BuildControls has set as object name; null for an id that no
// push button has.
QPushButton* CDlgDefineVxspByPoints::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

// The definition must be started before its control is asked for and linked.
void CDlgDefineVxspByPoints::SetMeasGui(VxMeasureGUI* measure) {
  m_Definition.Start(measure);
  BindControlLinks(m_Definition.GetOwnControl());
}

// Lends the definition's lists to the views, fills the boxes and shows the dialog. Without a
// project the unit formats are left out and the project's lists are null.
int CDlgDefineVxspByPoints::DoModeless() {
  VxProject* project = m_Definition.GetProject();
  m_pObjects->SetFormat(kObjectColumns);
  m_pMeasures->SetFormat(kMeasureColumns);
  if (project) {
    const eVxUnit unit = project->GetUnit();
    for (eVxPointRWMask code : {VxRWX, VxRWY, VxRWZ, VxRWDs}) m_pObjects->SetUnitFormat(code, unit, unit);
    // Measured positions are in millimetres in the photo; their deviations are shown in the
    // project's unit, like the object coordinates.
    for (eVxPointRWMask code : {VxRWX, VxRWY}) m_pMeasures->SetUnitFormat(code, VxUnitMillimeter, VxUnitMillimeter);
    for (eVxPointRWMask code : {VxRWDx, VxRWDy}) m_pMeasures->SetUnitFormat(code, unit, unit);
  }
  // Object coordinates to the millimetre: the residual column stays in view.
  m_pObjects->SetAccuracyUnit(VxUnitMillimeter);
  m_pObjects->SetCoordList(m_Definition.GetCooList(), false);
  m_pObjects->DoInitialUpdate();
  FitColumns(m_pObjects);
  m_pMeasures->DoInitialUpdate();
  FitColumns(m_pMeasures);
  m_p3d->SetCooList(m_Definition.GetCooList());
  m_p3d->SetCooList2(m_Definition.GetProjectedPoints());
  m_p3d->SetAorList(project ? project->GetPhotoList() : nullptr);
  m_p3d->SetSipList(m_Definition.GetResultPlanes());
  // The view opens with the settings that the last ended dialog of this class kept.
  m_p3d->SetDisplaySettings(gViewSettings);
  // Clicks on a point go straight to the definition and not through a method of the dialog.
  m_p3d->m_LnkCooClicked = Link(&m_Definition, &VxDefineVxspByPoints::LinkHdlGlCoo);
  m_p3d->OpenGlCtrlInit();
  m_pView->SetReseauList(project ? project->GetReseaufileList() : nullptr);
  m_pView->SetModeMeasurement();
  m_pView->SetNumberImo(1);
  m_pPhotos->SetProject(project);
  {
    const QSignalBlocker block(m_pDistortion);
    m_pDistortion->setChecked(m_Definition.GetDistortion());
  }
  // A project written by the automatic orientation keeps its cameras in its
  // photos only: the project's list takes them, so that the box offers them.
  if (project) project->GenerateCamerasFromProject(true);
  m_pCameras->SetProject(project);
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  // Shows the default camera in the box; the definition gets a camera through OnCameraChosen.
  m_pCameras->SelectCamera(static_cast<unsigned>(settings.m_nDefaultCameraId));
  m_pStatus->SetTextColor(RGB(255, 0, 0));
  Refresh();
  // Has to follow Refresh, which writes its own status text and OK state; the next change report
  // replaces both.
  m_pStatus->SetText(QStringLiteral("Es müssen mindestens 3 Punkte für eine Ebene definiert werden."));
  m_pOk->setEnabled(false);
  ShowModeless();
  return 1;
}

// ---- state shown

void CDlgDefineVxspByPoints::Refresh() {
  // After the end the views are detached and must not be filled again.
  if (m_bEnded) return;
  VxPhoto* photo = m_Definition.GetPhoto();
  // Rebinding and rebuilding happen for a changed photo only, and a null photo empties view and
  // list.
  if (photo != m_pShownPhoto) {
    m_pShownPhoto = photo;
    m_pView->SetPhoto(photo);
    m_pMeasures->SetCoordList(photo ? photo->GetMeasureList() : nullptr, false);
    m_pMeasures->RebuildList(0);
    FitColumns(m_pMeasures);
  }
  m_pView->GlRedraw();
  // The fit of the plane in space and the rectification have separate states: this one enables the
  // 3D value, while GetStatus below enables the three deviations. The texts are written in either
  // case and are merely greyed when not valid.
  const bool fitted = m_Definition.GetFitStatus() == VxCalcPlane::StatusOk;
  m_pFitValue->setEnabled(fitted);
  m_pFitValue->setText(m_Definition.FitValueText());
  // While the user is typing in the field, a change report must not overwrite the unfinished text.
  if (!m_pSelection->hasFocus()) m_pSelection->setText(m_Definition.SelectionText());
  m_pStatus->SetText(m_Definition.StatusText());
  m_pOk->setEnabled(m_Definition.CanAccept());
  const std::array<QString, 3> deviations = m_Definition.DeviationTexts();
  const bool valid = m_Definition.GetStatus() == CalcVxspOk;
  for (int i = 0; i < 3; ++i) {
    m_pDeviations[i]->setText(deviations[i]);
    m_pDeviations[i]->setEnabled(valid);
  }
  const bool canDelete = m_Definition.CanDelete();
  // Renumbering is allowed under the same condition as deleting.
  m_pDelete->setEnabled(canDelete);
  m_pRenumber->setEnabled(canDelete);
  m_pSuggestions->setEnabled(photo && m_Definition.HasSuggestions());
  m_pTargets->setEnabled(m_Definition.CanLoadImage());
  // Three cases: no photo switches the button off, a loadable image switches it on, and a photo
  // whose image can't be loaded leaves the button as it was.
  if (!photo)
    m_pLoadImage->setEnabled(false);
  else if (m_Definition.CanLoadImage())
    m_pLoadImage->setEnabled(true);
  // Lives to the end of the method, so the number written from the definition sends no
  // valueChanged.
  const QSignalBlocker block(m_pNumber);
  m_pNumber->setValue(static_cast<int>(m_Definition.GetPointNumber()));
}

// Called by the definition for a photo it already has, so only the boxes are set.
void CDlgDefineVxspByPoints::PhotoChosenByMeasurement(VxPhoto* photo) {
  m_pPhotos->SelectPhoto(photo);
  if (photo && photo->GetCamera().GetId() != 0) m_pCameras->SelectCamera(&photo->GetCamera());
}

void CDlgDefineVxspByPoints::FitColumns(CCoordListCtrl* list) {
  for (int column = 0; column < list->GetColumnCount(); ++column) list->OptimizeColumn(column);
}

// ---- controls

void CDlgDefineVxspByPoints::OnSelectionLeft() {
  // As long as nothing has been typed, passing through the field must not apply its text as a new
  // selection. After applying, the field shows the definition's own form of the selection.
  if (!m_bSelectionEdited) return;
  // The flag stays set while the dialog lives.
  m_Definition.ApplySelection(m_pSelection->text());
  m_pSelection->setText(m_Definition.SelectionText());
}

bool CDlgDefineVxspByPoints::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed: the base class result is returned, so the field still handles its
  // loss of focus.
  if (watched == m_pSelection && event->type() == QEvent::FocusOut) OnSelectionLeft();
  return CDlgModelessMeasure::eventFilter(watched, event);
}

void CDlgDefineVxspByPoints::OnPhotoChosen() {
  VxPhoto* photo = m_pPhotos->GetSelPhoto();
  // Without a selected photo the definition keeps the one it has.
  if (!photo) return;
  m_Definition.SelectPhoto(photo);
  if (photo->GetCamera().GetId() != 0) m_pCameras->SelectCamera(&photo->GetCamera());
}

void CDlgDefineVxspByPoints::OnPointNumberEdited() {
  m_Definition.SetPointNumber(static_cast<unsigned>(m_pNumber->value()));
}

void CDlgDefineVxspByPoints::OnPointNumberStep(int steps) { m_Definition.StepPointNumber(steps); }

void CDlgDefineVxspByPoints::OnCameraChosen() {
  if (const VxCamera* camera = m_pCameras->GetSelCamera()) m_Definition.SetCamera(camera);
}

void CDlgDefineVxspByPoints::OnDistortionClicked() {
  // The flag is set first and the selected camera passed after it, so the definition has both as
  // the controls show them.
  m_Definition.SetDistortion(m_pDistortion->isChecked());
  OnCameraChosen();
}

void CDlgDefineVxspByPoints::OnRenumber() {
  VxPhoto* photo = m_Definition.GetPhoto();
  if (!photo) return;
  // Changes the photo's measurements without the definition, hence the explicit Calc and Refresh.
  gRenumberRunner(photo->GetMeasureList(), m_Definition.GetPointNumber());
  m_Definition.Calc();
  Refresh();
}

void CDlgDefineVxspByPoints::OnTakeSuggestions() {
  // Works on the plane directly, past the definition's own methods, so the result is computed and
  // shown by hand.
  m_Definition.Plane().GetGenCooMeasures();
  m_Definition.Calc();
  Refresh();
}

void CDlgDefineVxspByPoints::OnMeasureTargets() {
  // The button may be off without a photo, but the method is public and checks for itself.
  if (!m_Definition.GetPhoto()) return;
  // Neither this dialog nor any other window takes input until the
  // detection is over: the progress lets paints and timers through only.
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The progress title is the button's caption without the mnemonic mark: "&Zielmarken" becomes
  // "Zielmarken".
  CDlgTextProgressSingleton::SetTextInfo(m_pTargets->text().remove(QLatin1Char('&')));
  CDlgTextProgressSingleton::Show();
  // Widgets may be used in the GUI thread only, so a report from another thread is dropped without
  // a trace; the detection goes on.
  const auto percent = [](int p) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    CDlgTextProgressSingleton::SetProgressBar(p, 100);
    // Neither input nor other programs' messages (a program link could switch
    // the project under the detection).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  };
  // Returns when the detection is over; meanwhile the screen is kept alive by percent alone.
  m_Definition.DetectTargets(gTargetDetector ? gTargetDetector : &VxDefineVxspByPoints::DetectCodedTargets, percent);
  CDlgTextProgressSingleton::DestroyWindow();
  // Qt stacks override cursors, so each one set needs exactly one restore. A return added between
  // the setting and this point would have to undo cursor, progress window and disabled dialog as
  // well.
  QApplication::restoreOverrideCursor();
  setEnabled(true);
  Refresh();
}

// ---- end paths

void CDlgDefineVxspByPoints::accept() {
  // The selection field may still hold the focus and an unapplied edit, which must count before
  // the plane is stored.
  OnSelectionLeft();
  m_Definition.Accept(m_pName->text());
  // Must come before End, after which KeepViewSettings does nothing.
  KeepViewSettings();
  End();
}

// The view settings are kept here too; nothing is handed to Accept.
void CDlgDefineVxspByPoints::reject() {
  KeepViewSettings();
  End();
}

void CDlgDefineVxspByPoints::KeepViewSettings() {
  // Once ended, the 3D view is detached, and the settings kept before must stay.
  if (!m_bEnded) m_p3d->GetDisplaySettings(&gViewSettings);
}

void CDlgDefineVxspByPoints::resizeEvent(QResizeEvent* event) {
  CDlgModelessMeasure::resizeEvent(event);
  // The list is null until BuildControls has made it, and a resize may come earlier.
  if (m_pObjects) FitColumns(m_pObjects);
}

// The guard lives from here to EndProjectSave or to the end of the dialog's work, whichever comes
// first. It holds a pointer to m_Definition.
void CDlgDefineVxspByPoints::BeginProjectSave() {
  m_pSaving = std::make_unique<VxDefineVxspByPoints::SaveGuard>(&m_Definition);
}

void CDlgDefineVxspByPoints::EndProjectSave() { m_pSaving.reset(); }

void CDlgDefineVxspByPoints::OnEndWork() {
  // The guard goes first, so that nothing set aside for a save is still pending when the
  // definition ends.
  m_pSaving.reset();
  // Every end puts the points' standard deviations back and takes the
  // control off the stack; marks and measurements stay.
  m_bEnded = true;
  // The views let go of the lists before the definition ends. Since m_bEnded is set, reports from
  // End can't bind them again.
  DetachViews();
  m_Definition.End();
}
