/*
 * Asks for the settings with which CAD faces get textures from photos. DoDlgVxspDTMTextur copies
 * the caller's values into the dialog's members, runs it modally and copies the members back.
 * Clicks on the radio buttons change their members at once, while the overlap and the check boxes
 * stay in the controls until accept or done reads them. The photo selection does not pass through
 * the members: it is kept as a flag on the project's photos, and the photo list is notified after
 * a change. Leaving to select objects in the drawing is a third result beside OK and Cancel.
 */
#include "gui/rectify/CDlgVxspDTMTextur.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/CPhotoListCtrl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kSelectionMark = 2;
// Must differ from QDialog::Accepted (1) and QDialog::Rejected (0), because done and
// DoDlgVxspDTMTextur tell the way out by this value.
constexpr int kSelectObjects = -1;

// Filter test for the photo list. A null object or one that is not a photo fails the cast and
// gives 0, so it is left out.
unsigned int IsOrientedPhoto(const VxObject* object) {
  const auto* photo = dynamic_cast<const VxPhoto*>(object);
  return photo != nullptr && photo->HasAOR() ? 1 : 0;
}

// With auto-exclusion off, Qt does not uncheck the neighbours; the click handlers in the
// constructor have to do it.
QRadioButton* MakeRadio(int id, const char* text, QWidget* parent) {
  auto* button = new QRadioButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::number(id));
  button->setAutoExclusive(false);  // a value outside the group checks none
  return button;
}

QCheckBox* MakeCheck(int id, const char* text, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(QString::number(id));
  return box;
}

QPushButton* MakeButton(int id, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::number(id));
  // An auto-default button takes over the Enter key when it gets the focus; switched off, Enter
  // stays with OK.
  button->setAutoDefault(false);
  return button;
}

// Leaves *value untouched on failure, so callers can keep their old number. Empty text fails.
bool ParseOverlap(const QString& text, double* value) {
  QLocale c = QLocale::c();
  // In the C locale the comma is a group separator: without this option "2,500", meant as two and
  // a half, would be read as 2500. Now it is refused and only "2.500" gives 2.5.
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double number = c.toDouble(text.trimmed(), &ok);
  // The conversion also accepts words such as "inf" and "nan", which are no usable overlap.
  if (!ok || !std::isfinite(number)) return false;
  *value = number;
  return true;
}

}  // namespace

// Kept free of widgets, so the rules depend on the two arguments alone. With DTMTexturRaster and 0
// faces, for example, the plane group is enabled but OK is not.
VxDTMTexturEnabling VxDTMTexturEnable(int textureMode, int faceCount) {
  VxDTMTexturEnabling e;
  e.planeGroup = textureMode == DTMTexturRaster;
  e.colourRadio = true;
  e.ok = faceCount != 0;
  return e;
}

// Stricter than the list's filter, which asks for the orientation only: an oriented photo that is
// not digital is listed, but "select all" passes over it.
bool VxDTMTexturSelectable(const VxPhoto& photo) { return photo.HasAOR() && photo.IsDigital(); }

