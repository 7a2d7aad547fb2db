/*
 * Fills a private working photo with a raster of points over the chosen sensor, which the photo
 * control draws and the point list shows. Changes of camera, parameter group, sensor or raster
 * step all end in GenerateGraphics, which rebuilds the points in that photo, while the two radio
 * buttons only choose the vectors to draw. The raster step lives in m_Step: the spin box is a view
 * of it, written with its signals blocked. The photo is a member of the dialog, so the controls
 * that watch it have to be detached before it is destroyed.
 */
#include "gui/measure/camera/CDlgDisplayCameraDistortion.h"

#include "compute/project/VxProject.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxReseauFile.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui/measure/camera/CEditCameraInfo.h"
#include "gui/measure/camera/CReseauComboBox.h"
#include "gui/measure/camera/VxDistortionRaster.h"

#include <QApplication>
#include <QSignalBlocker>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <cstdlib>

namespace {

// The raster step: its arrows step by 0.05 through the dialog (which also
// stores the step), typed values count when the edit is done.
class RasterStepBox : public QDoubleSpinBox {
 public:
  RasterStepBox(CDlgDisplayCameraDistortion* dialog, QWidget* parent) : QDoubleSpinBox(parent), m_pDialog(dialog) {
    setDecimals(2);
    setSuffix(QStringLiteral(" mm"));
    setRange(kMinRasterStep, 1000.0);
    setKeyboardTracking(false);
  }
  void stepBy(int steps) override {
    // The box does not change its own value: each single step goes to the dialog, which picks the
    // next raster step and writes it back through ShowStep. Up is passed as -1, so stepBy(3) makes
    // three calls with -1, and each call generates the raster anew.
    for (int i = 0; i < std::abs(steps); ++i) m_pDialog->OnDeltaposSpinRaster(steps > 0 ? -1 : 1);
  }

 private:
  CDlgDisplayCameraDistortion* m_pDialog;
};

// Boxes start checked, so the first raster has all parameter groups. The id becomes the object
// name.
QCheckBox* Check(QWidget* parent, int id, const char* text) {
  auto* check = new QCheckBox(QString::fromUtf8(text), parent);
  check->setObjectName(QString::number(id));
  check->setChecked(true);
  return check;
}

}  // namespace

