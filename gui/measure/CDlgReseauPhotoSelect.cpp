/*
 * Lets the operator choose a photo, its réseau description and two crosses, while the values
 * themselves live in the measurement behind m_pRm. A handler passes one change on to the
 * measurement and then calls Refresh, which reads the fields back from it, so the dialog shows
 * what the measurement made of the input. "&Messen" first takes over fields that are still
 * pending. Both ways out run through End, which hides the window before it hands control to the
 * measurement. After Detach m_pRm is null and the handlers return without doing anything.
 */
#include "gui/measure/CDlgReseauPhotoSelect.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/VxReseaumessungGUI.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// A number whose arrows do something else than counting.
class StepSpin : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // Gets +n or -n from the arrows, the wheel and the keys; while it is empty, stepping has no
  // effect.
  std::function<void(int)> onStep;
  // Does not call the base class, so the shown value stays as it is until Refresh writes the
  // number of the photo that was reached.
  void stepBy(int steps) override {
    if (onStep) onStep(steps);
  }

 protected:
  // QSpinBox would grey out an arrow at the end of its range; here both stay usable, since the
  // neighbouring photo does not depend on the number shown.
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// String holds text in the local 8-bit encoding; StoreComment converts the other way with
// toLocal8Bit, and the two must match or umlauts change on the way.
QString Local(const String& text) { return QString::fromLocal8Bit(text.chars()); }

}  // namespace

CDlgReseauPhotoSelect::CDlgReseauPhotoSelect(VxReseaumessungGUI* measurement, QWidget* parent)
    : QDialog(parent), m_pRm(measurement) {
  setWindowTitle(QStringLiteral("Réseaumessung - Photo auswählen"));
  setObjectName(QStringLiteral("660"));
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  outer->addLayout(left);
  auto* form = new QFormLayout;
  left->addLayout(form);

  auto* number = new StepSpin(this);
  number->setObjectName(QStringLiteral("1677"));
  number->setRange(1, 32767);
  // Typing 123 must not count as entering 1, then 12, then 123.
  number->setKeyboardTracking(false);
  number->onStep = [this](int steps) { OnNumberStep(steps); };
  m_pNumber = number;
  m_pExtern = new QPushButton(QStringLiteral("Extern"), this);
  m_pExtern->setObjectName(QStringLiteral("1579"));
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(m_pNumber, 1);
  numberRow->addWidget(m_pExtern);
  form->addRow(QStringLiteral("Photo Nr.:"), numberRow);

  m_pFile = new QLineEdit(this);
  m_pFile->setObjectName(QStringLiteral("1675"));
  m_pFile->setReadOnly(true);
  m_pFile->setMinimumWidth(260);
  form->addRow(QStringLiteral("Datei:"), m_pFile);
  m_pComment = new QLineEdit(this);
  m_pComment->setObjectName(QStringLiteral("1673"));
  form->addRow(QStringLiteral("Kommentar:"), m_pComment);

  m_pReseau = new QLineEdit(this);
  m_pReseau->setObjectName(QStringLiteral("1690"));
  m_pReseau->setReadOnly(true);
  m_pReseauPrev = new QToolButton(this);
  m_pReseauPrev->setObjectName(QStringLiteral("1829down"));
  m_pReseauPrev->setArrowType(Qt::DownArrow);
  m_pReseauNext = new QToolButton(this);
  m_pReseauNext->setObjectName(QStringLiteral("1829up"));
  m_pReseauNext->setArrowType(Qt::UpArrow);
  auto* reseauRow = new QHBoxLayout;
  reseauRow->addWidget(m_pReseau, 1);
  reseauRow->addWidget(m_pReseauPrev);
  reseauRow->addWidget(m_pReseauNext);
  form->addRow(QStringLiteral("Réseau:"), reseauRow);
  m_pOtherFile = new QPushButton(QStringLiteral("Andere &Réseaudatei..."), this);
  m_pOtherFile->setObjectName(QStringLiteral("1587"));
  form->addRow(QString(), m_pOtherFile);

  auto* crossRow = new QHBoxLayout;
  m_pCross1 = new QLineEdit(this);
  m_pCross1->setObjectName(QStringLiteral("1687"));
  m_pCross2 = new QLineEdit(this);
  m_pCross2->setObjectName(QStringLiteral("1688"));
  // With a validator set, editingFinished is not emitted for an empty field, so clearing a cross
  // number changes nothing until another number is entered or OnMeasure reads the fields.
  for (QLineEdit* cross : {m_pCross1, m_pCross2}) cross->setValidator(new QIntValidator(0, 999999, cross));
  crossRow->addWidget(new QLabel(QStringLiteral("Kreuz #1:"), this));
  crossRow->addWidget(m_pCross1);
  crossRow->addWidget(new QLabel(QStringLiteral("Kreuz #2:"), this));
  crossRow->addWidget(m_pCross2);
  form->addRow(QStringLiteral("Vormessung:"), crossRow);
  left->addStretch(1);

  auto* buttons = new QHBoxLayout;
  m_pMeasure = new QPushButton(QStringLiteral("&Messen"), this);
  m_pMeasure->setObjectName(QStringLiteral("1"));
  // Enter in a field presses this button, so OnMeasure can run straight after typing.
  m_pMeasure->setDefault(true);
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  buttons->addStretch(1);
  buttons->addWidget(m_pMeasure);
  buttons->addWidget(m_pCancel);
  left->addLayout(buttons);

  m_pView = new CGLPhotoCtrl(this, 2098);
  m_pView->setObjectName(QStringLiteral("2098"));
  m_pView->setMinimumSize(300, 220);
  m_pView->SetModeSelectReseauCross();
  m_pView->SetNumberCross(1);
  m_pView->OpenGlCtrlInit();
  outer->addWidget(m_pView, 1);

  connect(m_pNumber, &QSpinBox::editingFinished, this, &CDlgReseauPhotoSelect::OnNumberTyped);
  connect(m_pReseauNext, &QToolButton::clicked, this, [this] {
    if (!m_pRm) return;
    m_pRm->GuiNextReseaufile();
    Refresh();
  });
  connect(m_pReseauPrev, &QToolButton::clicked, this, [this] {
    if (!m_pRm) return;
    m_pRm->GuiPrevReseaufile();
    Refresh();
  });
  connect(m_pCross1, &QLineEdit::editingFinished, this, &CDlgReseauPhotoSelect::OnCrossesTyped);
  connect(m_pCross2, &QLineEdit::editingFinished, this, &CDlgReseauPhotoSelect::OnCrossesTyped);
  connect(m_pView, &COpenGlCtrl::clicked, this, [this](int) { OnViewClicked(); });
  connect(m_pExtern, &QPushButton::clicked, this, &CDlgReseauPhotoSelect::OnExtern);
  connect(m_pOtherFile, &QPushButton::clicked, this, &CDlgReseauPhotoSelect::OnOtherReseaufile);
  connect(m_pMeasure, &QPushButton::clicked, this, &CDlgReseauPhotoSelect::OnMeasure);
  connect(m_pCancel, &QPushButton::clicked, this, &CDlgReseauPhotoSelect::OnCancel);

  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgReseauPhotoSelect");
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  // Comes last because Refresh writes into nearly all the widgets created above.
  Refresh();
}

