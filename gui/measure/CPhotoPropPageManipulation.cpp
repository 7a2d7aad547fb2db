/*
 * Builds a page that switches photo overlays, takes over another photo's orientation and rescales
 * the sensor by two factors. OnInitDialog fills the combo box from copied photos, and Refresh then
 * brings the controls in line with the current photo, as it does again on each photo change. User
 * actions run through the slots connected in the constructor. Typing a factor only renews the
 * result text, while the button beside the factors changes the photo itself.
 */
#include "gui/measure/CPhotoPropPageManipulation.h"

#include "compute/rectify/VxMeasure.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/measure/VxManipulationRules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Control ids of the overlay check boxes; they serve as object names and as the cases OnOverlay
// switches on, so both uses must stay in step.
constexpr int kAxes = 2226, kPrincipal = 2227, kZero = 2228, kNumber = 2233;

QString FactorText(double factor) { return QString::asprintf("%.6f", factor); }

// Null while there is no VxMeasure instance; OnOverlay passes that on as it is.
VxProject* CurrentProject() {
  VxMeasure* measure = VxMeasure::GetInstance();
  return measure != nullptr ? measure->GetProject() : nullptr;
}

}  // namespace

CPhotoPropPageManipulation::CPhotoPropPageManipulation(QWidget* parent)
    : CPhotoPropPage(1348, QStringLiteral("Manipulation"), parent),
      m_pCombo(new CPhotoComboBox(nullptr, this)),
      m_pFactorX(new QLineEdit(this)),
      m_pFactorY(new QLineEdit(this)),
      m_pResult(new QPlainTextEdit(this)),
      m_pTake(new QPushButton(QStringLiteral("Übernehmen!"), this)) {
  auto* overlays = new QGroupBox(QStringLiteral("Einblendungen"), this);
  auto* overlayLayout = new QVBoxLayout(overlays);
  auto addCheck = [&](int id, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), overlays);
    check->setObjectName(QString::number(id));
    overlayLayout->addWidget(check);
    // clicked comes only from the user, not from setChecked, so Refresh can set the boxes without
    // switching overlays on or off.
    connect(check, &QCheckBox::clicked, this, [this, id](bool on) { OnOverlay(id, on); });
    return check;
  };
  m_pAxes = addCheck(kAxes, "Bildkoordinatensystem");
  m_pPrincipal = addCheck(kPrincipal, "Bildhauptpunkt");
  m_pZero = addCheck(kZero, "Verzeichnung R0");
  m_pNumber = addCheck(kNumber, "Bildnummer");

  m_pCombo->setObjectName(QStringLiteral("2230"));
  m_pTake->setObjectName(QStringLiteral("2234"));
  m_pFactorX->setObjectName(QStringLiteral("2258"));
  m_pFactorY->setObjectName(QStringLiteral("2259"));
  m_pResult->setObjectName(QStringLiteral("2211"));
  m_pResult->setReadOnly(true);
  auto* rescale = new QPushButton(QStringLiteral("Übernehmen!"), this);
  rescale->setObjectName(QStringLiteral("2235"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Orientierung von diesem Bild übernehmen:"), this), 0, 0, 1, 4);
  grid->addWidget(m_pCombo, 1, 0, 1, 3);
  grid->addWidget(m_pTake, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("CCD nachträglich skalieren"), this), 2, 0, 1, 4);
  grid->addWidget(m_pFactorX, 3, 0);
  grid->addWidget(new QLabel(QStringLiteral(":"), this), 3, 1);
  grid->addWidget(m_pFactorY, 3, 2);
  grid->addWidget(rescale, 3, 3);
  grid->addWidget(new QLabel(QStringLiteral("Resultat:"), this), 4, 0, 1, 4);
  grid->addWidget(m_pResult, 5, 0, 1, 4);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(overlays);
  layout->addLayout(grid, 1);

  // currentIndexChanged also fires when code changes the selection, so SelectPhoto in Refresh may
  // already run OnComboChanged. textEdited, in contrast, stays silent on setText, so resetting the
  // factors does not start a preview.
  connect(m_pCombo, &QComboBox::currentIndexChanged, this, &CPhotoPropPageManipulation::OnComboChanged);
  connect(m_pTake, &QPushButton::clicked, this, &CPhotoPropPageManipulation::OnTakeOrientation);
  connect(m_pFactorX, &QLineEdit::textEdited, this, &CPhotoPropPageManipulation::OnFactorChanged);
  connect(m_pFactorY, &QLineEdit::textEdited, this, &CPhotoPropPageManipulation::OnFactorChanged);
  connect(rescale, &QPushButton::clicked, this, &CPhotoPropPageManipulation::OnRescale);
}

