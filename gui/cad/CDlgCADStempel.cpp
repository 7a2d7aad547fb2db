/*
 * Runs a modeless stamp dialog and the modal list of ready-made texts it opens. An edit goes from
 * the field into m_Sequenz and from there into the bridge's copy, while ApplyLabel starts at
 * m_Sequenz and pushes a label out to both. The bridge is reached through a shared guard and
 * tested for null at each use, since it may go before the dialog does. OK, Cancel, the close box,
 * the program's end, the bridge's request and plain destruction all lead to EndWork, whose work is
 * done once.
 */
#include "gui/cad/CDlgCADStempel.h"

#include "gui/cad/CDlgFormatStempelText.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/cad/DlgCadBridges.h"
#include "gui/common/VxGUIModule.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/VxAcadKeepFocus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Counts a running handler, so that the bridge's end of the dialog waits
// until the handler has returned.
class BusyScope {
 public:
  // A count rather than a flag, because handlers can nest. It refers to the dialog's own member,
  // so the dialog has to outlive the scope.
  explicit BusyScope(int& busy) : m_nBusy(busy) { ++m_nBusy; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() { --m_nBusy; }

 private:
  int& m_nBusy;
};

QSlider* MakeSlider(int id, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::number(id));
  slider->setRange(0, kStempelSliderMax);
  slider->setTickInterval(kStempelSliderTicks);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setValue(0);
  return slider;
}

QPushButton* MakeButton(int id, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::number(id));
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------
// CDlgCADStempel

CDlgCADStempel::CDlgCADStempel(std::shared_ptr<VxStempelBridgeGuard> guard, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgCADStempel"), m_pGuard(std::move(guard)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("CDlgCADStempel"));
  setWindowTitle(QString::fromUtf8("Stempel messen und einfügen"));
  if (DlgCadStempelBridge* bridge = Bridge()) m_Sequenz = bridge->m_Sequenz;

  m_pField = new CVxPointTextRichEditCtrl(this);
  m_pField->CreateCtrl(this, 1516, eVxCadModeStamp);
  m_pField->SetMultiLine(true);
  m_pField->setMinimumHeight(70);

  auto* place = new QGroupBox(QString::fromUtf8("Stempel an dieser Stelle einfügen"), this);
  m_pX = MakeSlider(1709, place);
  m_pY = MakeSlider(1710, place);
  m_pZ = MakeSlider(1711, place);
  auto* grid = new QGridLayout(place);
  grid->addWidget(new QLabel(QString::fromUtf8("Messung 1"), place), 0, 1, Qt::AlignLeft);
  // Shares cell (0, 1) with the first heading: one is aligned left, the other right, so that they
  // stand over the two ends of the sliders.
  grid->addWidget(new QLabel(QString::fromUtf8("Messung 2"), place), 0, 1, Qt::AlignRight);
  const std::pair<const char*, QSlider*> rows[] = {
      {"X Koordinate", m_pX}, {"Y Koordinate", m_pY}, {"Z Koordinate", m_pZ}};
  int line = 1;
  for (const auto& [text, slider] : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(text), place), line, 0);
    grid->addWidget(slider, line, 1);
    ++line;
  }
  grid->setColumnStretch(1, 1);

  QPushButton* commands = MakeButton(1954, "&Befehle...", this);
  QPushButton* texts = MakeButton(1955, "&Texte...", this);
  QPushButton* save = MakeButton(1611, "&Speichern", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(commands);
  buttons->addWidget(texts);
  buttons->addWidget(save);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pField, 1);
  layout->addWidget(place);
  layout->addLayout(buttons);
  resize(420, 300);

  connect(commands, &QPushButton::clicked, this, &CDlgCADStempel::OnCommands);
  connect(texts, &QPushButton::clicked, this, &CDlgCADStempel::OnTexts);
  connect(save, &QPushButton::clicked, this, &CDlgCADStempel::OnSave);
  // The bridge's label follows every edit.
  connect(m_pField, &QPlainTextEdit::textChanged, this, [this] {
    // Until OnInitDialog has bound the label, a change of the field must not be read back; once
    // the dialog is ending, EndWork hands over the label itself.
    if (!m_bInit || m_bEnding) return;
    // Writes into m_Sequenz, which SetSequenz has bound to the field; false leaves out the full
    // re-colouring that TakeLabel asks for.
    m_pField->GetSequenz(nullptr, false);
    if (DlgCadStempelBridge* bridge = Bridge()) bridge->m_Sequenz = m_Sequenz;
  });
  // The program's end closes a modeless dialog that is still open.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &CDlgCADStempel::End);
  OnInitDialog();
}

