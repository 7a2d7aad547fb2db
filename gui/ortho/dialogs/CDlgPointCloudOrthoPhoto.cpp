/*
 * Runs the orthophoto dialog for meshes and photos: the user picks sources, projection plane and
 * pixel size, and OK starts the computation while the dialog is still open. The dialog and its tab
 * page share one VexaCalcOrthoPhoto, which holds the choices, the bounding boxes and the result. A
 * change of plane, tab or meshes recalculates the boxes first and then calls UpdateDisplay, which
 * reads them for the result text and the OK button. The project must be set on the calculation
 * before OnInitDialog. The last function hooks this and two other dialogs into the program's
 * launchers.
 */
#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/views/CMeshListCtrl.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/ortho/VxOrthoDialogRules.h"
#include "gui/ortho/dialogs/CDlgFlatOrthoPixelSize.h"
#include "gui/ortho/dialogs/CDlgSelectVxspPlanes.h"
#include "gui/rectify/CSipListComboBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kActiveFlag = 2;

// SetFormat gets no length, so the end code has to close the array.
const eVxMeshListDispFormat kMeshColumns[] = {VxMeshListId, VxMeshListFile, VxMeshListActive,
                                              VxMeshListFacesAndSelection, VxMeshListEnd};
const eVxPhotoDispFormat kPhotoColumns[] = {VxPhotoDispId, VxPhotoDispSelected, VxPhotoDispPath, eVxPhotoDispFormat(0)};