CDlgVxspDTMTextur::CDlgVxspDTMTextur(QWidget* parent)
    : QDialog(parent),
      m_WinPos(this, "CDlgVxspDTMTextur"),
      m_Observer(this),
      m_pHidden(MakeCheck(2094, "&Verdeckte Flächen berücksichtigen", this)),
      m_pTexture{MakeRadio(2097, "Flächen mit &Raster Texturen belegen", this),
                 MakeRadio(2100, "Flächen mit Bild - &Farbinformationen einfärben", this),
                 MakeRadio(2191, "Orthophoto (BETA)", this)},
      m_pSelectObjects(MakeButton(1509, "Objekte selektieren", this)),
      m_pFaceCount(new QLabel(this)),
      m_pList(new CPhotoListCtrl(nullptr, this)),
      m_pSelectAll(MakeButton(1963, "Alle Bilder selektieren", this)),
      m_pDeselectAll(MakeButton(1549, "Alle Bilder deselektieren", this)),
      m_pThumbnail(new CThumbnailCtrl(this)),
      m_pPlaneGroup(new QGroupBox(QString::fromUtf8("3. Die in den Bildern erzeugten Entzerrungsebenen"), this)),
      m_pOverlap(new QLineEdit(this)),
      m_pDistortion(MakeCheck(2106, "Verzeichnungskorrigieren", this)),
      m_pByDistance(MakeCheck(2184, "Optimale Entzerrungsebene nur mit Distanz bestimmen.", this)),
      m_pPlane{MakeRadio(1961, "&Beibehalten", this), MakeRadio(1965, "Beibehalten, aber &deaktivieren", this),
               MakeRadio(1962, "Nach der Texturerzeugung &löschen.", this)},
      m_pOk(nullptr) {
  setObjectName(QStringLiteral("CDlgVxspDTMTextur"));
  setWindowTitle(QString::fromUtf8("VXSP CAD Flächen mit Texturen versehen"));
  m_pFaceCount->setObjectName(QStringLiteral("1947"));
  m_pList->setObjectName(QStringLiteral("1734"));
  m_pThumbnail->setObjectName(QStringLiteral("1767"));
  m_pThumbnail->setMinimumSize(120, 90);
  m_pPlaneGroup->setObjectName(QStringLiteral("2101"));
  m_pOverlap->setObjectName(QStringLiteral("2104"));
  // The picture of the select button: an arrow into the drawing.
  m_pSelectObjects->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));

  auto* general = new QGroupBox(QString::fromUtf8("Allgemeine Einstellungen"), this);
  auto* generalLayout = new QVBoxLayout(general);
  for (QRadioButton* button : m_pTexture) generalLayout->addWidget(button);
  generalLayout->addWidget(m_pHidden);

  auto* faces = new QGroupBox(QString::fromUtf8("1. Flächen selektieren"), this);
  auto* facesLayout = new QHBoxLayout(faces);
  facesLayout->addWidget(m_pSelectObjects);
  facesLayout->addWidget(new QLabel(QString::fromUtf8("Selektierte Flächen:"), faces));
  facesLayout->addWidget(m_pFaceCount, 1);

  auto* photos = new QGroupBox(QString::fromUtf8("2. Bilder aus denen die Texturen gewonnen werden sollen"), this);
  auto* photosLayout = new QGridLayout(photos);
  photosLayout->addWidget(m_pList, 0, 0, 3, 1);
  photosLayout->addWidget(m_pSelectAll, 0, 1);
  photosLayout->addWidget(m_pDeselectAll, 1, 1);
  photosLayout->addWidget(m_pThumbnail, 2, 1);
  photosLayout->setColumnStretch(0, 1);

  auto* planeLayout = new QGridLayout(m_pPlaneGroup);
  planeLayout->addWidget(new QLabel(QString::fromUtf8("Um Pixel überlappen"), m_pPlaneGroup), 0, 0);
  planeLayout->addWidget(m_pOverlap, 0, 1);
  planeLayout->addWidget(m_pDistortion, 1, 0, 1, 2);
  planeLayout->addWidget(m_pByDistance, 2, 0, 1, 2);
  // Rows 0 to 2 are taken by the overlap and the two check boxes, so the radio buttons go into
  // rows 3 to 5.
  for (int i = 0; i < 3; ++i) planeLayout->addWidget(m_pPlane[i], 3 + i, 0, 1, 2);

  auto* box = new QDialogButtonBox(this);
  m_pOk = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_pOk->setObjectName(QStringLiteral("1"));
  m_pOk->setDefault(true);
  box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  // accept and reject are virtual, so these connections reach the overrides of this class,
  // including the overlap check.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(general);
  layout->addWidget(faces);
  layout->addWidget(photos, 1);
  layout->addWidget(m_pPlaneGroup);
  layout->addWidget(box);
  resize(520, 640);

  for (int i = 0; i < 3; ++i) {
    // The button's index is the mode itself, so the order of m_pTexture must match the texture
    // mode values. The same holds for m_pPlane and m_nVxspMode below.
    connect(m_pTexture[i], &QRadioButton::clicked, this, [this, i] {
      m_eTexturMode = i;
      // Clicking a button that is already checked switches it off, as it is not auto-exclusive;
      // the loop checks it again. setChecked does not emit clicked, so the handler is not
      // re-entered.
      for (int j = 0; j < 3; ++j) m_pTexture[j]->setChecked(j == i);
      EnableControls();
    });
    connect(m_pPlane[i], &QRadioButton::clicked, this, [this, i] {
      m_nVxspMode = i;
      for (int j = 0; j < 3; ++j) m_pPlane[j]->setChecked(j == i);
    });
  }
  connect(m_pSelectAll, &QPushButton::clicked, this, &CDlgVxspDTMTextur::OnButtonSelPhoto);
  connect(m_pDeselectAll, &QPushButton::clicked, this, &CDlgVxspDTMTextur::OnButtonDeselPhoto);
  connect(m_pSelectObjects, &QPushButton::clicked, this, &CDlgVxspDTMTextur::OnButtonSelectobjects);
}

