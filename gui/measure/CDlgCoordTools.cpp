/*
 * Shows the point distances of a cloud and removes points that lie too far from or too close to
 * others. OnInitDialog has the tool analyse the cloud and takes the statistics and the first two
 * thresholds from it; the edits and spins then change the thresholds, and the buttons pass them to
 * the tool. The removals act on the cloud at once, and done has the tool restore them unless the
 * dialog was accepted. Meanwhile the dialog listens to the cloud and closes when someone else
 * changes or destroys it. m_bAnalysed guards the spin and removal handlers, and m_bOwnChange marks
 * the dialog's own changes.
 */
#include "gui/measure/CDlgCoordTools.h"

#include "gui/measure/CVxDeltaSpin.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Turns null when the dialog is deleted, which lets ShowCoordToolsDialog create a new one.
QPointer<CDlgCoordTools>& OpenDialog() {
  static QPointer<CDlgCoordTools> dialog;
  return dialog;
}

// Writes a decimal point in every locale, which ReadNumber can read back.
QString Fixed(double value, int decimals) { return QString::asprintf("%.*f", decimals, value); }

// The edit's number; the previous value when the text is none.
double ReadNumber(const QLineEdit* edit, double previous) {
  QString text = edit->text().trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? value : previous;
}

}  // namespace

CDlgCoordTools::CDlgCoordTools(VxPointList* cloud, QWidget* parent) : QDialog(parent), m_Tool(cloud) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("CDlgCoordTools"));
  setWindowTitle(QStringLiteral("Punktwolke bearbeiten / ausdünnen"));
  auto* layout = new QVBoxLayout(this);

  auto* stats = new QGridLayout;
  const char* captions[4] = {
      "Anzahl Punkte:", "Mittlerer Punktabstand:", "Kleinster Punktabstand:", "Größter Punktabstand"};
  for (int i = 0; i < 4; ++i) {
    stats->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
    m_pStat[i] = new QLabel(this);
    m_pStat[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pStat[i]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("999999999.9999")));
    stats->addWidget(m_pStat[i], i, 1);
  }
  stats->setColumnStretch(2, 1);
  layout->addLayout(stats);

  auto* group = new QGroupBox(QStringLiteral("Punkte entfernen"), this);
  auto* groupLayout = new QVBoxLayout(group);
  // Builds the label and the input row of one removal and hands the widgets back through the
  // references, which are bound to the dialog's members.
  auto addRemoval = [&](const QString& text, QLabel*& label, QLineEdit*& edit, CVxDeltaSpin*& spin,
                        QPushButton*& button, QLabel*& result) {
    label = new QLabel(text, group);
    label->setWordWrap(true);
    groupLayout->addWidget(label);
    auto* row = new QHBoxLayout;
    edit = new QLineEdit(group);
    edit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999999.999")) + 16);
    spin = new CVxDeltaSpin(group);
    button = new QPushButton(QStringLiteral("Entfernen!"), group);
    // Otherwise Enter in a field could press this button and remove points.
    button->setAutoDefault(false);
    // The placeholder text is a template that OnInitDialog reads before it clears the label.
    result = new QLabel(QStringLiteral("Es wurden %d Punkte entfernt."), group);
    row->addWidget(edit);
    row->addWidget(spin);
    row->addWidget(button);
    row->addWidget(result, 1);
    groupLayout->addLayout(row);
  };
  addRemoval(QStringLiteral("Punkte entfernen die weiter als %1 von anderen Punkten entfernt sind."), m_pIsolatedLabel,
             m_pIsolatedEdit, m_pIsolatedSpin, m_pRemoveIsolated, m_pIsolatedResult);
  addRemoval(QStringLiteral("Punkte entfernen die näher als %1 vom anderen Punkten entfernt sind. "), m_pCrowdedLabel,
             m_pCrowdedEdit, m_pCrowdedSpin, m_pRemoveCrowded, m_pCrowdedResult);
  layout->addWidget(group);

  auto* buttons = new QDialogButtonBox(this);
  m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_pCancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  setMinimumWidth(fontMetrics().horizontalAdvance(m_pCrowdedLabel->text()) + 80);

  // The textEdited signal comes from typing and not from setText, so ShowData does not set off
  // these handlers.
  connect(m_pIsolatedEdit, &QLineEdit::textEdited, this, [this] { OnIsolatedEdited(); });
  connect(m_pCrowdedEdit, &QLineEdit::textEdited, this, [this] { OnCrowdedEdited(); });
  connect(m_pIsolatedSpin, &CVxDeltaSpin::deltaPos, this, [this](int delta) { OnIsolatedSpin(delta); });
  connect(m_pCrowdedSpin, &CVxDeltaSpin::deltaPos, this, [this](int delta) { OnCrowdedSpin(delta); });
  connect(m_pRemoveIsolated, &QPushButton::clicked, this, [this] { OnRemoveIsolated(); });
  connect(m_pRemoveCrowded, &QPushButton::clicked, this, [this] { OnRemoveCrowded(); });
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgCoordTools");
  if (cloud) SetNotifyParent(cloud);
}