// Filter for the photo list. dynamic_cast gives null for a null object and for one that is no
// photo, and both are left out.
unsigned int HasExteriorOrientation(const VxObject* object) {
  const auto* photo = dynamic_cast<const VxPhoto*>(object);
  return photo != nullptr && photo->HasAOR() ? 1 : 0;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// A destroyed notification detaches the observer and skips the callback, which would otherwise
// read from the object going away. Other events, and a null event, run the callback if there is
// one.
void VxCallObserver::Notify(VxNotifyEvent* event) {
  if (event != nullptr && event->GetKind() == eVxNotifyDestroyed) {
    RemoveFromNotifyParent();
    return;
  }
  if (m_call) m_call();
}

// ---------------------------------------------------------------- spin

CVxStepSpin::CVxStepSpin(QWidget* parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // The arrows stand beside a separate edit that holds the number: the spin takes no focus and its
  // own line edit takes no input.
  setFocusPolicy(Qt::NoFocus);
  lineEdit()->setReadOnly(true);
}

void CVxStepSpin::stepBy(int steps) {
  // Turns Qt's direction around: steps up are sent as -1, steps down as 1, matching
  // VxOrthoStepPixelSize. One signal goes out per step, so stepBy(3) emits deltaPos(-1) three
  // times.
  for (int i = 0; i < std::abs(steps); ++i) emit deltaPos(steps > 0 ? -1 : 1);
}

QSize CVxStepSpin::sizeHint() const {
  QSize size = QAbstractSpinBox::sizeHint();
  size.setWidth(size.height());
  return size;
}

// ---------------------------------------------------------------- page

CPagePtCloudOPhotoMesh::CPagePtCloudOPhotoMesh(CDlgPointCloudOrthoPhoto* owner, QWidget* parent)
    : QWidget(parent),
      m_pOwner(owner),
      m_pMeshList(new CMeshListCtrl),
      m_pThumbnail(new CThumbnailCtrl),
      m_pPhotoList(new CPhotoListCtrl),
      m_PhotoObserver([this] { ShowLastSelectedPhoto(); }),
      m_MeshObserver([this] {
        // The boxes must be recalculated before the two updates, which only read them.
        m_pOwner->Calc().CalcBoundingBoxes();
        UpdateAreaText();
        m_pOwner->UpdateDisplay();
      }),
      m_pArea(new QLineEdit),
      m_pNearest(new QRadioButton(QStringLiteral("Nächstgelegene Vermaschungen abbilden"))),
      m_pFarthest(new QRadioButton(QStringLiteral("Entfernteste Vermaschungen abbilden"))) {
  m_pMeshList->setObjectName(QStringLiteral("2242"));
  m_pThumbnail->setObjectName(QStringLiteral("1767"));
  m_pPhotoList->setObjectName(QStringLiteral("1734"));
  m_pArea->setObjectName(QStringLiteral("2192"));
  m_pNearest->setObjectName(QStringLiteral("2257"));
  m_pFarthest->setObjectName(QStringLiteral("2258"));
  m_pArea->setReadOnly(true);

  auto* meshes = new QGroupBox(QStringLiteral("1. Verfügbare Vermaschungen"), this);
  auto* meshLayout = new QGridLayout(meshes);
  meshLayout->addWidget(m_pMeshList, 0, 0, 1, 2);
  meshLayout->addWidget(new QLabel(QStringLiteral("Größe des Bereiches:"), meshes), 1, 0);
  meshLayout->addWidget(m_pArea, 1, 1);
  meshLayout->addWidget(m_pNearest, 2, 0, 1, 2);
  meshLayout->addWidget(m_pFarthest, 3, 0, 1, 2);
  auto* modes = new QButtonGroup(this);
  modes->addButton(m_pNearest, 0);
  modes->addButton(m_pFarthest, 1);
  connect(m_pNearest, &QRadioButton::clicked, this, [this] { m_pOwner->Calc().m_projectionMode = 0; });
  connect(m_pFarthest, &QRadioButton::clicked, this, [this] { m_pOwner->Calc().m_projectionMode = 1; });

  auto* photos = new QGroupBox(QStringLiteral("2. Bilder aus denen die Texturen gewonnen werden sollen"), this);
  auto* photoLayout = new QGridLayout(photos);
  auto* selectAll = new QPushButton(QStringLiteral("Alle Bilder selektieren"), photos);
  auto* deselectAll = new QPushButton(QStringLiteral("Alle Bilder deselektieren"), photos);
  selectAll->setObjectName(QStringLiteral("1963"));
  deselectAll->setObjectName(QStringLiteral("1549"));
  // Push buttons in a QDialog are auto-default; left so, Enter in the dialog could press one of
  // these and change the photo selection.
  for (QPushButton* button : {selectAll, deselectAll}) button->setAutoDefault(false);
  connect(selectAll, &QPushButton::clicked, this, [this] { SetAllPhotos(true); });
  connect(deselectAll, &QPushButton::clicked, this, [this] { SetAllPhotos(false); });
  m_pThumbnail->setMinimumSize(160, 120);
  photoLayout->addWidget(m_pPhotoList, 0, 0, 3, 1);
  photoLayout->addWidget(selectAll, 0, 1);
  photoLayout->addWidget(deselectAll, 1, 1);
  photoLayout->addWidget(m_pThumbnail, 2, 1);
  photoLayout->setColumnStretch(0, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(meshes, 1);
  layout->addWidget(photos, 1);
}

CPagePtCloudOPhotoMesh::~CPagePtCloudOPhotoMesh() = default;

// Needs the project in the calculation; without one the lists stay unbound and the observers
// unattached. Formats, containers and the filter are set before DoInitialUpdate, so the first fill
// already has the right columns and photos.
void CPagePtCloudOPhotoMesh::OnInitDialog() {
  VexaCalcOrthoPhoto& calc = m_pOwner->Calc();
  VxProject* project = calc.m_project;
  m_pMeshList->SetFormat(kMeshColumns);
  m_pPhotoList->SetFormat(kPhotoColumns);
  if (project != nullptr) {
    m_pMeshList->SetContainer(&project->GetMeshContainer());
    m_MeshObserver.ChangeNotifyParent(&project->GetMeshContainer().GetList());
    m_pPhotoList->SetPhotoList(project->GetPhotoList());
    m_pPhotoList->SetCameraList(project->GetCameraList());
    m_PhotoObserver.ChangeNotifyParent(project->GetPhotoList());
  }
  m_pPhotoList->SetFilter(new VxTestFilter(&HasExteriorOrientation));
  m_pMeshList->DoInitialUpdate();
  m_pPhotoList->DoInitialUpdate();
  m_pMeshList->OptimizeColumn(-1);
  m_pPhotoList->OptimizeColumn(-1);
  m_pNearest->setChecked(calc.m_projectionMode == 0);
  m_pFarthest->setChecked(calc.m_projectionMode == 1);
  UpdateAreaText();
}

// Shows the world box in the project unit, whichever projection plane and pixel size unit are
// chosen.
void CPagePtCloudOPhotoMesh::UpdateAreaText() {
  const VexaCalcOrthoPhoto& calc = m_pOwner->Calc();
  m_pArea->setText(Q(VxOrthoAreaText(calc.m_OrthoPhotoBoundingBox3dWCS, eVxUnit(calc.m_projectUnit))));
}

void CPagePtCloudOPhotoMesh::SetAllPhotos(bool select) {
  VxProject* project = m_pOwner->Calc().m_project;
  if (project == nullptr) return;
  VxPhotoList* photos = project->GetPhotoList();
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) {
    // Photos that are not digital or for which HasAOR is false keep their flag as it was, for
    // selecting and deselecting alike.
    if (!photo->HasAOR() || !photo->IsDigital()) continue;
    if (select)
      photo->SetFlag(kActiveFlag);
    else
      photo->ClearFlag(kActiveFlag);
  }
  // One notification after the loop instead of one per photo; m_PhotoObserver listens to this same
  // list and refreshes the thumbnail.
  photos->NotifyChanged(nullptr, nullptr);
}

void CPagePtCloudOPhotoMesh::ShowLastSelectedPhoto() {
  // With nothing selected the last thumbnail stays. The static_cast relies on the list holding
  // photos only.
  const auto* photo = static_cast<const VxPhoto*>(m_pPhotoList->GetLastSelectedElement());
  if (photo == nullptr) return;
  m_pThumbnail->ChangePhoto(const_cast<VxPhoto*>(photo));
  m_pThumbnail->update();
}

// ---------------------------------------------------------------- dialog

CDlgPointCloudOrthoPhoto::CDlgPointCloudOrthoPhoto(QWidget* parent)
    : QDialog(parent),
      m_WinPos(this, "CDlgPointCloudOrthoPhoto"),
      m_pTab(new QTabWidget(this)),
      m_pSip(new CSipListComboBox(this)),
      m_pUnit(new QComboBox(this)),
      m_pResult(new QLineEdit(this)),
      m_pPixelSize(new QLineEdit(this)),
      m_pSpin(new CVxStepSpin(this)),
      m_pColorAdjust(new QCheckBox(QStringLiteral("Die Helligkeit der Bilder homogenisieren"), this)),
      m_pInsertIntoCad(new QCheckBox(QStringLiteral("Das Orthophoto in die Zeichnung einfügen"), this)),
      m_pButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setObjectName(QStringLiteral("CDlgPointCloudOrthoPhoto"));
  setWindowTitle(QStringLiteral("Orthophoto"));
  m_pTab->setObjectName(QStringLiteral("2283"));
  m_pSip->setObjectName(QStringLiteral("2140"));
  m_pUnit->setObjectName(QStringLiteral("2059"));
  m_pResult->setObjectName(QStringLiteral("2236"));
  m_pPixelSize->setObjectName(QStringLiteral("1914"));
  m_pSpin->setObjectName(QStringLiteral("1915"));
  m_pColorAdjust->setObjectName(QStringLiteral("2245"));
  m_pInsertIntoCad->setObjectName(QStringLiteral("2244"));
  m_pResult->setReadOnly(true);
  m_pButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));

  auto* planes = new QGroupBox(QStringLiteral("3. Projektionsebene"), this);
  auto* planeLayout = new QGridLayout(planes);
  // The index is the plane number; the fourth button has no text because the plane combo beside it
  // names the plane.
  const char* planeTexts[] = {"&XY Ebene des Koordinatensystems", "X&Z Ebene des Koordinatensystems",
                              "&YZ Ebene des Koordinatensystems", ""};
  const char* planeIds[] = {"1785", "1786", "1787", "1784"};
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    m_pPlane[i] = new QRadioButton(QString::fromUtf8(planeTexts[i]), planes);
    m_pPlane[i]->setObjectName(QString::fromLatin1(planeIds[i]));
    group->addButton(m_pPlane[i], i);
  }
  planeLayout->addWidget(m_pPlane[0], 0, 0, 1, 2);
  planeLayout->addWidget(m_pPlane[1], 1, 0, 1, 2);
  planeLayout->addWidget(m_pPlane[2], 2, 0, 1, 2);
  planeLayout->addWidget(m_pPlane[3], 3, 0);
  planeLayout->addWidget(m_pSip, 3, 1);
  planeLayout->setColumnStretch(1, 1);

  auto* size = new QGridLayout;
  size->addWidget(new QLabel(QStringLiteral("Größe eines Pixels:"), this), 0, 0);
  auto* pixel = new QHBoxLayout;
  pixel->setSpacing(0);
  pixel->addWidget(m_pPixelSize, 1);
  pixel->addWidget(m_pSpin);
  size->addLayout(pixel, 0, 1);
  size->addWidget(m_pUnit, 0, 2);
  size->addWidget(new QLabel(QStringLiteral("Resultierendes Bild:"), this), 1, 0);
  size->addWidget(m_pResult, 1, 1, 1, 2);
  size->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pTab, 1);
  layout->addWidget(planes);
  layout->addLayout(size);
  layout->addWidget(m_pColorAdjust);
  layout->addWidget(m_pInsertIntoCad);
  layout->addWidget(m_pButtons);

  for (int i = 0; i < 3; ++i) connect(m_pPlane[i], &QRadioButton::clicked, this, [this, i] { OnPlane(i); });
  connect(m_pPlane[3], &QRadioButton::clicked, this, &CDlgPointCloudOrthoPhoto::OnUserPlane);
  connect(m_pSip, &QComboBox::currentIndexChanged, this, &CDlgPointCloudOrthoPhoto::OnSipChanged);
  connect(m_pSpin, &CVxStepSpin::deltaPos, this, &CDlgPointCloudOrthoPhoto::OnSpin);
  connect(m_pPixelSize, &QLineEdit::textEdited, this, &CDlgPointCloudOrthoPhoto::OnPixelSizeEdited);
  connect(m_pUnit, &QComboBox::currentIndexChanged, this, &CDlgPointCloudOrthoPhoto::UpdateDisplay);
  connect(m_pColorAdjust, &QCheckBox::clicked, this, [this](bool on) { m_calc.m_colorAdjust = on ? 1 : 0; });
  connect(m_pInsertIntoCad, &QCheckBox::clicked, this, [this](bool on) { m_calc.m_insertIntoCad = on ? 1 : 0; });
  connect(m_pButtons, &QDialogButtonBox::accepted, this, &CDlgPointCloudOrthoPhoto::accept);
  connect(m_pButtons, &QDialogButtonBox::rejected, this, &CDlgPointCloudOrthoPhoto::reject);
}