CDlgVxspDTMTextur::~CDlgVxspDTMTextur() = default;

QWidget* CDlgVxspDTMTextur::Control(int id) const {
  if (id == 1) return m_pOk;
  // The controls carry their numeric id as object name. The search goes through all levels, so
  // controls inside the group boxes are found too; an unknown id gives null.
  return findChild<QWidget*>(QString::number(id));
}

int CDlgVxspDTMTextur::exec() {
  OnInitDialog();
  return QDialog::exec();
}

// Carries the members into the controls, so they must be set before exec. The guard lets this run
// once per dialog; a later call would otherwise overwrite what the user has entered.
void CDlgVxspDTMTextur::OnInitDialog() {
  if (m_bInit) return;
  m_bInit = true;
  m_WinPos.WpsRestoreInfo();
  m_WinPos.WpsSetPosSize();
  static const eVxPhotoDispFormat columns[] = {VxPhotoDispId, VxPhotoDispSelected, VxPhotoDispFileName, VxPhotoDispEnd};
  m_pList->SetFormat(columns);
  m_pList->SetPhotoList(m_pPhotoList);
  m_pList->SetFilter(new VxTestFilter(&IsOrientedPhoto));
  m_pList->DoInitialUpdate();
  m_pList->OptimizeColumn(-1);
  m_Observer.ChangeNotifyParent(m_pPhotoList);
  for (int i = 0; i < 3; ++i) {
    // A mode outside 0 to 2 checks no button and stays in the member until one is clicked.
    m_pPlane[i]->setChecked(i == m_nVxspMode);
    m_pTexture[i]->setChecked(i == m_eTexturMode);
  }
  m_pFaceCount->setText(QString::asprintf("%d", m_nFaceCount));
  // asprintf writes a decimal point whatever the system's locale, which is the form ParseOverlap
  // reads back. The text has two decimals, so 1.234 is shown as 1.23 and OK stores 1.23.
  m_pOverlap->setText(QString::asprintf("%.2f", m_dPixelOverlap));
  m_pDistortion->setChecked(m_bDistortion);
  m_pByDistance->setChecked(m_bPlaneByDistance);
  m_bHiddenFaces = false;
  m_pHidden->setChecked(false);
  m_pHidden->setEnabled(false);
  EnableControls();
}

// Runs at the start and after each click on a texture button. The face count does not change while
// the dialog is open, so with 0 faces OK stays disabled and the way on is the select button.
void CDlgVxspDTMTextur::EnableControls() {
  const VxDTMTexturEnabling e = VxDTMTexturEnable(m_eTexturMode, m_nFaceCount);
  m_pPlaneGroup->setEnabled(e.planeGroup);
  for (QRadioButton* button : m_pPlane) button->setEnabled(e.planeGroup);
  m_pOverlap->setEnabled(e.planeGroup);
  m_pTexture[1]->setEnabled(e.colourRadio);
  m_pOk->setEnabled(e.ok);
}

void CDlgVxspDTMTextur::SetActPhoto(VxPhoto* photo) {
  // With no photo selected the preview keeps the last picture.
  if (photo == nullptr) return;
  m_pThumbnail->ChangePhoto(photo);
  m_pThumbnail->update();
}

int CDlgVxspDTMTextur::LnkHdlPhotoObserver(void*) {
  SetActPhoto(m_pList->GetSelPhoto());
  return 1;
}

