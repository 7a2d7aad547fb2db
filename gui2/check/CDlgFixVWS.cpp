/*
 * Runs the forward-intersection check from a window and lets the user keep or undo its effect.
 * Input passes from the fields through UpdateData into members, from there as Options into
 * m_Check.Run, and the returned counts come back as label texts. A run changes the measurements at
 * once, so closing must end in either Accept or Cancel on m_Check. m_bClosed records that this has
 * happened, and the destructor relies on it.
 */
#include "gui2/check/CDlgFixVWS.h"

#include "gui/common/VxSettingsKey.h"
#include "gui2/VxGUI2Module.h"
#include "mfcutil/helpers/VxDataExchange.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

constexpr const char* kMinIdValue = "VwsCheckMinId";
constexpr const char* kMaxIdValue = "VwsCheckMaxId";
// Both the step of the arrows and the lowest limit they reach.
constexpr double kLimitStep = 0.1;

QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Shows the wait cursor while it lives.
class WaitCursorScope {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. That is why the
  // scope can't be copied: a second destructor would restore once too often.
  WaitCursorScope() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursorScope() { QApplication::restoreOverrideCursor(); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

}  // namespace

// The controls must exist before EnableResults and UpdateData touch them, and the stored bounds
// are read before UpdateData(false) so that they appear in the fields.
CDlgFixVWS::CDlgFixVWS(VxProject* project, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgFixVWS"), m_Check(project) {
  setWindowTitle(Text("D3063.0", "Messungen und Objektpunkte überprüfen"));
  BuildLayout();
  // Opening: empty counts, results disabled, the bounds of the last OK.
  for (QString& result : m_Results) result = QStringLiteral("-");
  EnableResults(false);
  const VxSettingsKey key(kVexaUserKey);
  key.Read(kMinIdValue, m_nLowest);
  key.Read(kMaxIdValue, m_nHighest);
  UpdateData(false);
  WpsRestoreInfo();
  WpsSetPosition();
}

CDlgFixVWS::~CDlgFixVWS() {
  // A window destroyed without OK or Cancel puts the measurements back.
  if (!m_bClosed) m_Check.Cancel();
}

void CDlgFixVWS::BuildLayout() {
  auto* top = new QVBoxLayout(this);
  auto* limitRow = new QHBoxLayout;
  limitRow->addWidget(
      new QLabel(Text("D3063.10", "Orientierungsmessungen entfernen die schlechter als n Pixel sind"), this));
  m_pLimit = new QLineEdit(this);
  m_pLimit->setObjectName(QStringLiteral("4069"));
  m_pLimit->setMaximumWidth(90);
  limitRow->addWidget(m_pLimit);
  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(0);
  m_pUp = new QToolButton(this);
  m_pUp->setArrowType(Qt::UpArrow);
  m_pDown = new QToolButton(this);
  m_pDown->setArrowType(Qt::DownArrow);
  arrows->addWidget(m_pUp);
  arrows->addWidget(m_pDown);
  limitRow->addLayout(arrows);
  top->addLayout(limitRow);
  connect(m_pUp, &QToolButton::clicked, this, [this] { OnStep(true); });
  connect(m_pDown, &QToolButton::clicked, this, [this] { OnStep(false); });

  m_pTwoPhoto = new QCheckBox(Text("D3063.4013", "Orientierungsmessungen die nur in 2 Bildern sind entfernen."), this);
  m_pTargets = new QCheckBox(Text("D3063.4024", "Zielmarkenmessungen dazuladen."), this);
  top->addWidget(m_pTwoPhoto);
  top->addWidget(m_pTargets);

  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(Text("D3063.11", "Bildmessungen filtern:"), this));
  m_pLowest = new QLineEdit(this);
  m_pHighest = new QLineEdit(this);
  filterRow->addWidget(m_pLowest);
  filterRow->addWidget(new QLabel(Text("D3063.12", " < Id <"), this));
  filterRow->addWidget(m_pHighest);
  top->addLayout(filterRow);