CDlgPointCloudOrthoPhoto::~CDlgPointCloudOrthoPhoto() = default;

// Call once, after the project and m_calledFromCad are set and before exec: a second call would
// add a second page. The controls are filled from the calculation, so signals that would write
// back are held off meanwhile.
void CDlgPointCloudOrthoPhoto::OnInitDialog() {
  m_WinPos.WpsRestoreInfo();
  m_WinPos.WpsSetPosSize();
  VxProject* project = m_calc.m_project;
  {
    // Unblocked, filling the combo could run OnSipChanged, which checks the fourth button and may
    // replace the plane set in the calculation.
    const QSignalBlocker quiet(m_pSip);
    m_pSip->SetSipList(project != nullptr ? project->GetSipList() : nullptr);
    const int plane = std::clamp(int(m_calc.m_plane), 0, 3);
    m_pPlane[plane]->setChecked(true);
    if (m_calc.m_planeId != 0) m_pSip->SelectSipPlane(m_calc.m_planeId);
  }
  m_pColorAdjust->setChecked(m_calc.m_colorAdjust != 0);
  {
    // UpdateDisplay stores the combo's unit in m_pixelSizeUnit; run by the filling, it could
    // overwrite the unit that SelectUnit is about to read.
    const QSignalBlocker quiet(m_pUnit);
    FillComboWithUnits(m_pUnit);
    SelectUnit(m_pUnit, eVxUnit(m_calc.m_pixelSizeUnit));
  }
  ShowPixelSize();
  m_calc.CalcBoundingBoxes();
  UpdateDisplay();
  // Follows the caller, whatever the calculation held before: from CAD the box starts checked,
  // otherwise it is off and disabled.
  m_calc.m_insertIntoCad = m_calc.m_calledFromCad ? 1 : 0;
  m_pInsertIntoCad->setEnabled(m_calc.m_calledFromCad != 0);
  m_pInsertIntoCad->setChecked(m_calc.m_insertIntoCad != 0);
  m_pColorAdjust->setEnabled(m_calc.m_mode == 0);

  m_pPage = new CPagePtCloudOPhotoMesh(this);
  m_pPage->setObjectName(QStringLiteral("CPagePtCloudOPhotoMesh"));
  {
    const QSignalBlocker quiet(m_pTab);
    m_pTab->addTab(m_pPage, QStringLiteral("Aus Vermaschungen und Bildern"));
    m_pTab->setCurrentIndex(m_calc.m_mode);
  }
  // Connected after the page is added and the tab chosen, so OnTabChanged answers to later changes
  // only.
  connect(m_pTab, &QTabWidget::currentChanged, this, &CDlgPointCloudOrthoPhoto::OnTabChanged);
  m_pPage->OnInitDialog();

  // The texts above are those of the meshes active before.
  m_calc.SetAllMeshesAndPhotosActive();
  if (project != nullptr) {
    // The lists were filled before the meshes and photos were switched active, so they are
    // rebuilt.
    m_pPage->MeshList()->RebuildList(0);
    m_pPage->PhotoList()->RebuildList(0);
  }
}

