/*
 * Lets the user choose photos and planes and set scale, maximum angle, plane order, background and
 * smoothing of a digital rectification, with a preview. Input goes at once into the
 * VxDigitalVxspGUI object and not only on OK; SetVxspInfo then reads the resulting state back into
 * members, and ValuesToControls and DisplayEditSize write these to the controls. Changes of the
 * photo or plane selection arrive through two observers that rebuild the mosaic first. The object
 * has to be set before OnInitDialog, and OnInitDialog has to run before exec.
 */
#include "gui/rectify/digital/CDlgVxspDigital.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "gui/ortho/dialogs/CDlgSelectOrthoPhoto.h"
#include "gui/rectify/CVxspListCtrl.h"
#include "gui/rectify/digital/CDlgVxspDigitalDPICalc.h"
#include "gui/rectify/digital/CDlgVxspDigitalMosaik.h"
#include "gui/rectify/digital/CVxspPreviewCtrl.h"
#include "gui/rectify/digital/VxVxspDigitalRules.h"
#include "imaging/VexaGmImage.h"
#include "mfcutil/colour/CColorButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Test for the photo list's filter: 1 for a photo with at least one rectification plane. A null
// object or one of another class fails the cast and gives 0.
unsigned int HasVxspPlane(const VxObject* object) {
  const auto* photo = dynamic_cast<const VxPhoto*>(object);
  return photo != nullptr && photo->FirstVxspTrafo() != nullptr ? 1 : 0;
}

// Platforms that give no OpenGL context to a dialog.
bool HasOpenGl() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The zero entry at the end of both lists is required, since SetFormat is given no count.
const eVxPhotoDispFormat kPhotoColumns[] = {VxPhotoDispId, VxPhotoDispSelected, VxPhotoDispPath, eVxPhotoDispFormat(0)};
const eVxVxspDispFormat kPlaneColumns[] = {VxVxspDispId, VxVxspDispActive, VxVxspDispComment, VxVxspDispEnd};