// The order counts: the working photo gets its camera and sensor before the controls are bound to
// it, and the signals are connected after the combo boxes are filled. Filling them therefore
// generates nothing, and the call near the end builds the first raster exactly once.
CDlgDisplayCameraDistortion::CDlgDisplayCameraDistortion(VxProject* project, QWidget* parent)
    : QDialog(parent),
      m_pProject(project),
      m_Photo(0u),
      m_Step(VxReadRasterStep()),
      m_pPhotoCtrl(new CGLPhotoCtrl(this, 1756)),
      m_pPoints(new CCoordListCtrl(nullptr, this)),
      m_pInfo(new CEditCameraInfo(this)),
      m_pCameras(new CCameraComboBox(this)),
      m_pReseaus(new CReseauComboBox(this)) {
  setObjectName(QStringLiteral("3067"));
  setWindowTitle(QStringLiteral("Kamera Verzeichnungen"));
  m_pPhotoCtrl->setObjectName(QStringLiteral("1756"));
  m_pPhotoCtrl->setMinimumSize(360, 260);
  m_pPoints->setObjectName(QStringLiteral("1719"));
  m_pInfo->setObjectName(QStringLiteral("2183"));
  m_pInfo->setMaximumHeight(100);
  m_pCameras->setObjectName(QStringLiteral("2032"));
  m_pReseaus->setObjectName(QStringLiteral("4150"));
  m_pStep = new RasterStepBox(this, this);
  m_pStep->setObjectName(QStringLiteral("4070"));

  auto* display = new QGroupBox(QStringLiteral("Anzeige"), this);
  auto* displayLayout = new QVBoxLayout(display);
  // Both radio buttons have the group box as parent, which makes Qt treat them as exclusive
  // without a button group.
  m_pDistortion = new QRadioButton(QStringLiteral("Verzeichnung"), display);
  m_pDistortion->setObjectName(QStringLiteral("4426"));
  m_pResidual = new QRadioButton(QStringLiteral("Restklaffungen"), display);
  m_pResidual->setObjectName(QStringLiteral("4427"));
  m_pPrincipal = Check(display, 4143, "Hauptpunktlage: f(Xh,Yh)");
  m_pRadial = Check(display, 4014, "Radialsymmetrische Verzeichnung: f(A1,A2,A3,R0)");
  m_pAffine = Check(display, 4004, "Affine Verzeichnung: f(B1,B2)");
  m_pTangential = Check(display, 4025, "Tangentiale Verzeichnung: f(C1,C2)");
  // The casts give the braced list one element type; pointers to radio buttons and check boxes
  // alone would not deduce one.
  for (QWidget* w :
       {static_cast<QWidget*>(m_pDistortion), static_cast<QWidget*>(m_pResidual), static_cast<QWidget*>(m_pPrincipal),
        static_cast<QWidget*>(m_pRadial), static_cast<QWidget*>(m_pAffine), static_cast<QWidget*>(m_pTangential)})
    displayLayout->addWidget(w);

  auto* choices = new QGridLayout;
  choices->addWidget(new QLabel(QStringLiteral("Kamera:"), this), 0, 0);
  choices->addWidget(m_pCameras, 0, 1);
  choices->addWidget(new QLabel(QStringLiteral("CCD: "), this), 1, 0);
  choices->addWidget(m_pReseaus, 1, 1);
  choices->addWidget(new QLabel(QStringLiteral("Raster"), this), 2, 0);
  choices->addWidget(m_pStep, 2, 1);
  auto* right = new QVBoxLayout;
  right->addLayout(choices);
  right->addWidget(m_pInfo);
  right->addWidget(display);
  right->addWidget(m_pPoints, 1);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  right->addWidget(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_pPhotoCtrl, 3);
  layout->addLayout(right, 2);
  resize(1000, 640);

  // Opening: the first camera and sensor of the project.
  VxCameraList* cameras = project != nullptr ? project->GetCameraList() : nullptr;
  VxReseaufileList* reseaus = project != nullptr ? project->GetReseaufileList() : nullptr;
  if (cameras != nullptr && cameras->First() != nullptr) m_Photo.SetCamera(*cameras->First());
  if (reseaus != nullptr) SetReseauFile2Photo(reseaus->First());
  m_pCameras->SetCameraList(cameras);
  if (cameras != nullptr) m_pCameras->SelectCamera(cameras->First());
  m_pCameras->setEnabled(cameras != nullptr && cameras->Count() > 1);
  m_pReseaus->SetReseauList(reseaus);
  m_pReseaus->setEnabled(reseaus != nullptr && reseaus->Count() > 1);

  m_pPhotoCtrl->SetReseauList(reseaus);
  m_pPhotoCtrl->SetModeOrientMeasurement();
  m_pPhotoCtrl->SetPhoto(&m_Photo);
  // Dark red, opaque. The temporary array lives until the end of the statement, so the pointer
  // from data() is valid while the colour is made and assigned.
  m_pPhotoCtrl->m_ColorVector = COpenGlColor(std::array<float, 4>{0.5f, 0.0f, 0.0f, 1.0f}.data());
  m_pPhotoCtrl->m_ShowVectorScale = 1;
  m_pPhotoCtrl->m_ShowReduVectorScale = 1;
  // Hundreds of thousands of points: no numbers and no comment box.
  m_pPhotoCtrl->m_ShowCommentBox = 0;
  m_pPhotoCtrl->m_ShowCommentText = 0;
  m_pPhotoCtrl->SetNumberImo(0);
  m_pPhotoCtrl->LoadReseaufile();
  m_pPhotoCtrl->OpenGlCtrlInit();

  // VxRWEnd closes the list, since SetFormat gets no count.
  static const eVxPointRWMask columns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};
  m_pPoints->SetCoordList(m_Photo.GetImoList(), false);
  m_pPoints->SetFormat(columns);
  m_pPoints->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
  m_pPoints->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
  // Corrections are shown in micrometres, the coordinates in millimetres: 0.0123 mm reads as 12.3
  // µm.
  m_pPoints->SetUnitFormat(VxRWDx, VxUnitMillimeter, VxUnitMicrometer);
  m_pPoints->SetUnitFormat(VxRWDy, VxUnitMillimeter, VxUnitMicrometer);
  m_pPoints->EnableInplaceEdit(0);
  m_pPoints->SetDeleteMode(CListCtrlEx::eNoDelete);
  m_pPoints->DoInitialUpdate();

  m_pDistortion->setChecked(true);
  connect(m_pCameras, &QComboBox::currentIndexChanged, this, &CDlgDisplayCameraDistortion::OnSelchangeComboCamera);
  connect(m_pReseaus, &QComboBox::currentIndexChanged, this, &CDlgDisplayCameraDistortion::OnSelchangeComboReseau);
  // The clicked signal comes from the user, not from setChecked, so a box set in code starts no
  // new raster.
  for (QCheckBox* check : {m_pPrincipal, m_pRadial, m_pAffine, m_pTangential})
    connect(check, &QCheckBox::clicked, this, &CDlgDisplayCameraDistortion::OnCheckGroup);
  connect(m_pDistortion, &QRadioButton::clicked, this, &CDlgDisplayCameraDistortion::OnRadioDistortion);
  connect(m_pResidual, &QRadioButton::clicked, this, &CDlgDisplayCameraDistortion::OnRadioInvdist);
  connect(m_pStep, &QDoubleSpinBox::valueChanged, this, &CDlgDisplayCameraDistortion::OnChangeEditRaster);

  // Called by hand to fill the info text and generate the first raster, so that the columns are
  // then fitted to filled rows.
  OnSelchangeComboCamera();
  for (int column = 0; column < m_pPoints->GetColumnCount(); ++column) m_pPoints->OptimizeColumn(column);
  ShowStep();
}