// Also covers a dialog that is destroyed without passing through done, so that the cloud does not
// notify a deleted object.
CDlgCoordTools::~CDlgCoordTools() { RemoveFromNotifyParent(); }

void CDlgCoordTools::OnInitDialog() {
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  m_bInitialized = true;
  // The four templates must be taken before the labels are filled or cleared below. A second call
  // would find texts whose placeholders are already gone, so this method runs once per dialog.
  m_strIsolatedTemplate = m_pIsolatedLabel->text();
  m_strCrowdedTemplate = m_pCrowdedLabel->text();
  m_strIsolatedResultTemplate = m_pIsolatedResult->text();
  m_strCrowdedResultTemplate = m_pCrowdedResult->text();
  // Fails when the tool can't analyse the cloud. The statistics then show "-", the fields stay
  // empty and the removal controls are disabled.
  m_bAnalysed = m_Tool.Analyze();
  if (m_bAnalysed) {
    m_pStat[0]->setText(QString::asprintf("%d", m_Tool.GetNbrPoints()));
    m_pStat[1]->setText(Fixed(m_Tool.GetMeanDistance(), 4));
    m_pStat[2]->setText(Fixed(m_Tool.GetMinDistance(), 4));
    m_pStat[3]->setText(Fixed(m_Tool.GetMaxDistance(), 4));
    m_dIsolated = m_Tool.GetIsolatedThreshold();
    m_dCrowded = m_Tool.GetCrowdedThreshold();
  } else {
    for (QLabel* stat : m_pStat) stat->setText(QStringLiteral("-"));
  }
  for (QWidget* control : std::initializer_list<QWidget*>{m_pIsolatedEdit, m_pCrowdedEdit, m_pIsolatedSpin,
                                                          m_pCrowdedSpin, m_pRemoveIsolated, m_pRemoveCrowded})
    control->setEnabled(m_bAnalysed);
  m_pIsolatedResult->clear();
  m_pCrowdedResult->clear();
  ShowData();
  UpdateLabels();
}

void CDlgCoordTools::ReadData() {
  // A field without a valid number keeps its threshold, so half-typed input does no harm to the
  // value.
  m_dIsolated = ReadNumber(m_pIsolatedEdit, m_dIsolated);
  m_dCrowded = ReadNumber(m_pCrowdedEdit, m_dCrowded);
}

void CDlgCoordTools::ShowData() {
  if (!m_bAnalysed) {
    m_pIsolatedEdit->clear();
    m_pCrowdedEdit->clear();
    return;
  }
  // The field holds three decimals and ReadData takes the number from there: a threshold of
  // 0.12345 is shown as 0.123 and continues as 0.123 after the next read.
  m_pIsolatedEdit->setText(Fixed(m_dIsolated, 3));
  m_pCrowdedEdit->setText(Fixed(m_dCrowded, 3));
}

void CDlgCoordTools::UpdateLabels() {
  const QString isolated = m_bAnalysed ? Fixed(m_dIsolated, 4) : QStringLiteral("-");
  const QString crowded = m_bAnalysed ? Fixed(m_dCrowded, 4) : QStringLiteral("-");
  // Fills a copy, so the template keeps its %1 for the next change of the threshold.
  m_pIsolatedLabel->setText(QString(m_strIsolatedTemplate).replace(QStringLiteral("%1"), isolated));
  m_pCrowdedLabel->setText(QString(m_strCrowdedTemplate).replace(QStringLiteral("%1"), crowded));
}

double CDlgCoordTools::Step(double value, int delta) const {
  // One step is the mean point distance; a negative delta raises the value. With a mean of 0.5 and
  // a maximum of 4, a step up from 3.8 gives 4.3 and is cut to 4, and a step down from 0.2 is cut
  // to 0.
  value += delta < 0 ? m_Tool.GetMeanDistance() : -m_Tool.GetMeanDistance();
  return std::clamp(value, 0.0, m_Tool.GetMaxDistance());
}

void CDlgCoordTools::OnIsolatedEdited() {
  // The field is not rewritten here, as that would change the text and move the cursor while the
  // user types.
  ReadData();
  UpdateLabels();
}

void CDlgCoordTools::OnCrowdedEdited() {
  ReadData();
  UpdateLabels();
}