// Defined here, where CWinPosSize is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CDlgReseauPhotoSelect::~CDlgReseauPhotoSelect() = default;

void CDlgReseauPhotoSelect::Open() {
  // Qt applies the modality when a window is shown, so it has to be set before show(). There is no
  // exec() and no result code: the outcome reaches the measurement through End.
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
}

void CDlgReseauPhotoSelect::Detach() {
  // Cleared first, so that a signal set off by the steps below finds no measurement to work on.
  // The view then drops its pointers to the photo and the réseau list, which the dialog does not
  // own.
  m_pRm = nullptr;
  m_pView->SetPhoto(nullptr);
  m_pView->SetReseauList(nullptr);
  // After End the window is already hidden and its place stored, so the place is saved here only
  // if the dialog is still open.
  if (isVisible()) m_pPlace->WpsSaveInfo();
  hide();
}

void CDlgReseauPhotoSelect::Refresh() {
  if (!m_pRm) return;
  // While this is set, OnNumberTyped and OnCrossesTyped return at once, so half-filled fields
  // cannot be written back into the measurement.
  m_bRefreshing = true;
  VxPhoto& photo = m_pRm->GetTemplatePhoto();
  m_pNumber->setValue(static_cast<int>(photo.GetId()));
  m_pFile->setText(Local(photo.GetName()));
  m_pComment->setText(Local(photo.GetComment()));
  const VxReseauFile* file = m_pRm->GetReseaufile();
  m_pReseau->setText(file ? Local(file->GetName()) : QString());
  m_pCross1->setText(QString::number(m_pRm->GetCross1()));
  m_pCross2->setText(QString::number(m_pRm->GetCross2()));
  // "Extern" only for a number that no photo of the project has.
  m_pExtern->setEnabled(m_pRm->FindPhoto(static_cast<int>(photo.GetId())) == nullptr);
  VxProject* project = m_pRm->GetPhotoProject();
  m_pView->SetReseauList(project ? project->GetReseaufileList() : nullptr);
  m_pView->SetPhoto(&photo);
  m_pView->GlRedraw();
  m_bRefreshing = false;
}