// Members are destroyed right after this body, but the child widgets live on until the base class
// destructor deletes them.
CDlgDisplayCameraDistortion::~CDlgDisplayCameraDistortion() {
  // The list and the painter watch the working photo's lists: they let go
  // before the photo goes.
  m_pPoints->SetCoordList(nullptr, false);
  m_pPhotoCtrl->SetPhoto(nullptr);
}

// A null file keeps the former sensor. The pixel region runs from 0, 0 to the image size, the
// other region comes from the file as it is.
void CDlgDisplayCameraDistortion::SetReseauFile2Photo(const VxReseauFile* file) {
  if (file == nullptr) return;
  m_Photo.SetReseauData(VxReseauDataDesc(file));
  m_Photo.SetDigiRegion(VxRegion(0, 0, file->GetExifPixelWidth(), file->GetExifPixelHeight()));
  m_Photo.SetBikoRegion(file->GetPhotoRegion());
}

void CDlgDisplayCameraDistortion::OnSelchangeComboCamera() {
  const VxCamera* selected = m_pCameras->GetSelCamera();
  // Without a selection the camera already in the working photo is used, so there is always one to
  // show.
  if (selected == nullptr) selected = &m_Photo.GetCamera();
  m_pInfo->SetCamera(*selected);
  // The groups go in by position: principal point, radial, affine, tangential. The info text above
  // keeps showing the selected camera itself; only the working photo gets the reduced one.
  const VxDistortionGroups groups{m_pPrincipal->isChecked(), m_pRadial->isChecked(), m_pAffine->isChecked(),
                                  m_pTangential->isChecked()};
  m_Photo.SetCamera(VxDistortionCamera(*selected, groups));
  EnableControls();
  GenerateGraphics();
}