// Covers a deletion that came neither through End nor DestroyByBridge, for instance by the parent.
// The child widgets still exist in this body, so the field can still be read.
CDlgCADStempel::~CDlgCADStempel() { EndWork(); }

DlgCadStempelBridge* CDlgCADStempel::Bridge() const { return m_pGuard ? m_pGuard->bridge : nullptr; }

void CDlgCADStempel::OnInitDialog() {
  if (m_bInit) return;
  m_pField->SetSequenz(&m_Sequenz);
  // Set only after the field is filled, so that a textChanged raised by the filling is ignored.
  m_bInit = true;
}

bool CDlgCADStempel::KeepsFocus() { return IsAcadKeepFocus(); }

// The ids repeat those given to MakeSlider in the constructor; a new slider needs its id in both
// places. An unknown id gives null.
QSlider* CDlgCADStempel::GetSlider(int id) const {
  switch (id) {
    case 1709: return m_pX;
    case 1710: return m_pY;
    case 1711: return m_pZ;
    default: return nullptr;
  }
}

int CDlgCADStempel::SliderX() const { return m_pX->value(); }
int CDlgCADStempel::SliderY() const { return m_pY->value(); }
int CDlgCADStempel::SliderZ() const { return m_pZ->value(); }

// Returns m_Sequenz itself, not a copy: a caller that needs the label as it is now has to copy it
// before the next edit or ApplyLabel.
VxCadPointTextTokenSequenz& CDlgCADStempel::TakeLabel() {
  m_pField->GetSequenz(nullptr, true);
  if (DlgCadStempelBridge* bridge = Bridge()) bridge->m_Sequenz = m_Sequenz;
  return m_Sequenz;
}

void CDlgCADStempel::ApplyLabel(const VxCadPointTextTokenSequenz& label) {
  m_Sequenz = label;
  m_pField->SetSequenz(&m_Sequenz);
  if (DlgCadStempelBridge* bridge = Bridge()) bridge->m_Sequenz = m_Sequenz;
}

void CDlgCADStempel::OnCommands() {
  // One command list at a time: while one is open, a further click does nothing.
  if (CDlgFormatStempelTextSingleton::Dlg() == nullptr)
    CDlgFormatStempelTextSingleton::Create(this, m_pField, eVxCadModeStamp);
}

void CDlgCADStempel::OnTexts() {
  BusyScope busy(m_nBusy);
  // Copied by value, because choosing a row in the list overwrites m_Sequenz through ApplyLabel
  // while exec is still running.
  const VxCadPointTextTokenSequenz before = TakeLabel();
  CResourceDll resources(VxGUIModule());
  CDlgCADStempelTextManager manager(this);
  manager.m_pOwner = this;
  // No way back once the dialog is ending: by then EndWork has already handed the label over.
  if (manager.exec() != QDialog::Accepted && !m_bEnding) ApplyLabel(before);
}

void CDlgCADStempel::OnSave() {
  BusyScope busy(m_nBusy);
  // The stored text is a copy: the label keeps the bridge's own name.
  VxCadPointTextTokenSequenz saved;
  saved = TakeLabel();
  VxCadStempelSampleLables samples;
  if (!samples.SaveUserSample(saved)) VxPrompts::Message(QString::fromUtf8("Die Liste der Stempeltexte ist voll."));
}

void CDlgCADStempel::showEvent(QShowEvent* event) {
  // Only the first show restores the stored place, so hiding and showing again leaves the window
  // where it is. The flag also tells EndWork that there is a place worth saving.
  if (!m_bShown) {
    m_bShown = true;
    WpsRestoreInfo();
    WpsSetPosition();
  }
  QDialog::showEvent(event);
}