// The comment field has no signal connected; its text reaches the template photo only through
// OnExtern and OnMeasure, which call this before they hand the photo to the project.
void CDlgReseauPhotoSelect::StoreComment() {
  if (m_pRm) m_pRm->GetTemplatePhoto().SetComment(String(m_pComment->text().toLocal8Bit().constData()));
}

// Only the sign of steps counts: Page Up, which sends 10, moves one photo on just like a single
// arrow click.
void CDlgReseauPhotoSelect::OnNumberStep(int steps) {
  if (!m_pRm || steps == 0) return;
  if (steps > 0)
    m_pRm->GuiNextPhoto();
  else
    m_pRm->GuiPrevPhoto();
  Refresh();
}

void CDlgReseauPhotoSelect::OnNumberTyped() {
  if (!m_pRm || m_bRefreshing) return;
  const int id = m_pNumber->value();
  // editingFinished also comes when the field merely loses focus; an unchanged number must not
  // select the photo again.
  if (static_cast<unsigned int>(id) == m_pRm->GetTemplatePhoto().GetId()) return;
  m_pRm->GuiSelectPhoto(id);
  Refresh();
}

void CDlgReseauPhotoSelect::OnCrossesTyped() {
  if (!m_pRm || m_bRefreshing) return;
  // toUInt gives 0 for an empty text, which can occur when OnMeasure calls this directly.
  unsigned int c1 = m_pCross1->text().toUInt();
  unsigned int c2 = m_pCross2->text().toUInt();
  if (c1 == m_pRm->GetCross1() && c2 == m_pRm->GetCross2()) return;
  m_pRm->GuiSelectReseaucrosses(c1, c2);
  Refresh();
}

void CDlgReseauPhotoSelect::OnViewClicked() {
  if (!m_pRm) return;
  // The display marks its picks in the réseau file; the measurement takes
  // them as its crosses.
  m_pRm->GetSelectedReseauCrosses();
  Refresh();
}

void CDlgReseauPhotoSelect::OnExtern() {
  if (!m_pRm) return;
  // The number goes first, because it may switch the template photo that the comment is then
  // stored in.
  OnNumberTyped();
  StoreComment();
  if (m_pRm->GuiEditPhotoAsExternToProject()) m_pRm->FindFirstPhotoWithNoReseau();
  Refresh();
}

void CDlgReseauPhotoSelect::OnOtherReseaufile() {
  if (!m_pRm) return;
  m_pRm->LoadReseaufile(nullptr, 1);
  Refresh();
}

void CDlgReseauPhotoSelect::OnMeasure() {
  if (!m_pRm) return;
  // Called directly because the typed values may not have been taken over yet. If they have, both
  // calls find nothing changed and return. A missing réseau file or a refused photo leaves the
  // dialog open for correction.
  OnNumberTyped();
  OnCrossesTyped();
  if (!m_pRm->IsValidReseaufile()) {
    m_pRm->DlgNoReseaufileSelected();
    return;  // the dialog stays
  }
  StoreComment();
  // Number, comment and réseau go into the project's photo.
  if (!m_pRm->GuiEditPhotoToProject()) return;
  End(true);
}

void CDlgReseauPhotoSelect::OnCancel() { End(false); }

// QDialog sends Esc here; going through OnCancel makes sure the measurement is told and not just
// the window hidden.
void CDlgReseauPhotoSelect::reject() { OnCancel(); }

void CDlgReseauPhotoSelect::closeEvent(QCloseEvent* event) {
  // The event is refused so that Qt does not close the window itself; End hides it instead.
  event->ignore();
  OnCancel();
}

// Place and visibility are settled before the measurement takes over. The pointer is copied to a
// local, so the calls below do not depend on the member. Once detached there is nothing left to
// do, as Detach has already hidden the window.
void CDlgReseauPhotoSelect::End(bool measure) {
  VxReseaumessungGUI* rm = m_pRm;
  if (!rm) return;
  m_pPlace->WpsSaveInfo();
  hide();
  if (measure)
    rm->NextStep();  // may close this dialog: nothing of it is used after
  else
    rm->ReleaseLater();
}