void CDlgPointCloudOrthoPhoto::UpdateDisplay() {
  // The user plane is measured in its own box, the other planes in the world box. The world box
  // must be valid in both cases; a valid plane box alone does not enable OK.
  const bool empty = m_calc.m_plane == VexaOrthoPlaneSip ? !m_calc.m_OrthoPhotoBoundingBox3dUCS.IsValid()
                                                         : !m_calc.m_OrthoPhotoBoundingBox3dWCS.IsValid();
  if (empty || !m_calc.m_OrthoPhotoBoundingBox3dWCS.IsValid()) {
    m_pResult->setText(Q(VxOrthoEmptyResultText()));
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    return;
  }
  // A unit change in the combo reaches the calculation through this call; the number in the edit
  // stays and is read in the new unit.
  m_calc.m_pixelSizeUnit = GetSelectedUnit(m_pUnit);
  // Converted as a copy, so the calculation keeps size and unit as entered. With metres as project
  // unit, 25 cm becomes 0.25, and a 200 × 100 m extent gives 800 * 400 pixels and 0.94 MB.
  double ps = m_calc.m_pixelSize;
  ConvertUnit(&ps, eVxUnit(m_calc.m_pixelSizeUnit), eVxUnit(m_calc.m_projectUnit));
  VxOrthoExtent(m_calc.m_OrthoPhotoBoundingBox3dWCS, m_calc.m_OrthoPhotoBoundingBox3dUCS, m_calc.m_plane, m_W, m_H);
  m_pResult->setText(Q(VxOrthoResultText(m_W, m_H, ps)));
  m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(true);
}