void CDlgDisplayCameraDistortion::OnCheckGroup() {
  // The call is static, so these tables belong to no single camera. They go before the raster is
  // computed with other groups.
  VxCamera::DeleteInvAdjustTables();
  OnSelchangeComboCamera();
}

void CDlgDisplayCameraDistortion::EnableControls() {
  const int model = m_Photo.GetCamera().mode;
  if (model < 0) return;
  // Affine and tangential parameters can be chosen for this one model only. A disabled box keeps
  // its check mark, and the groups are read from the mark alone. A negative mode leaves the boxes
  // as they are.
  const bool all = model == VxCameraModeCAP;
  m_pRadial->setEnabled(true);
  m_pAffine->setEnabled(all);
  m_pTangential->setEnabled(all);
}

void CDlgDisplayCameraDistortion::OnSelchangeComboReseau() {
  SetReseauFile2Photo(m_pReseaus->GetSelReseau());
  // The control is given the same photo again after its sensor changed, and then loads the sensor,
  // before the new points are generated.
  m_pPhotoCtrl->SetPhoto(&m_Photo);
  m_pPhotoCtrl->LoadReseaufile();
  m_pPhotoCtrl->update();
  GenerateGraphics();
}

void CDlgDisplayCameraDistortion::GenerateGraphics() {
  // Clamped first, whatever set the step, because the number of points grows with the inverse
  // square of it: 36 x 24 mm has about 86,400 points at 0.1 mm and about 345,600 at 0.05 mm.
  m_Step = VxClampRasterStep(m_Step);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  VxGenerateDistortionRaster(m_Photo, m_Step);
  ++m_nGenerations;
  // Override cursors form a stack, so each one set needs its own restore.
  QApplication::restoreOverrideCursor();
  m_pPhotoCtrl->update();
}

// Sets both flags, so that one kind of vector replaces the other; the points stay and the control
// only repaints.
void CDlgDisplayCameraDistortion::OnRadioDistortion() {
  m_pPhotoCtrl->m_ShowVectors = 1;
  m_pPhotoCtrl->m_ShowReduVectors = 0;
  m_pPhotoCtrl->update();
}

void CDlgDisplayCameraDistortion::OnRadioInvdist() {
  m_pPhotoCtrl->m_ShowVectors = 0;
  m_pPhotoCtrl->m_ShowReduVectors = 1;
  m_pPhotoCtrl->update();
}

void CDlgDisplayCameraDistortion::ShowStep() {
  // Unblocked, setValue would call OnChangeEditRaster, which would take over the value rounded to
  // two decimals and generate the raster a second time.
  const QSignalBlocker quiet(m_pStep);
  m_pStep->setValue(m_Step);
}

void CDlgDisplayCameraDistortion::OnDeltaposSpinRaster(int delta) {
  m_Step = VxSpinRasterStep(m_Step, delta);
  ShowStep();
  GenerateGraphics();
  // Written last, so the stored step is the one GenerateGraphics has clamped and used.
  VxWriteRasterStep(m_Step);
}

// A typed step takes effect at once but is not stored here; accept stores it.
void CDlgDisplayCameraDistortion::OnChangeEditRaster() {
  m_Step = VxClampRasterStep(m_pStep->value());
  GenerateGraphics();
}

void CDlgDisplayCameraDistortion::accept() {
  VxWriteRasterStep(m_Step);
  VxCamera::DeleteInvAdjustTables();
  QDialog::accept();
}

// Escape and the window's close button end here. A typed step is not stored then, whereas arrow
// steps already are.
void CDlgDisplayCameraDistortion::reject() {
  VxCamera::DeleteInvAdjustTables();
  QDialog::reject();
}

int VxRunCameraDistortionDialog(VxProject* project) {
  // A null project gives the same result as a dialog closed without OK.
  if (project == nullptr) return 2;
  CDlgDisplayCameraDistortion dialog(project);
  return dialog.exec() == QDialog::Accepted ? 1 : 2;
}