// m_Photos is a member and dies right after this body, but the combo box is a child widget that
// lives until the QWidget base destructor; without the detach it would still point to a destroyed
// list.
CPhotoPropPageManipulation::~CPhotoPropPageManipulation() {
  // The combo box observes the page's list: it lets go first.
  m_pCombo->SetPhotoList(nullptr);
}

QString CPhotoPropPageManipulation::ResultText() const { return m_pResult->toPlainText(); }

void CPhotoPropPageManipulation::OnInitDialog() {
  if (GetPhoto() != nullptr) VxCopyOrientedPhotos(*GetPhoto(), m_Photos);
  // The combo box's own filter keeps the photos with a réseau transformation.
  m_pCombo->SetPhotoList(&m_Photos);
  m_pTake->setEnabled(false);
  Refresh();
}

void CPhotoPropPageManipulation::OnPhotoChanged() { Refresh(); }

// Without a photo, or without draw items for it, the three boxes set here are cleared. Both
// factors return to 1, shown as "1.000000", and the result shows the sensor as it stands.
void CPhotoPropPageManipulation::Refresh() {
  VxPhoto* photo = GetPhoto();
  VxAttributeDrawItem* items = photo != nullptr ? VxAttributeDrawItem::Find(photo) : nullptr;
  m_pAxes->setChecked(items != nullptr && items->ImageAxes().Count() > 0);
  m_pPrincipal->setChecked(items != nullptr && items->PrincipalPoint().Count() > 0);
  m_pZero->setChecked(items != nullptr && items->DistortionZero().Count() > 0);
  m_pCombo->SelectPhoto(photo);
  m_FactorX = m_FactorY = 1.0;
  m_pFactorX->setText(FactorText(m_FactorX));
  m_pFactorY->setText(FactorText(m_FactorY));
  m_pResult->setPlainText(photo != nullptr ? QString::fromStdString(VxSensorText(*photo)) : QString());
  // Called directly because the combo box sends no signal when its index stays the same, although
  // the page's photo may have changed.
  OnComboChanged();
}

void CPhotoPropPageManipulation::OnOverlay(int control, bool on) {
  if (GetPhoto() == nullptr) return;
  // One click can reach several photos: VxOverlayTargets decides which ones, from this photo and
  // the project.
  for (VxPhoto* target : VxOverlayTargets(*GetPhoto(), CurrentProject())) {
    switch (control) {
      case kAxes: ShowPhotoImageAxes(target, on); break;
      case kPrincipal: ShowPhotoPrincipalPoint(target, on); break;
      case kZero: ShowPhotoDistortionZero(target, on); break;
      case kNumber: ShowPhotoIdLabel(target, on); break;
      default: break;
    }
  }
}

void CPhotoPropPageManipulation::OnComboChanged() {
  const VxPhoto* selected = m_pCombo->GetSelPhoto();
  // Ids are compared, not pointers, because the combo box lists copies: the page's own photo has
  // another address there.
  m_pTake->setEnabled(selected != nullptr && GetPhoto() != nullptr && selected->GetId() != GetPhoto()->GetId());
}

void CPhotoPropPageManipulation::OnTakeOrientation() {
  const VxPhoto* selected = m_pCombo->GetSelPhoto();
  if (selected != nullptr && GetPhoto() != nullptr) VxTakeOrientation(*GetPhoto(), *selected);
}

void CPhotoPropPageManipulation::ReadFactors() {
  // A text that is no number reads as 0, which counts as the least factor.
  m_FactorX = m_pFactorX->text().toDouble();
  m_FactorY = m_pFactorY->text().toDouble();
}

void CPhotoPropPageManipulation::OnFactorChanged() {
  if (GetPhoto() == nullptr) return;
  ReadFactors();
  m_pResult->setPlainText(QString::fromStdString(VxRescaledSensorText(*GetPhoto(), m_FactorX, m_FactorY)));
}

void CPhotoPropPageManipulation::OnRescale() {
  VxPhoto* photo = GetPhoto();
  if (photo == nullptr) return;
  // Read again here, since the members still hold 1 from Refresh if nothing was typed.
  ReadFactors();
  // The factors as previewed: a factor of 0 would collapse the sensor.
  photo->RescaleTo(VxRescaleFactor(m_FactorX), VxRescaleFactor(m_FactorY));
  m_pResult->setPlainText(QString::fromStdString(VxSensorText(*photo)));
}