QString CDlgPointCloudOrthoPhoto::ResultText() const { return m_pResult->text(); }

bool CDlgPointCloudOrthoPhoto::IsOkEnabled() const { return m_pButtons->button(QDialogButtonBox::Ok)->isEnabled(); }

void CDlgPointCloudOrthoPhoto::OnPlane(int plane) {
  m_calc.m_plane = eVexaOrthoProjectPlane(plane);
  m_calc.CalcBoundingBoxes();
  UpdateDisplay();
}

void CDlgPointCloudOrthoPhoto::OnUserPlane() {
  const unsigned id = m_pSip->GetSelId();
  // An id of 0 counts as no selection; the && then keeps SetProjectionPlane from being called. The
  // boxes are recalculated only when it accepts the plane.
  if (id != 0 && m_calc.SetProjectionPlane(id)) m_calc.CalcBoundingBoxes();
  UpdateDisplay();
}

void CDlgPointCloudOrthoPhoto::OnSipChanged() {
  // currentIndex is -1 while the tab has no page; max turns that into mode 0.
  m_calc.m_mode = std::max(0, m_pTab->currentIndex());
  for (int i = 0; i < 3; ++i) m_pPlane[i]->setChecked(false);
  // setChecked emits no clicked, so OnUserPlane has to be called by hand.
  m_pPlane[3]->setChecked(true);
  OnUserPlane();
}