void CDlgVxspDTMTextur::AnnounceChange() {
  if (m_pPhotoList != nullptr) m_pPhotoList->NotifyChanged(nullptr, nullptr);
}

void CDlgVxspDTMTextur::OnButtonSelPhoto() {
  if (m_pPhotoList == nullptr) return;
  for (VxPhoto* photo = m_pPhotoList->First(); photo != nullptr; photo = photo->Next())
    if (VxDTMTexturSelectable(*photo)) photo->SetFlag(kSelectionMark);
  // One notification after the loop, not one per photo, so observers see the finished selection.
  AnnounceChange();
}

// Clears the mark on every photo of the project, including those the list's filter hides, so no
// unseen photo stays selected.
void CDlgVxspDTMTextur::OnButtonDeselPhoto() {
  if (m_pPhotoList == nullptr) return;
  for (VxPhoto* photo = m_pPhotoList->First(); photo != nullptr; photo = photo->Next())
    photo->ClearFlag(kSelectionMark);
  AnnounceChange();
}

void CDlgVxspDTMTextur::OnButtonSelectobjects() { done(kSelectObjects); }

void CDlgVxspDTMTextur::accept() {
  double overlap = 0.0;
  // Checked before any member is written: on bad input the dialog stays open with the text
  // selected for retyping, and no setting is half taken over.
  if (!ParseOverlap(m_pOverlap->text(), &overlap)) {
    VxPrompts::Message(QString::fromUtf8("Geben Sie eine Zahl ein."));
    m_pOverlap->setFocus();
    m_pOverlap->selectAll();
    return;
  }
  m_dPixelOverlap = overlap;
  m_bHiddenFaces = m_pHidden->isChecked();
  m_bDistortion = m_pDistortion->isChecked();
  m_bPlaneByDistance = m_pByDistance->isChecked();
  QDialog::accept();
}

void CDlgVxspDTMTextur::reject() { QDialog::reject(); }

// OK, Cancel and the select button all come through here, as QDialog's accept and reject call
// done. It is therefore the one place for taking the observer off the photo list and saving the
// window position.
void CDlgVxspDTMTextur::done(int result) {
  // Going to the drawing keeps what was set here for the next call.
  if (result == kSelectObjects) {
    double overlap = 0.0;
    // Unlike accept, this does not hold the user back: an unreadable overlap is dropped and the
    // previous value stays.
    if (ParseOverlap(m_pOverlap->text(), &overlap)) m_dPixelOverlap = overlap;
    m_bDistortion = m_pDistortion->isChecked();
    m_bPlaneByDistance = m_pByDistance->isChecked();
  }
  m_Observer.RemoveFromNotifyParent();
  m_WinPos.WpsSaveInfo();
  QDialog::done(result);
}

int DoDlgVxspDTMTextur(VxProject* project, int& planeMode, int faceCount, int& textureMode, bool& hiddenFaces,
                       double& pixelOverlap, bool& distortion, bool& planeByDistance, QWidget* parent) {
  CDlgVxspDTMTextur dialog(parent);
  // Without a project the list is null, and the two selection buttons then do nothing.
  dialog.m_pPhotoList = project != nullptr ? project->GetPhotoList() : nullptr;
  dialog.m_nVxspMode = planeMode;
  dialog.m_nFaceCount = faceCount;
  dialog.m_eTexturMode = textureMode;
  dialog.m_bHiddenFaces = hiddenFaces;
  dialog.m_dPixelOverlap = pixelOverlap;
  dialog.m_bDistortion = distortion;
  dialog.m_bPlaneByDistance = planeByDistance;
  const int result = dialog.exec();
  // Copied back for every result, not just OK, so that a call after selecting objects starts with
  // the settings left here.
  planeMode = dialog.m_nVxspMode;
  textureMode = dialog.m_eTexturMode;
  hiddenFaces = dialog.m_bHiddenFaces;
  pixelOverlap = dialog.m_dPixelOverlap;
  distortion = dialog.m_bDistortion;
  planeByDistance = dialog.m_bPlaneByDistance;
  if (result == kSelectObjects) return kSelectObjects;
  // Cancel is reported as 2, not as QDialog's 0; callers must compare with 1, 2 and -1.
  return result == QDialog::Accepted ? 1 : 2;
}