void CDlgCoordTools::OnIsolatedSpin(int delta) {
  if (!m_bAnalysed) return;
  // Takes the typed number as the start of the step.
  ReadData();
  m_dIsolated = Step(m_dIsolated, delta);
  ShowData();
  UpdateLabels();
}

void CDlgCoordTools::OnCrowdedSpin(int delta) {
  if (!m_bAnalysed) return;
  ReadData();
  m_dCrowded = Step(m_dCrowded, delta);
  ShowData();
  UpdateLabels();
}

void CDlgCoordTools::OnRemoveIsolated() {
  if (!m_bAnalysed) return;
  ReadData();
  // Notify ignores events while this is set. Without it, a notification caused by the removal
  // itself could be taken for someone else's change and close the dialog.
  m_bOwnChange = true;
  const int removed = m_Tool.RemoveIsolatedPoints(m_dIsolated);
  m_bOwnChange = false;
  // Shows the count of this removal, not a sum over several.
  m_pIsolatedResult->setText(
      QString(m_strIsolatedResultTemplate).replace(QStringLiteral("%d"), QString::number(removed)));
}

void CDlgCoordTools::OnRemoveCrowded() {
  if (!m_bAnalysed) return;
  ReadData();
  m_bOwnChange = true;
  const int removed = m_Tool.RemoveCrowdedPoints(m_dCrowded);
  // Must be reset right after the call, or later changes by others would go unnoticed.
  m_bOwnChange = false;
  m_pCrowdedResult->setText(
      QString(m_strCrowdedResultTemplate).replace(QStringLiteral("%d"), QString::number(removed)));
}

// Decides whether an event of the cloud ends the editing. The dialog's own changes are ignored; a
// destroyed cloud ends it, and so does a change that alters the make-up of the cloud.
void CDlgCoordTools::Notify(VxNotifyEvent* event) {
  if (m_bOwnChange || !event) return;
  if (event->GetKind() == eVxNotifyDestroyed) {
    // The list goes with its points: nothing of it may be touched again.
    RemoveFromNotifyParent();
    m_Tool.ForgetCloud();
    m_bAnalysed = false;
    // Queued, so that the dialog closes after the cloud has finished its notification. It accepts
    // instead of rejecting because done would otherwise ask the tool to restore points in a cloud
    // it has just forgotten.
    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
    return;
  }
  // A point changed in place (a selection) leaves the cloud's make-up as it
  // is; anything else was done by someone else and ends the editing.
  VxPointList* cloud = m_Tool.GetCloud();
  if (event->GetKind() == eVxNotifyChanged && event->GetObject() != nullptr) return;
  // A change without an object is harmless when the number of points is still the expected one.
  // With 1000 analysed points, 30 removed as isolated and 20 as crowded, a count of 950 lets the
  // editing go on and 949 ends it.
  if (event->GetKind() == eVxNotifyChanged && cloud &&
      cloud->Count() == m_Tool.GetNbrPoints() - m_Tool.GetIsolatedList().Count() - m_Tool.GetCrowdedList().Count())
    return;
  RemoveFromNotifyParent();
  m_Tool.ForgetCloud();
  m_bAnalysed = false;
  QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

void CDlgCoordTools::done(int result) {
  // Cancel and the close box put the removed points back. This has to happen before ForgetCloud,
  // while the tool still knows the cloud, and under the flag, so that Notify does not react to the
  // returning points.
  if (result != QDialog::Accepted) {
    m_bOwnChange = true;
    m_Tool.Restore();
    m_bOwnChange = false;
  }
  // Ended: the cloud is the caller's again, whatever happens to it next.
  RemoveFromNotifyParent();
  m_Tool.ForgetCloud();
  m_bAnalysed = false;
  if (m_bInitialized) m_pPlace->WpsSaveInfo();
  QDialog::done(result);
}

CDlgCoordTools* ShowCoordToolsDialog(VxPointList* cloud) {
  QPointer<CDlgCoordTools>& open = OpenDialog();
  if (!open) {
    // Opened from a modal dialog's 3-D view it belongs to that dialog: a
    // window of its own would stay blocked while the modal dialog runs.
    open = new CDlgCoordTools(cloud, QApplication::activeModalWidget());
    // Runs for a new dialog only. When one is open, it keeps its cloud and its thresholds, and the
    // cloud passed here is not used.
    open->OnInitDialog();
  }
  open->show();
  open->raise();
  open->activateWindow();
  return open;
}

void CloseCoordToolsDialog() {
  // Closes as with OK, so the removals made so far stay in the cloud.
  if (QPointer<CDlgCoordTools>& open = OpenDialog()) open->accept();
}

CDlgCoordTools* GetCoordToolsDialog() { return OpenDialog(); }
