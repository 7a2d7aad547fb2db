// The additional observations of a global orientation and the warning when
// one is out of tolerance.

#include "compute/project/VxProject.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "gui/measure/camera/CAobListCtrl.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/global/CDlgGlobalDialogs.h"
#include "gui2/global/VxGlobalDialogLogic.h"
#include "mfcutil/helpers/VxDataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Sets the control's id as its object name and hands the same pointer back, so a widget can be
// created and named in one expression.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// Returns 10 for "observations are right", 11 for "observations are wrong" and 0 when the dialog
// is cancelled.
int RunWarningDialog(QWidget* parent) {
  CDlgWarningAobScale dialog(parent);
  return dialog.exec();
}

// Shared by all instances of the dialog; accept() asks its question through this pointer, so a
// replacement must return the same codes as RunWarningDialog.
int (*g_WarningRunner)(QWidget*) = &RunWarningDialog;

// The kinds in the order of the radio buttons: 1, 2 and 3 for a distance in X, Y or Z, 123 for the
// spatial one. The index must match m_pKind and the captions in the constructor.
const int kKinds[4] = {1, 2, 3, 123};

}  // namespace

CDlgWarningAobScale::CDlgWarningAobScale(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Text("D3065.0", "Globale Orientierung - Zusätzliche Beobachtungen eingeben."));
  auto* top = new QVBoxLayout(this);
  top->addWidget(new QLabel(Text("D3065.10",
                                 "Eine oder mehrere Beobachtungen sind außerhalb der Toleranz.\nWollen "
                                 "Sie die Beobachtung korrigieren?"),
                            this));
  auto* right = Named(new QPushButton(Text("D3065.4054",
                                           "Die Beobachtungen sind richtig. Der Bildverband soll "
                                           "entsprechend neu skaliert werden."),
                                      this),
                      "4054");
  auto* wrong = Named(new QPushButton(Text("D3065.4059",
                                           "Die Beobachtungen sind falsch.\nSie sollen neu "
                                           "eingegeben und korrigiert werden."),
                                      this),
                      "4059");
  auto* cancel = Named(new QPushButton(Text("D3065.2", "Abbrechen"), this), "2");
  for (QPushButton* b : {right, wrong, cancel}) {
    // Without auto-default buttons the Enter key does not pick an answer by accident.
    b->setAutoDefault(false);
    top->addWidget(b);
  }
  // 10 and 11 lie outside QDialog's own results 0 and 1, so the caller can tell both answers from
  // a cancel.
  connect(right, &QPushButton::clicked, this, [this] { done(10); });
  connect(wrong, &QPushButton::clicked, this, [this] { done(11); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgGlobalDefAob::SetWarningRunner(int (*runner)(QWidget*)) {
  // Null brings the built-in dialog back, so the pointer can be called without a check.
  g_WarningRunner = runner != nullptr ? runner : &RunWarningDialog;
}

// Builds and connects the controls first, then gives the list its columns, units and observations,
// and only then registers for notifications and selects a row. FillFromSelection comes last
// because it needs both the controls and the selection.
CDlgGlobalDefAob::CDlgGlobalDefAob(VXBundleAdjustGUI* driver, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgGlobalDefAob"), m_pDriver(driver) {
  setWindowTitle(Text("D3072.0", "Globale Orientierung - Zusätzliche Beobachtungen eingeben."));
  auto* top = new QHBoxLayout(this);
  m_pList = Named(new CAobListCtrl(nullptr, this), "4192");
  m_pList->setMinimumSize(420, 320);
  top->addWidget(m_pList, 1);
  auto* right = new QVBoxLayout;
  top->addLayout(right);
  auto* group = new QGroupBox(Text("D3072.10", "Selektierte Beobachtung"), this);
  auto* grid = new QGridLayout(group);
  const char* pointIds[2] = {"4185", "4186"};
  const char* spinIds[2] = {"4217", "4229"};
  const char* pointLabels[2][2] = {{"D3072.11", "Punkt 1"}, {"D3072.12", "Punkt 2"}};
  for (int i = 0; i < 2; ++i) {
    grid->addWidget(new QLabel(Text(pointLabels[i][0], pointLabels[i][1]), group), i, 0);
    m_pPoint[i] = Named(new QLineEdit(group), pointIds[i]);
    grid->addWidget(m_pPoint[i], i, 1);
    auto* spin = new VxSpinArrows(QString::fromLatin1(spinIds[i]), group);
    grid->addWidget(spin, i, 2);
    connect(spin, &VxSpinArrows::stepped, this, [this, i](int step) { OnSpin(i, step); });
    // textEdited reports only the user's typing, not setText, so filling the fields from the
    // program does not run these handlers.
    connect(m_pPoint[i], &QLineEdit::textEdited, this, [this, i] {
      // Reads all four fields, but only the point that belongs to this edit goes into the
      // observation. The other handlers likewise store just their own value.
      UpdateData(true);
      if (VxBundleAOB* aob = Selected()) {
        (i == 0 ? aob->Point1 : aob->Point2) = i == 0 ? m_nPoint1 : m_nPoint2;
        Announce(aob);
        UpdateProposal();
      }
    });
  }
  grid->addWidget(new QLabel(Text("D3072.13", "Strecke"), group), 2, 0);
  m_pDistance = Named(new QLineEdit(group), "4189");
  grid->addWidget(m_pDistance, 2, 1);
  grid->addWidget(new QLabel(Text("D3072.14", "Vorschlag"), group), 3, 0);
  m_pProposal = Named(new QPushButton(group), "4134");
  m_pProposal->setAutoDefault(false);
  grid->addWidget(m_pProposal, 3, 1);
  auto* sigmaLabel = new QLabel(Text("D3072.15", "&Genauigkeit"), group);
  grid->addWidget(sigmaLabel, 4, 0);
  m_pSigma = Named(new QLineEdit(group), "4156");
  sigmaLabel->setBuddy(m_pSigma);
  grid->addWidget(m_pSigma, 4, 1);
  const char* kindTexts[4][3] = {{"D3072.4208", "Strecke in &X", "4208"},
                                 {"D3072.4212", "Strecke in &Y", "4212"},
                                 {"D3072.4215", "Strecke in &Z", "4215"},
                                 {"D3072.4209", "&Strecke in XYZ", "4209"}};
  for (int i = 0; i < 4; ++i) {
    m_pKind[i] = Named(new QRadioButton(Text(kindTexts[i][0], kindTexts[i][1]), group), kindTexts[i][2]);
    // Exclusive buttons could not all be unchecked, which FillFromSelection needs when nothing is
    // selected. In return the code has to keep at most one of them checked itself.
    m_pKind[i]->setAutoExclusive(false);
    grid->addWidget(m_pKind[i], 5 + i, 0, 1, 3);
    const int kind = kKinds[i];
    connect(m_pKind[i], &QRadioButton::clicked, this, [this, kind] { OnKind(kind); });
  }
  m_pActive = Named(new QCheckBox(Text("D3072.4136", "&Aktiv"), group), "4136");
  grid->addWidget(m_pActive, 9, 0, 1, 3);
  right->addWidget(group);
  auto* load = Named(new QPushButton(Text("D3072.4042", "Laden..."), this), "4042");
  auto* save = Named(new QPushButton(Text("D3072.4310", "Speichern..."), this), "4310");
  auto* cancel = Named(new QPushButton(Text("D3072.2", "Cancel"), this), "2");
  auto* ok = Named(new QPushButton(Text("D3072.1", "OK"), this), "1");
  for (QPushButton* b : {load, save, cancel, ok}) {
    b->setAutoDefault(false);
    right->addWidget(b);
  }
  right->addStretch();

  connect(m_pDistance, &QLineEdit::textEdited, this, [this] {
    UpdateData(true);
    if (VxBundleAOB* aob = Selected()) {
      aob->Value = m_dDistance;
      // Typing a distance also activates the observation. The box is set by hand because
      // setChecked does not emit clicked, so OnActive and its jump to the next row do not run.
      aob->SetActive(true);
      m_pActive->setChecked(true);
      Announce(aob);
    }
  });
  connect(m_pSigma, &QLineEdit::textEdited, this, [this] {
    UpdateData(true);
    if (VxBundleAOB* aob = Selected()) {
      aob->Sigma = m_dSigma;
      Announce(aob);
    }
  });
  connect(m_pProposal, &QPushButton::clicked, this, &CDlgGlobalDefAob::OnProposal);
  connect(m_pActive, &QCheckBox::clicked, this, &CDlgGlobalDefAob::OnActive);
  connect(load, &QPushButton::clicked, this, [this] {
    QString path;
    if (OpenVexaFileDlg(path, VexaFileAob) && !path.isEmpty())
      m_pDriver->GetAobList()->ReadFile(String(path.toUtf8().constData()));
  });
  connect(save, &QPushButton::clicked, this, [this] {
    QString path;
    if (SaveAsVexaFileDlg(path, VexaFileAob) && !path.isEmpty())
      m_pDriver->GetAobList()->WriteFile(String(path.toUtf8().constData()), false);
  });
  connect(ok, &QPushButton::clicked, this, &CDlgGlobalDefAob::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Opening.
  WpsRestoreInfo();
  WpsSetPosition();
  static const eVxAobDispFormat kColumns[] = {VxAobDispCode,  VxAobDispActive, VxAobDispPoint1, VxAobDispPoint2,
                                              VxAobDispValue, VxAobDispSigma,  VxAobDispEnd};
  m_pList->SetDeleteMode(CListCtrlEx::eNoDelete);
  m_pList->SetFormat(kColumns);
  const eVxUnit unit = m_pDriver->GetOrientProject()->GetUnit();
  m_pList->SetUnitFormat(VxAobDispValue, unit, unit);
  m_pList->SetUnitFormat(VxAobDispSigma, unit, unit);
  m_pList->SetAobList(m_pDriver->GetAobList());
  m_pList->DoInitialUpdate();
  m_pList->FitColumnsToContent();
  // From here on, changes of the observation list arrive in Notify; the destructor ends the
  // registration.
  SetNotifyParent(m_pDriver->GetAobList());
  m_pProposal->setText(QString());
  // With an empty list nothing is selected, and the fill below shows zeros.
  if (m_pList->GetItemCount() > 0) m_pList->SelectLine(0, true);
  FillFromSelection();
}

CDlgGlobalDefAob::~CDlgGlobalDefAob() {
  // Unregisters first, so that no notification can reach the dialog while it is being taken down.
  RemoveFromNotifyParent();
  WpsSaveInfo();
}

// An observation without flag 1 counts as no selection: the fields show zeros and edits are not
// stored. Callers have to expect null.
VxBundleAOB* CDlgGlobalDefAob::Selected() const {
  VxBundleAOB* aob = m_pList->GetLastSelected();
  return aob != nullptr && aob->IsFlagSet(1) ? aob : nullptr;
}

void CDlgGlobalDefAob::UpdateData(bool save) {
  // m_bFilling is set while the fields are being written, and a second fill started in that time
  // is dropped. Reading is not held back.
  if (m_bFilling && !save) return;
  m_bFilling = !save;
  DDX_Text(save, m_pPoint[0], m_nPoint1, "%d");
  DDX_Text(save, m_pPoint[1], m_nPoint2, "%d");
  // The fields hold rounded text: a distance of 1.2345678 shows as 1.23457, and the next read puts
  // that into m_dDistance. The observation keeps its full value until a handler stores the
  // distance.
  DDX_Text(save, m_pDistance, m_dDistance, "%.5f");
  DDX_Text(save, m_pSigma, m_dSigma, "%.3f");
  m_bFilling = false;
}

// Names the changed observation and this dialog; changes that concern the whole list pass two
// nulls instead.
void CDlgGlobalDefAob::Announce(VxBundleAOB* aob) { m_pDriver->GetAobList()->NotifyChanged(aob, this); }

void CDlgGlobalDefAob::Notify(VxNotifyEvent* event) {
  // The list is going away, so the dialog only ends its registration and does not read from it
  // again.
  if (event->GetKind() == eVxNotifyDestroyed) {
    RemoveFromNotifyParent();
    return;
  }
  FillFromSelection();
}

// Copies the observation into the members, then into the controls. UpdateProposal comes last
// because it reads the point numbers from the members.
void CDlgGlobalDefAob::FillFromSelection() {
  VxBundleAOB* aob = Selected();
  if (aob != nullptr) {
    m_nPoint1 = aob->Point1;
    m_nPoint2 = aob->Point2;
    m_dDistance = aob->Value;
    m_dSigma = aob->Sigma;
    UpdateData(false);
    m_pActive->setChecked(aob->IsActive());
    // A kind that is not in kKinds leaves all four buttons unchecked.
    for (int i = 0; i < 4; ++i) m_pKind[i]->setChecked(aob->Kind == kKinds[i]);
    UpdateProposal();
  } else {
    m_nPoint1 = m_nPoint2 = 0;
    m_dDistance = m_dSigma = 0;
    UpdateData(false);
    m_pActive->setChecked(false);
    for (QRadioButton* r : m_pKind) r->setChecked(false);
  }
}

void CDlgGlobalDefAob::UpdateProposal() {
  VxBundleAOB* aob = Selected();
  if (aob == nullptr) return;
  // The proposal is computed on a copy that takes its points from the fields, so asking for it
  // leaves the observation unchanged. The number itself is kept in m_dProposal for OnProposal.
  VxBundleAOB probe(*aob);
  probe.Point1 = m_nPoint1;
  probe.Point2 = m_nPoint2;
  m_pProposal->setText(VxGlobalSetupRules::ProposalText(m_pDriver, probe, &m_dProposal));
}

void CDlgGlobalDefAob::OnProposal() {
  VxBundleAOB* aob = Selected();
  if (aob == nullptr) return;
  // Takes the stored number, not the button's text, so no digits are lost to the display format.
  m_dDistance = m_dProposal;
  aob->Value = m_dProposal;
  aob->SetActive(true);
  m_pActive->setChecked(true);
  Announce(aob);
  UpdateData(false);
}

void CDlgGlobalDefAob::OnActive() {
  VxBundleAOB* aob = Selected();
  if (aob == nullptr) return;
  const bool on = m_pActive->isChecked();
  aob->SetActive(on);
  Announce(aob);
  // Switching on moves to the next row, so several observations can be activated one after
  // another; switching off stays on the row.
  if (on) {
    const int row = m_pList->FindItem(aob);
    m_pList->SelectItem(aob, false);
    // Wraps at the end: with 5 rows, row 3 leads to row 4, and row 4 leads to row 0.
    const int next = row + 1 < m_pList->GetItemCount() ? row + 1 : 0;
    m_pList->SelectLine(next, true);
    FillFromSelection();
  }
}

void CDlgGlobalDefAob::OnKind(int kind) {
  VxBundleAOB* aob = Selected();
  if (aob == nullptr) {
    // The click has already checked the button, so the refill clears it again when there is no
    // observation to take the kind.
    FillFromSelection();
    return;
  }
  aob->Kind = kind;
  // Sets all four, because the buttons do not exclude each other and a click on the checked one
  // has just unchecked it.
  for (int i = 0; i < 4; ++i) m_pKind[i]->setChecked(kind == kKinds[i]);
  Announce(aob);
  UpdateProposal();
}

void CDlgGlobalDefAob::OnSpin(int which, int step) {
  // Reads the fields first, so the step starts from a number that was typed in.
  UpdateData(true);
  unsigned int& field = which == 0 ? m_nPoint1 : m_nPoint2;
  // The new number comes from a walk through the object points, not from adding the step. It shows
  // in the field even when no observation is selected to receive it.
  field = VxGlobalSetupRules::WalkPointId(m_pDriver->GetCooList(), field, step);
  UpdateData(false);
  if (VxBundleAOB* aob = Selected()) {
    (which == 0 ? aob->Point1 : aob->Point2) = field;
    Announce(aob);
    FillFromSelection();
  }
}

// A double click on the dialog fills the first observation, whatever is selected, with the spatial
// distance between the first two object points and activates it. It needs two points and one
// observation, otherwise nothing happens.
void CDlgGlobalDefAob::mouseDoubleClickEvent(QMouseEvent*) {
  VxPointList* points = m_pDriver->GetCooList();
  VxBundleAOB* first = m_pDriver->GetAobList()->First();
  if (points->Count() < 2 || first == nullptr) return;
  const VxPoint* a = points->First();
  const VxPoint* b = a->Next();
  first->Kind = 123;
  first->Point1 = a->GetId();
  first->Point2 = b->GetId();
  first->Value = a->Distance(b);
  first->SetActive(true);
  m_pDriver->GetAobList()->NotifyChanged(nullptr, nullptr);
  FillFromSelection();
}

// Closes the dialog only when at least one active observation is valid and none is out of
// tolerance, or when the user has the project rescaled. In the other cases it stays open.
void CDlgGlobalDefAob::accept() {
  VxBundleAOBList* list = m_pDriver->GetAobList();
  if (list->ValidateActiveAOB(m_pDriver->GetCooList()) == 0) {
    list->NotifyChanged(nullptr, nullptr);
    VxPrompts::Message(Text("S3109",
                            "Es sind ungültige zusätzliche oder keine zusätzlichen\nBeobachtungen "
                            "eingegeben worden."));
    return;
  }
  VxBundleAOB* offending = m_pDriver->TestAobValues(nullptr);
  if (offending == nullptr) {
    QDialog::accept();
    return;
  }
  const int answer = g_WarningRunner(this);
  // Cancelling the warning returns 0, which matches neither branch: the dialog stays open with its
  // selection unchanged.
  if (answer == 11) {
    // The old row is deselected first, so that Selected(), which goes by the last selected row,
    // finds the offending observation and the fields show it.
    if (VxBundleAOB* selected = m_pList->GetLastSelected()) m_pList->SelectItem(selected, false);
    m_pList->SelectItem(offending, true);
    FillFromSelection();
  } else if (answer == 10) {
    // Rescales before closing, so the project already has its new scale when the dialog reports
    // acceptance.
    m_pDriver->RescaleProjectToAob();
    QDialog::accept();
  }
}