void CDlgCADStempel::keyPressEvent(QKeyEvent* event) {
  // Enter reaches the dialog from everywhere but the label, which takes it
  // as a line break.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// OK, Enter and Escape arrive here through accept or reject and differ only in the stored result.
// QDialog::done is not called, so its finished, accepted and rejected signals are not emitted; End
// takes the window away.
void CDlgCADStempel::done(int result) {
  setResult(result);
  EndByUser();
}

void CDlgCADStempel::closeEvent(QCloseEvent* event) {
  // The close box cancels, as Escape does.
  event->accept();
  EndByUser();
}

void CDlgCADStempel::EndByUser() {
  if (m_bEnding) return;
  {
    // The bridge may answer UserCanceledDialog with DestroyByBridge. The raised count turns that
    // into End instead of an immediate delete, so this object still exists when the call returns.
    BusyScope busy(m_nBusy);
    TakeLabel();
    if (DlgCadStempelBridge* bridge = Bridge()) bridge->UserCanceledDialog();
  }
  // Returns at once if the bridge has already ended the dialog during the callback.
  End();
}

void CDlgCADStempel::End() {
  if (m_bEnding) return;
  m_bEnding = true;
  EndWork();
  hide();
  // Deferred, since the caller may be one of this object's own methods still on the stack. The
  // destructor then finds EndWork done.
  deleteLater();
}

// With no handler running the object is gone on return, so the caller must not touch it
// afterwards; it also has to have been created with new.
void CDlgCADStempel::DestroyByBridge() {
  if (m_nBusy > 0) {
    // Inside one of this dialog's handlers: the object goes once it has
    // returned.
    End();
    return;
  }
  m_bEnding = true;
  EndWork();
  delete this;
}

// The order matters: the label is taken while field and bridge can still be reached, the command
// list is closed because it works on this field, and the bridge hears last that the window is
// gone. The flag is set before the work, so a call that comes back in from one of these steps does
// nothing.
void CDlgCADStempel::EndWork() {
  if (m_bEndWorkDone) return;
  m_bEndWorkDone = true;
  m_bEnding = true;
  if (m_bInit) TakeLabel();
  if (m_bShown) WpsSaveInfo();
  CDlgFormatStempelTextSingleton::DestroyWindow();
  if (DlgCadStempelBridge* bridge = Bridge()) bridge->PostNcDestroyCallback();
}

// ---------------------------------------------------------------------------
// CDlgCADStempelTextManager

CDlgCADStempelTextManager::CDlgCADStempelTextManager(QWidget* parent)
    : QDialog(parent),
      CWinPosSize(this, "CDlgCADStempelTextManager"),
      m_pList(new QListWidget(this)),
      m_pDelete(new QPushButton(QString::fromUtf8("&Löschen"), this)) {
  setObjectName(QStringLiteral("CDlgCADStempelTextManager"));
  setWindowTitle(QString::fromUtf8("Stempeltexte"));
  m_pList->setObjectName(QStringLiteral("1956"));
  m_pDelete->setObjectName(QStringLiteral("1561"));
  // Otherwise Enter would press this button while it has the focus; now it goes to the default
  // button, OK.
  m_pDelete->setAutoDefault(false);

  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* side = new QVBoxLayout;
  side->addWidget(m_pDelete);
  side->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addWidget(m_pList, 1);
  row->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row, 1);
  layout->addWidget(box);
  resize(420, 260);

  connect(m_pList, &QListWidget::currentRowChanged, this, &CDlgCADStempelTextManager::OnSelChange);
  connect(m_pDelete, &QPushButton::clicked, this, &CDlgCADStempelTextManager::OnDelete);
  FillList();
}

CDlgCADStempelTextManager::~CDlgCADStempelTextManager() = default;

// Rebuilds rows and list together, so that list row i always belongs to m_Rows[i]; the other
// methods index by that.
void CDlgCADStempelTextManager::FillList() {
  // Clearing and refilling change the current row, and without the blocker OnSelChange could put a
  // text into the owner's label that nobody chose.
  const QSignalBlocker quiet(m_pList);
  m_pList->clear();
  m_Rows = VxStempelTextRows(m_Samples);
  for (const VxStempelTextRow& row : m_Rows) m_pList->addItem(VxStempelTextRowDisplay(row));
  m_pList->setCurrentRow(-1);
  m_pDelete->setEnabled(false);
}

void CDlgCADStempelTextManager::OnSelChange() {
  const int row = m_pList->currentRow();
  if (row < 0 || row >= static_cast<int>(m_Rows.size())) return;
  m_pDelete->setEnabled(VxStempelTextRowDeletable(row));
  VxCadPointTextTokenSequenz label;
  // If the text can't be fetched, the owner keeps its present label.
  if (m_Samples.GetSequenz(label, row, m_Rows[row].bit) && m_pOwner) m_pOwner->ApplyLabel(label);
}

void CDlgCADStempelTextManager::OnDelete() {
  const int row = m_pList->currentRow();
  if (row < 0 || row >= static_cast<int>(m_Rows.size())) return;
  const int bit = m_Rows[row].bit;
  // A row with bit 0 has no user text to delete. After a deletion the later rows move up, so the
  // list is filled anew and nothing is selected; the owner's label stays as it was last applied.
  if (bit != 0 && m_Samples.DeleteUserSample(bit)) FillList();
}

void CDlgCADStempelTextManager::showEvent(QShowEvent* event) {
  if (!m_bShown) {
    m_bShown = true;
    WpsRestoreInfo();
    WpsSetPosition();
  }
  QDialog::showEvent(event);
}

void CDlgCADStempelTextManager::done(int result) {
  // Saved before the base class hides the window. Unlike the stamp dialog, this one needs
  // QDialog::done, which ends exec and supplies the result that OnTexts tests.
  if (m_bShown) WpsSaveInfo();
  QDialog::done(result);
}