// The statics of the information block, in the order of the texts.
constexpr int kTextIds[8] = {1872, 1875, 1866, 1862, 1861, 1867, 1879, 1849};

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Only builds and connects the controls. The rectification object is not known yet, so everything
// that depends on it waits for OnInitDialog.
CDlgVxspDigital::CDlgVxspDigital(QWidget* parent)
    : QDialog(parent),
      m_WinPos(this, "CDlgVxspDigital"),
      m_PhotoObserver([this] { LnkHdlPhotoObserver(nullptr); }),
      m_VxspObserver([this] { LnkHdlVxspObserver(nullptr); }),
      m_pPhotos(new CPhotoListCtrl(nullptr, this)),
      m_pPlanes(new CVxspListCtrl(this)),
      m_pThumbnail(new CThumbnailCtrl(this)),
      m_pPreview(new CVxspPreviewCtrl(this)),
      m_pSize(new QLineEdit(this)),
      m_pSizeSpin(new CVxStepSpin(this)),
      m_pAngle(new QLineEdit(this)),
      m_pAngleSpin(new CVxStepSpin(this)),
      m_pAntialias(new QCheckBox(QStringLiteral("&Pixeleffekt reduzieren"), this)) {
  setObjectName(QStringLiteral("CDlgVxspDigital"));
  setWindowTitle(QStringLiteral("Vxsp Digitale Entzerrung"));
  m_pPhotos->setObjectName(QStringLiteral("1734"));
  m_pPlanes->setObjectName(QStringLiteral("1722"));
  m_pThumbnail->setObjectName(QStringLiteral("1767"));
  m_pPreview->setObjectName(QStringLiteral("1702"));
  m_pSize->setObjectName(QStringLiteral("1698"));
  m_pSizeSpin->setObjectName(QStringLiteral("1832"));
  m_pAngle->setObjectName(QStringLiteral("2202"));
  m_pAngleSpin->setObjectName(QStringLiteral("1803"));
  m_pAntialias->setObjectName(QStringLiteral("1620"));
  m_pThumbnail->setMinimumSize(120, 90);
  m_pPreview->setFixedSize(360, 270);
  // The index ties three arrays together: the label here, its id in kTextIds and its text in
  // m_texts.
  for (int i = 0; i < 8; ++i) {
    m_pTexts[i] = new QLabel(this);
    m_pTexts[i]->setObjectName(QString::number(kTextIds[i]));
    m_pTexts[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }

  // Holds either the OpenGL view or a label in its place, so the layout below is the same for
  // both. Without OpenGL there is no photo view, which is why the other methods test m_pView
  // before using it.
  QWidget* view = nullptr;
  if (HasOpenGl()) {
    m_pView = new CGLPhotoCtrl(this, 1765);
    view = m_pView;
  } else {
    view = new QLabel(QStringLiteral("Keine OpenGL-Darstellung verfügbar."), this);
  }
  view->setObjectName(QStringLiteral("1765"));
  view->setMinimumSize(240, 180);

  const auto button = [this](const QString& text, const char* id, void (CDlgVxspDigital::*handler)()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(id));
    // Push buttons in a dialog are auto-default, so Enter in an edit could otherwise press one of
    // these.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };

  // Photos and planes.
  auto* choose = new QGroupBox(QStringLiteral("Bilder und Ebenen auswählen"), this);
  auto* chooseLayout = new QGridLayout(choose);
  chooseLayout->addWidget(m_pPhotos, 0, 0);
  chooseLayout->addWidget(m_pThumbnail, 0, 1);
  chooseLayout->addWidget(m_pPlanes, 1, 0);
  chooseLayout->addWidget(view, 1, 1);
  chooseLayout->addWidget(button(QStringLiteral("Im Projekt gespeicherte Entzerrungskonfigurationen..."), "1593",
                                 &CDlgVxspDigital::OnButtonOldOrthophoto),
                          2, 0, 1, 2);
  chooseLayout->setColumnStretch(1, 1);

  // Preview.
  auto* preview = new QGroupBox(QStringLiteral("Voransicht"), this);
  auto* previewLayout = new QGridLayout(preview);
  auto* colour = new CColorButton(preview);
  colour->setObjectName(QStringLiteral("1560"));
  colour->setFixedHeight(12);
  colour->setToolTip(QStringLiteral("Hintergrundfarbe"));
  connect(colour, &QAbstractButton::clicked, this, &CDlgVxspDigital::OnButtonColor);
  auto* up = button(QString(), "1614", &CDlgVxspDigital::OnButtonUp);
  up->setIcon(VxVxspArrowIcon(0, false));
  auto* down = button(QString(), "1573", &CDlgVxspDigital::OnButtonDown);
  down->setIcon(VxVxspArrowIcon(180, false));
  previewLayout->addWidget(m_pPreview, 0, 0, 4, 1);
  previewLayout->addWidget(button(QStringLiteral("&Voransicht"), "1602", &CDlgVxspDigital::ShowVxspPreview), 0, 1);
  previewLayout->addWidget(up, 1, 1);
  previewLayout->addWidget(down, 2, 1);
  previewLayout->addWidget(button(QStringLiteral("..."), "1572", &CDlgVxspDigital::OnButtonMosaik), 3, 1);
  previewLayout->addWidget(colour, 4, 0, 1, 2);

  // Information.
  auto* info = new QGroupBox(QStringLiteral("Information und Steuerung"), this);
  auto* infoLayout = new QGridLayout(info);
  int row = 0;
  // Adds a labelled row and moves row on. Items that span both columns are added directly and have
  // to advance row themselves.
  const auto line = [&](const char* label, QWidget* value) {
    infoLayout->addWidget(new QLabel(QString::fromUtf8(label), info), row, 0);
    infoLayout->addWidget(value, row, 1);
    ++row;
  };
  // Puts the edit and its spin side by side without a gap. They are not linked by this; the
  // dialog's handlers carry a step over to the edit.
  const auto edit = [&](QLineEdit* field, CVxStepSpin* spin) {
    auto* box = new QWidget(info);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(field, 1);
    h->addWidget(spin);
    return box;
  };
  // The indices follow the order of the texts in SetVxspInfo and not the order on screen: 3 is the
  // object size, 4 the pixel size.
  line("Objektgrösse", m_pTexts[3]);
  line("Pixelgrösse", m_pTexts[4]);
  line("Grösse [%]", edit(m_pSize, m_pSizeSpin));
  line("1 Pixel", m_pTexts[5]);
  infoLayout->addWidget(button(QStringLiteral("DPI - Maßstab Rechner..."), "2055", &CDlgVxspDigital::OnButtonDpi),
                        row++, 0, 1, 2);
  line("Max. Winkel der Ebenen", edit(m_pAngle, m_pAngleSpin));
  infoLayout->addWidget(m_pAntialias, row++, 0, 1, 2);
  line("Pixel / s", m_pTexts[2]);
  line("Vermutliche Rechenzeit", m_pTexts[7]);
  line("Grösse des Orthophotos [MB]", m_pTexts[6]);
  line("Selektierte Bilder:", m_pTexts[1]);
  line("Selektierte Ebenen", m_pTexts[0]);
  // The empty row after the last one takes the spare height and keeps the others together at the
  // top.
  infoLayout->setRowStretch(row, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgVxspDigital::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgVxspDigital::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(choose, 0, 0, 2, 1);
  layout->addWidget(preview, 0, 1);
  layout->addWidget(info, 1, 1);
  layout->addWidget(buttons, 2, 0, 1, 2);
  layout->setColumnStretch(0, 1);

  // textChanged is also sent when the program sets the text, so these edits are written through
  // WriteEdit. The check box uses clicked, which setChecked does not send.
  connect(m_pSize, &QLineEdit::textChanged, this, &CDlgVxspDigital::OnChangeEditSize);
  connect(m_pSizeSpin, &CVxStepSpin::deltaPos, this, &CDlgVxspDigital::OnDeltaposSpinSize);
  connect(m_pAngle, &QLineEdit::textChanged, this, &CDlgVxspDigital::OnChangeEditAngle);
  connect(m_pAngleSpin, &CVxStepSpin::deltaPos, this, &CDlgVxspDigital::OnDeltaposSpinAngle);
  connect(m_pAntialias, &QCheckBox::clicked, this, &CDlgVxspDigital::OnCheckAntialias);
}

CDlgVxspDigital::~CDlgVxspDigital() = default;

// Finds a label by its id and gives null for an id that is not in kTextIds.
QLabel* CDlgVxspDigital::Text(int id) const {
  for (int i = 0; i < 8; ++i)
    if (kTextIds[i] == id) return m_pTexts[i];
  return nullptr;
}

// Fills the dialog once, before it is shown. Without a rectification object or a measurement it
// still runs, but the lists get no project data.
void CDlgVxspDigital::OnInitDialog() {
  SetVxspInfo();
  m_WinPos.WpsRestoreInfo();
  m_WinPos.WpsSetPosSize();
  // The project is asked for only if there is a measurement; SetVxspInfo keeps to the same order
  // for the unit.
  VxProject* project =
      m_pDigital != nullptr && m_pDigital->GetMeasure() != nullptr ? m_pDigital->GetProject() : nullptr;
  m_pPhotos->SetFormat(kPhotoColumns);
  m_pPlanes->SetFormat(kPlaneColumns);
  if (project != nullptr) {
    m_pPhotos->SetPhotoList(project->GetPhotoList());
    m_pPhotos->SetCameraList(project->GetCameraList());
  }
  // Restricts the list to photos that have a plane to rectify, and has to be set before the list
  // is first filled.
  m_pPhotos->SetFilter(new VxTestFilter(&HasVxspPlane));
  m_pPhotos->DoInitialUpdate();
  m_pPhotos->OptimizeColumn(-1);
  m_pPlanes->DoInitialUpdate();
  m_pPlanes->OptimizeColumn(-1);
  if (m_pView != nullptr) {
    if (project != nullptr) m_pView->SetReseauList(project->GetReseaufileList());
    m_pView->SetModeMeasurement();
    m_pView->SetShowVxspPlanes(1);
  }
  if (project != nullptr) m_PhotoObserver.ChangeNotifyParent(project->GetPhotoList());
  m_pPreview->FitToWindow();
  m_pPreview->SetDigitalVxsp(m_pDigital);
  if (m_pPhotos->GetItemCount() > 0) {
    m_pPhotos->SelectLine(0, true);
    // The list tells the photo list of a selection it did not have; the
    // first photo and the arrangement are shown in any case.
    LnkHdlPhotoObserver(nullptr);
  } else {
    // With no photo to select, the texts and the schematic are still brought up to date.
    ShowVxspDataAndSchematicPreview();
  }
  ValuesToControls();
  DisplayEditSize();
  // Any setting other than 0 shows as checked.
  if (m_pDigital != nullptr) m_pAntialias->setChecked(m_pDigital->Antialaising() != 0);
}

// Makes the photo the source of the plane list, the view and the thumbnail. Null changes nothing,
// so the photo shown before stays.
void CDlgVxspDigital::SetActPhoto(VxPhoto* photo) {
  if (photo == nullptr) return;
  m_pPlanes->SetVxspList(photo->GetVxspList());
  m_pPlanes->RebuildList(0);
  // The observer moves along to the new photo's planes; otherwise changes in the list now shown
  // would not reach LnkHdlVxspObserver.
  m_VxspObserver.ChangeNotifyParent(photo->GetVxspList());
  if (m_pView != nullptr) {
    m_pView->SetPhoto(photo);
    m_pView->LoadReseaufile();
    m_pView->update();
  }
  m_pThumbnail->ChangePhoto(photo);
  m_pThumbnail->update();
}

// Reads in one direction only, from the rectification object into the members; no control is
// touched. Call it after each change of the object and before ValuesToControls. Whatever was in
// m_maxAngle and m_sizePercent is replaced, so input must have been passed on by then.
void CDlgVxspDigital::SetVxspInfo() {
  if (m_pDigital == nullptr) return;
  VxDigitalVxspGUI& d = *m_pDigital;
  m_maxAngle = d.GetMaxAngleDeg();
  m_sizePercent = d.BitmapScale();
  VxVxspDigitalFigures f;
  f.percent = d.BitmapScale();
  f.defaultX = d.GetDefaultBitmapX();
  f.defaultY = d.GetDefaultBitmapY();
  f.bitsPerPixel = d.GetBitPerPixel();
  f.selPhotos = d.GetSelPhotos();
  f.selPlanes = d.GetSelPlanes();
  f.pixelPerSec = d.GetCalcPixelPerSec();
  f.width = d.GetMosaik().Width();
  f.height = d.GetMosaik().Height();
  f.unit = d.GetMeasure() != nullptr && d.GetProject() != nullptr ? d.GetProject()->GetUnit() : VxUnitNone;
  const VxVxspDigitalTexts t = VxMakeVxspDigitalTexts(f);
  // The order has to match kTextIds, because the labels are addressed by the same index.
  const std::string texts[8] = {t.planes, t.photos, t.speed, t.object, t.pixels, t.onePixel, t.megabytes, t.estimate};
  for (int i = 0; i < 8; ++i) m_texts[i] = texts[i];
}

// Writes an edit without setting off its change handler, which returns while m_bBusy is set. An
// equal text is not written again, as setText would move the caret to the end.
void CDlgVxspDigital::WriteEdit(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return;
  const bool busy = m_bBusy;
  m_bBusy = true;
  edit->setText(text);
  // Puts the former state back instead of false, so a call made while the flag is already set does
  // not clear it too early.
  m_bBusy = busy;
}

void CDlgVxspDigital::ValuesToControls() {
  // The angle edit is left alone while it holds the value (typing "1." is
  // not turned into "1").
  bool ok = false;
  const double typed = m_pAngle->text().trimmed().toDouble(&ok);
  if (!ok || typed != m_maxAngle) WriteEdit(m_pAngle, QString::number(m_maxAngle, 'g', 10));
  // Writes the bare number, such as "12.5"; DisplayEditSize has to follow to give it its final
  // form.
  WriteEdit(m_pSize, QString::number(m_sizePercent, 'g', 10));
  for (int i = 0; i < 8; ++i) m_pTexts[i]->setText(Q(m_texts[i]));
}

// Takes over the angle only; the size is read by GetEditSize. Text that is not a number leaves the
// last valid angle in place.
void CDlgVxspDigital::ControlsToValues() {
  bool ok = false;
  const double angle = m_pAngle->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (ok) m_maxAngle = angle;
}

// More than a getter: it also overwrites m_sizePercent with the number typed. Only the leading
// number is read, because the edit normally ends in a percent sign.
double CDlgVxspDigital::GetEditSize() {
  m_sizePercent = VxLeadingNumber(m_pSize->text().toStdString());
  return m_sizePercent;
}

// 12.5 appears as "12.5000%"; the doubled percent sign in the format prints one.
void CDlgVxspDigital::DisplayEditSize() { WriteEdit(m_pSize, QString::asprintf("%.4f%%", m_sizePercent)); }

// Stores the scale after bounding it by the default bitmap size. m_sizePercent still holds the
// unbounded number until SetVxspInfo reads the scale back.
void CDlgVxspDigital::SetBitmapScale(double percent) {
  if (m_pDigital == nullptr) return;
  m_pDigital->BitmapScale() =
      VxBoundBitmapScale(percent, m_pDigital->GetDefaultBitmapX(), m_pDigital->GetDefaultBitmapY());
}

void CDlgVxspDigital::ShowGenericPreview() { m_pPreview->ShowSchematic(); }

// The full refresh after a change from outside the edits; both observers and the dialog for stored
// configurations use it.
void CDlgVxspDigital::ShowVxspDataAndSchematicPreview() {
  SetVxspInfo();
  ValuesToControls();
  DisplayEditSize();
  ShowGenericPreview();
}

// Runs when the photo list reports a change, and once directly from OnInitDialog. The mosaic is
// rebuilt before the refresh because the texts take their width and height from it.
int CDlgVxspDigital::LnkHdlPhotoObserver(void*) {
  SetActPhoto(m_pPhotos->GetSelPhoto());
  if (m_pDigital != nullptr) m_pDigital->BuildPlaneMosaik();
  ShowVxspDataAndSchematicPreview();
  return 1;
}

// The photo is still the same here, so its plane list and views are not set again.
int CDlgVxspDigital::LnkHdlVxspObserver(void*) {
  if (m_pDigital != nullptr) m_pDigital->BuildPlaneMosaik();
  ShowVxspDataAndSchematicPreview();
  return 1;
}

void CDlgVxspDigital::OnChangeEditSize() {
  // Ends the call when the text comes from WriteEdit; otherwise writing the edit below would start
  // this handler again.
  if (m_bBusy || m_pDigital == nullptr) return;
  ControlsToValues();
  SetBitmapScale(GetEditSize());
  SetVxspInfo();
  // The edit keeps what the user typed and where the caret was; the texts
  // follow the new size.
  const int caret = m_pSize->hasSelectedText() ? m_pSize->selectionStart() : m_pSize->cursorPosition();
  const QString typed = m_pSize->text();
  const bool focus = m_pSize->hasFocus();
  ValuesToControls();
  DisplayEditSize();
  // The two calls before have put the formatted, bounded size into the edit. The typed text goes
  // back in, so the edit can differ from the stored scale while the user is typing.
  WriteEdit(m_pSize, typed);
  // setText has moved the caret to the end, where the next key would land.
  m_pSize->setCursorPosition(caret);
  if (focus) m_pSize->setFocus();
}

// Steps from the number now in the edit. Unlike typing, this leaves the bounded and formatted
// result standing there.
void CDlgVxspDigital::OnDeltaposSpinSize(int delta) {
  if (m_pDigital == nullptr) return;
  ControlsToValues();
  SetBitmapScale(VxStepVxspSize(GetEditSize(), delta));
  SetVxspInfo();
  ValuesToControls();
  DisplayEditSize();
}

void CDlgVxspDigital::OnChangeEditAngle() {
  if (m_bBusy || m_pDigital == nullptr) return;
  ControlsToValues();
  m_pDigital->SetMaxAngleDeg(m_maxAngle);
  // The mosaic depends on the angle, so it is rebuilt after the angle is set and before the
  // figures are read.
  m_pDigital->BuildPlaneMosaik();
  SetVxspInfo();
  ValuesToControls();
  DisplayEditSize();
  ShowGenericPreview();
}

void CDlgVxspDigital::OnDeltaposSpinAngle(int delta) {
  if (m_pDigital == nullptr) return;
  ControlsToValues();
  // If the edit holds no number, the step starts from the last valid angle.
  m_maxAngle = VxStepVxspAngle(m_maxAngle, delta);
  WriteEdit(m_pAngle, QString::number(m_maxAngle, 'g', 10));
  m_pDigital->SetMaxAngleDeg(m_maxAngle);
  m_pDigital->BuildPlaneMosaik();
  SetVxspInfo();
  ValuesToControls();
  DisplayEditSize();
  ShowGenericPreview();
}

void CDlgVxspDigital::OnCheckAntialias() {
  if (m_pDigital == nullptr) return;
  switch (m_pAntialias->checkState()) {
    case Qt::Unchecked: m_pDigital->Antialaising() = 0; break;
    case Qt::Checked: m_pDigital->Antialaising() = 1; break;
    case Qt::PartiallyChecked: m_pDigital->Antialaising() = 2; break;
  }
}

// Calculates the real image at preview size, where ShowGenericPreview draws only the schematic.
void CDlgVxspDigital::ShowVxspPreview() {
  if (m_pDigital == nullptr) return;
  ControlsToValues();
  GetEditSize();
  m_pPreview->ClearPreview();
  // Saving and restoring enclose the fitting and the calculation, so that what these do to the
  // mosaic does not outlast the preview. Any early exit added in between would have to restore it
  // too.
  m_pDigital->SaveMosaik();
  m_pPreview->FitToWindow();
  // The setting is remembered and put back as it was, since it may already have been off.
  const bool progress = m_pDigital->GetShowProgress();
  m_pDigital->SetShowProgress(false);
  // Without a preview image nothing is calculated, and the control repaints only if the
  // calculation succeeds.
  if (m_pPreview->GetImage() != nullptr && m_pDigital->CalcVxspBitmap(m_pPreview->GetImage(), true))
    m_pPreview->update();
  m_pDigital->SetShowProgress(progress);
  m_pDigital->RestoreMosaik();
  // Comes after the restore so that the texts describe the actual mosaic and not the one fitted to
  // the preview.
  SetVxspInfo();
  ValuesToControls();
  DisplayEditSize();
}

// Changes the order of the planes and redraws the schematic; the information texts are left as
// they are.
void CDlgVxspDigital::OnButtonUp() {
  if (m_pDigital == nullptr) return;
  m_pDigital->UpPlane(nullptr);
  ShowGenericPreview();
}

void CDlgVxspDigital::OnButtonDown() {
  if (m_pDigital == nullptr) return;
  m_pDigital->DownPlane(nullptr);
  ShowGenericPreview();
}

void CDlgVxspDigital::OnButtonColor() {
  if (m_pDigital == nullptr) return;
  const VxPixel& p = m_pDigital->GetBackGroundColor();
  const QColor chosen = QColorDialog::getColor(QColor(p.red, p.green, p.blue), this);
  // Cancelling the colour dialog returns an invalid colour, and the background stays unchanged.
  if (!chosen.isValid()) return;
  // VxPixel starts with blue while QColor starts with red: QColor(255, 128, 0) becomes {0, 128,
  // 255, 0}.
  m_pDigital->SetBackGroundColor(
      VxPixel{std::uint8_t(chosen.blue()), std::uint8_t(chosen.green()), std::uint8_t(chosen.red()), 0});
  ShowGenericPreview();
}

void CDlgVxspDigital::OnButtonMosaik() {
  CDlgVxspDigitalMosaik dialog(this);
  dialog.SetDigitalVxsp(m_pDigital, this);
  // As with the other dialogs opened here, exec does not fill the dialog, so OnInitDialog is
  // called first.
  dialog.OnInitDialog();
  dialog.exec();
}

void CDlgVxspDigital::OnButtonDpi() {
  CDlgVxspDigitalDPICalc dialog(this);
  dialog.OnInitDialog();
  dialog.exec();
}

void CDlgVxspDigital::OnButtonOldOrthophoto() {
  // The callback brings this dialog up to date from the other one. It may capture this because
  // exec returns before this dialog can go away.
  CDlgSelectOrthoPhoto dialog(
      m_pDigital, [this] { ShowVxspDataAndSchematicPreview(); }, this);
  dialog.OnInitDialog();
  dialog.exec();
}

void CDlgVxspDigital::accept() {
  m_WinPos.WpsSaveInfo();
  QDialog::accept();
}

// Escape and the window's close button end up here as well, so the window position is saved
// however the dialog is closed.
void CDlgVxspDigital::reject() {
  m_WinPos.WpsSaveInfo();
  QDialog::reject();
}

// Hands the launcher a function that opens the dialog, so callers need not know its class. It has
// to run before the launcher is used.
void VxRegisterDigitalVxspDialogs() {
  VxLaunch::DoDlgVxspDigital.Set([](VxDigitalVxspGUI* digital) {
    // Without a rectification object no dialog opens, and the caller gets the same false as after
    // a cancel.
    if (digital == nullptr) return false;
    CDlgVxspDigital dialog(QApplication::activeWindow());
    dialog.SetDigitalVxsp(digital);
    dialog.OnInitDialog();
    return dialog.exec() == QDialog::Accepted;
  });
}