void CDlgPointCloudOrthoPhoto::OnSpin(int delta) {
  // Takes over typed text first, so the step starts from it: 0.25 with delta 1 becomes 0.24, while
  // 0.01 stays at 0.01.
  TakePixelSize();
  m_calc.m_pixelSize = VxOrthoStepPixelSize(m_calc.m_pixelSize, delta);
  ShowPixelSize();
  UpdateDisplay();
}

void CDlgPointCloudOrthoPhoto::OnPixelSizeEdited() {
  // No ShowPixelSize here: reformatting to three decimals during typing would turn "0.2" into
  // "0.200" under the cursor.
  TakePixelSize();
  UpdateDisplay();
}

void CDlgPointCloudOrthoPhoto::OnTabChanged() {
  m_calc.m_mode = std::max(0, m_pTab->currentIndex());
  m_calc.CalcBoundingBoxes();
  UpdateDisplay();
  m_pColorAdjust->setEnabled(m_calc.m_mode == 0);
}

bool CDlgPointCloudOrthoPhoto::TakePixelSize() {
  bool ok = false;
  const double value = m_pPixelSize->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (ok) m_calc.m_pixelSize = value;
  return ok;
}

// setText emits textChanged but not textEdited, so this does not come back through
// OnPixelSizeEdited. Later reads take the number from this text, that is with three decimals.
void CDlgPointCloudOrthoPhoto::ShowPixelSize() { m_pPixelSize->setText(QString::asprintf("%.3f", m_calc.m_pixelSize)); }

// Mode, unit and pixel size go into the calculation before DoFlatOrtho, which works from them. The
// window position is saved even when the size is refused.
void CDlgPointCloudOrthoPhoto::accept() {
  m_WinPos.WpsSaveInfo();
  m_calc.m_mode = std::max(0, m_pTab->currentIndex());
  m_calc.m_pixelSizeUnit = GetSelectedUnit(m_pUnit);
  if (!TakePixelSize()) {
    VxPrompts::Message(QStringLiteral("Die Pixelgröße muss eine positive Zahl sein."));
    return;
  }
  m_calc.DoFlatOrtho();
  // A refusal leaves the dialog open for another pixel size.
  if (m_calc.m_result == nullptr && !m_calc.GetError().empty()) {
    VxPrompts::Message(Q(m_calc.GetError()));
    return;
  }
  // Reached with a result, or with neither result nor error; in the second case
  // VxRunMeshOrthoPhotoDialog returns null although the dialog was accepted.
  QDialog::accept();
}

void CDlgPointCloudOrthoPhoto::reject() {
  m_WinPos.WpsSaveInfo();
  m_calc.m_mode = std::max(0, m_pTab->currentIndex());
  QDialog::reject();
}

VxOrthoPhoto* VxRunMeshOrthoPhotoDialog(VxProject* project, bool calledFromCad, QWidget* parent) {
  if (project == nullptr) return nullptr;
  CDlgPointCloudOrthoPhoto dialog(parent);
  // OnInitDialog reads the project and m_calledFromCad, so both are set before it.
  dialog.Calc().SetProject(project);
  dialog.Calc().m_calledFromCad = calledFromCad ? 1 : 0;
  dialog.OnInitDialog();
  return dialog.exec() == QDialog::Accepted ? dialog.Calc().m_result : nullptr;
}

// Where the launcher passes no parent, the active window is looked up at the moment of the call,
// not at registration.
void VxRegisterOrthoDialogs() {
  VxLaunch::DoDlgMeshOrthoPhoto.Set([](VxProject* project, bool calledFromCad) {
    return VxRunMeshOrthoPhotoDialog(project, calledFromCad, QApplication::activeWindow());
  });
  VxLaunch::DoDlgSelectVxspPlanes.Set([](VxProject* project, bool showRender, bool& render, QWidget* parent) {
    return DoDlgSelectVxspPlanes(project, showRender, render, parent);
  });
  VxLaunch::DoDlgFlatOrthoPixel.Set([](eVxUnit unit, const VxBoundingBox3d& world, const VxBoundingBox3d& plane,
                                       double* pixelSize, eVexaOrthoProjectPlane* projectPlane) {
    return DoDlgFlatOrthoPixel(unit, world, plane, pixelSize, projectPlane, QApplication::activeWindow());
  });
}