  auto* results = new QGroupBox(Text("D3063.13", "Ergebnis"), this);
  auto* grid = new QGridLayout(results);
  // The row order is working, failed, remaining, removed. OnRun fills its values by the same
  // index.
  const char* labels[4][2] = {{"D3063.4406", "Funktionierende Vorwärtsschnitte:"},
                              {"D3063.4407", "Fehlerhafte Vorwärtsschnitte:"},
                              {"D3063.4408", "Verbleibende Bildmessungen:"},
                              {"D3063.4409", "Entfernte Bildmessungen:"}};
  for (int i = 0; i < 4; ++i) {
    m_pResultLabels[i] = new QLabel(Text(labels[i][0], labels[i][1]), results);
    m_pResultValues[i] = new QLabel(results);
    m_pResultValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_pResultLabels[i], i, 0);
    grid->addWidget(m_pResultValues[i], i, 1);
  }
  top->addWidget(results);

  // "Durchführen!", "Abbrechen", "OK" in this order.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_pRun = new QPushButton(Text("D3063.4053", "Durchführen!"), this);
  auto* cancel = new QPushButton(Text("D3063.2", "Abbrechen"), this);
  auto* ok = new QPushButton(Text("D3063.1", "OK"), this);
  // As no button is auto-default, Enter goes to OK even when another button has the focus.
  for (QPushButton* button : {m_pRun, cancel, ok}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  ok->setDefault(true);
  connect(m_pRun, &QPushButton::clicked, this, &CDlgFixVWS::OnRun);
  connect(ok, &QPushButton::clicked, this, &CDlgFixVWS::accept);
  connect(cancel, &QPushButton::clicked, this, &CDlgFixVWS::reject);
  top->addLayout(buttons);
}

// With save true the controls go to the members, otherwise the members go to the controls. The
// result texts are only written, never read back. OnStep and OnRun are the only callers that read,
// so they decide which bounds accept stores.
void CDlgFixVWS::UpdateData(bool save) {
  DDX_Text(save, m_pLimit, m_dLimit, "%.1f Pixel");
  DDX_Text(save, m_pLowest, m_nLowest, "%d");
  DDX_Text(save, m_pHighest, m_nHighest, "%d");
  if (save) {
    m_bTwoPhoto = m_pTwoPhoto->isChecked();
    m_bTargets = m_pTargets->isChecked();
  } else {
    m_pTwoPhoto->setChecked(m_bTwoPhoto);
    m_pTargets->setChecked(m_bTargets);
    for (int i = 0; i < 4; ++i) m_pResultValues[i]->setText(m_Results[i]);
  }
}

// Reads the label and not m_Results, so it gives what is really on screen. An index outside 0 to 3
// gives an empty string.
QString CDlgFixVWS::ResultText(int index) const {
  return index >= 0 && index < 4 ? m_pResultValues[index]->text() : QString();
}

// One label can speak for the rest because EnableResults switches them all together.
bool CDlgFixVWS::ResultsEnabled() const { return m_pResultValues[0]->isEnabled(); }

void CDlgFixVWS::EnableResults(bool on) {
  for (int i = 0; i < 4; ++i) {
    m_pResultLabels[i]->setEnabled(on);
    m_pResultValues[i]->setEnabled(on);
  }
}

void CDlgFixVWS::OnStep(bool up) {
  // Takes over a typed limit first, so the step starts from what the field shows. This also reads
  // the bounds and the switches.
  UpdateData(true);
  // From 1.0 the down arrow gives 0.9. From 0.1 it would give 0, and max holds it at 0.1. From a
  // typed 0.05 it goes up to 0.1.
  m_dLimit = up ? m_dLimit + kLimitStep : std::max(kLimitStep, m_dLimit - kLimitStep);
  UpdateData(false);
}

void CDlgFixVWS::OnRun() {
  UpdateData(true);
  VxFixVwsCheck::Counts counts;
  {
    // The inner block ends the wait cursor as soon as Run returns, before the results are shown.
    WaitCursorScope wait;
    VxFixVwsCheck::Options options;
    options.limit = m_dLimit;
    options.removeTwoPhotoPoints = m_bTwoPhoto;
    options.loadTargets = m_bTargets;
    options.lowestId = m_nLowest;
    options.highestId = m_nHighest;
    counts = m_Check.Run(options);
  }
  // Same order as the label rows in BuildLayout.
  const int values[4] = {counts.working, counts.failed, counts.remaining, counts.removed};
  for (int i = 0; i < 4; ++i) m_Results[i] = QString::number(values[i]);
  EnableResults(true);
  UpdateData(false);
}

void CDlgFixVWS::accept() {
  // The bounds as last read, not as the edits hold them now.
  const VxSettingsKey key(kVexaUserKey);
  key.Write(kMinIdValue, m_nLowest);
  key.Write(kMaxIdValue, m_nHighest);
  m_Check.Accept();
  // Must be set, because Accept leaves the snapshot in place: a Cancel from the destructor would
  // put the old measurements back over the accepted ones.
  m_bClosed = true;
  WpsSaveInfo();
  QDialog::accept();
}

// Qt routes Escape and the close box here too. Without an earlier run there is no snapshot, so no
// measurements are replaced.
void CDlgFixVWS::reject() {
  m_Check.Cancel();
  m_bClosed = true;
  WpsSaveInfo();
  QDialog::reject();
}
