// Programming the digitizer buttons.

#include "gui/measure/CDlgProgrammButtons.h"

#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace {

const char* const kPlaceKey = "CDlgProgrammButtons";

// Command names by command number 1..19.
const char* const kCommandNames[] = {
    "Aktuelle Operation abbrechen",
    "Aktuelle Operation beenden",
    "Mausmodus einschalten",
    "Mausmodus ausschalten",
    "Zähler um 1 erhöhen",
    "Zähler um 10 erhöhen",
    "Zähler um 100 erhöhen",
    "Zähler um 1 erniedriegen",
    "Zähler um 10 erniedrigen",
    "Zähler um 100 erniedrigen",
    "Polygon schliessen",
    "Zur voraussichtlichen Meßstelle springen",
    "Automatische Messung ein/ausschalten",
    "Zur nächsten sichtbaren Koordinate springen.",
    "Lupen Fadenkreuz dick/dünn",
    "Epipolarlinien in der Lupe ein/ausblenden",
    "Kontrast in der Lupe optimieren ein/ausschalten",
    "Automatische Messung: Hohe Empfindlichkeit",
    "Fang ein/aus schalten",
};

// The list control identifies a row by a pointer, but the table's entries are not objects. The row
// number plus 1 is therefore disguised as a pointer that must never be dereferenced: row 0 is 1,
// row 18 is 19. The shift keeps row 0 apart from null, which stands for "no row".
int RowOf(const void* object) { return static_cast<int>(reinterpret_cast<std::intptr_t>(object)) - 1; }
// Expects the number already shifted by 1, so ObjectOf(1) is row 0.
void* ObjectOf(int index) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(index)); }

}  // namespace

QString VxDigiButtonCommandName(int command) {
  // The limit 19 is the length of kCommandNames and has to grow with it. Numbers outside the
  // range, including 0, give an empty text.
  if (command < 1 || command > 19) return QString();
  return QString::fromUtf8(kCommandNames[command - 1]);
}

QString VxDigiButtonCodeText(int code) {
  // This test comes first and decides for 97 to 105, which also lie in the letter range below: 100
  // gives Num '4', 106 gives Alpha 'j', 65 gives Alpha 'A' and 13 gives (13).
  if (code >= 96 && code <= 105) return QStringLiteral("Num '%1'").arg(code - 96);
  if ((code >= 97 && code <= 122) || (code >= 65 && code <= 90)) return QStringLiteral("Alpha '%1'").arg(QChar(code));
  return QStringLiteral("(%1)").arg(code);
}

// ---- CProgButtonListCtrl

CProgButtonListCtrl::CProgButtonListCtrl(QWidget* parent) : CListCtrlEx(parent) {
  // A key press is assigned to one row, and SelectedRow reads just the first selected object.
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void* CProgButtonListCtrl::FirstUserData() {
  // No table or an empty one yields null, which leaves the list without rows.
  return m_pInterpreter && m_pInterpreter->GetNbrButtonEntrys() > 0 ? ObjectOf(1) : nullptr;
}

void* CProgButtonListCtrl::GetNextUserData(void* object) {
  // The index of the following row. With 4 entries, object 3 (row 2) leads to row 3, that is
  // object 4; from there index 4 is past the end and null stops the walk.
  const int index = RowOf(object) + 1;
  return m_pInterpreter && index < m_pInterpreter->GetNbrButtonEntrys() ? ObjectOf(index + 1) : nullptr;
}

int CProgButtonListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  if (column > 1) return 0;
  const QString header = column == 0 ? QStringLiteral("Funktion") : QStringLiteral("Tastencode");
  text = header.toStdString();
  format = column == 0 ? 1 : 0;
  // The header's own width plus room for three more letters.
  width = fontMetrics().horizontalAdvance(header) + fontMetrics().horizontalAdvance(QStringLiteral("XXX"));
  return 1;
}

int CProgButtonListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  if (!m_pInterpreter) return 0;
  const int index = RowOf(object);
  // The text is read from the current table on request, so after a new assignment or a change of
  // table the callers rebuild the list.
  const QString cell = column == 0 ? VxDigiButtonCommandName(m_pInterpreter->GetButtonCommand(index))
                                   : VxDigiButtonCodeText(m_pInterpreter->GetButtonCode(index));
  text = cell.toStdString();
  return 1;
}

int CProgButtonListCtrl::SelectedRow() const {
  TVxArray<const void*> objects;
  // -1 stands for no selection.
  return GetSelectedInfo(&objects) > 0 ? RowOf(objects[0]) : -1;
}

void CProgButtonListCtrl::SelectRow(int row) {
  selectionModel()->clearSelection();
  SelectLine(row, true);
}

QString CProgButtonListCtrl::RowText(int row, int column) {
  std::string text;
  GetItemTextEx(row, column, text);
  return QString::fromStdString(text);
}

// ---- CDlgProgrammButtons

CDlgProgrammButtons::CDlgProgrammButtons(QWidget* parent)
    : QDialog(parent), m_pPlace(std::make_unique<CWinPosSize>(this, kPlaceKey)) {
  setWindowTitle(QStringLiteral("Tasten programmieren"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(QStringLiteral("Wählen Sie eine Funktion und drücken Sie die Taste, die sie auslösen soll. "
                                         "Mit dem Bildschirmdigitizer bewegen Sie den Mauszeiger zuerst in ein "
                                         "digitales Bild."),
                          this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  m_pList = new CProgButtonListCtrl(this);
  m_pList->setObjectName(QStringLiteral("1726"));
  layout->addWidget(m_pList, 1);
  m_pSelectNext = new QCheckBox(QStringLiteral("Automatisch nächsten Eintrag auswählen"), this);
  m_pSelectNext->setObjectName(QStringLiteral("2124"));
  m_pSelectNext->setChecked(true);
  layout->addWidget(m_pSelectNext);

  auto* buttons = new QHBoxLayout;
  auto* reset = new QPushButton(QStringLiteral("Rücksetzen"), this);
  reset->setObjectName(QStringLiteral("2125"));
  reset->setAutoDefault(false);
  buttons->addWidget(reset);
  buttons->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(reset, &QPushButton::clicked, this, &CDlgProgrammButtons::OnReset);
  connect(ok, &QPushButton::clicked, this, &CDlgProgrammButtons::accept);
  connect(cancel, &QPushButton::clicked, this, &CDlgProgrammButtons::reject);
}

CDlgProgrammButtons::~CDlgProgrammButtons() = default;

bool CDlgProgrammButtons::Create() {
  // The set-up runs once; later calls keep the selection and the table that the list shows by
  // then.
  if (m_bCreated) return true;
  m_bCreated = true;
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosSize();
  // The default table fills the list until a digitizer reports. It must be set before
  // DoInitialUpdate, which asks for the rows.
  m_pList->SetInterpreter(&m_DefaultTable);
  m_pList->DoInitialUpdate();
  m_pList->MaximizeColumn(0);
  // Gives the first key press a row to be assigned to.
  m_pList->SelectRow(0);
  return true;
}

void CDlgProgrammButtons::OnMeasureModeChanged() {
  if (!m_pOwner) return;
  VxMeasureControl& control = m_pOwner->GetControl();
  // The dialog follows the measuring mode: it is visible while the programming context is current
  // and hides when another one takes over.
  if (control.GetMode() != MeasModeProgrammButton) {
    if (isVisible()) hide();
    return;
  }
  Create();
  show();
  // Set on each entry, because the link belongs to the current context and not to the dialog.
  control.SetMeasureLink(Link(this, &CDlgProgrammButtons::LnkHdlButtonPressed));
  m_pOwner->EnableDigitizer();
}

int CDlgProgrammButtons::LnkHdlButtonPressed(void*) {
  if (!m_pOwner) return 1;
  const VxMeasureControl& control = m_pOwner->GetControl();
  VxDigitizer* digitizer = control.GetEvent().GetDigitizer();
  if (!digitizer) return 1;
  // Remembered before the list is rebuilt, so that the same row can be selected again afterwards.
  int row = m_pList->SelectedRow();
  const eDigiButtonCommand command = digitizer->GetButtonCommand(row);
  // From now on the list shows the table of the device that sent the event, and OnReset acts on
  // that table too.
  m_pList->SetInterpreter(digitizer);
  const int code = control.GetEvent().GetButtons();
  // An event without a button code switches the display to this device but assigns nothing.
  if (code == 0) {
    m_pList->RebuildList(0);
    m_pList->SelectRow(row);
    return 1;
  }
  digitizer->SetButtonCommand(command, code);
  m_pList->RebuildList(0);
  // Stops at the last row: with 19 rows, row 17 moves on to 18, and row 18 gives min(19, 18) = 18
  // and stays.
  if (m_pSelectNext->isChecked()) row = std::min(row + 1, m_pList->GetItemCount() - 1);
  m_pList->SelectRow(row);
  return 1;
}

void CDlgProgrammButtons::OnReset() {
  // This is the default table until the first digitizer event, then the table of the digitizer
  // that reported last.
  VxButtonCommandInterpreter* table = m_pList->GetInterpreter();
  if (!table) return;
  const int row = m_pList->SelectedRow();
  table->ResetToDefault();
  m_pList->RebuildList(0);
  m_pList->SelectRow(row);
}

void CDlgProgrammButtons::PopProgrammingControl() {
  if (!m_pOwner) return;
  // Another context may be on top by now, and that one must not be popped.
  if (m_pOwner->GetControl().GetMode() == MeasModeProgrammButton) m_pOwner->PopControl(false);
  // The stack tells the mode change only while a project is open.
  OnMeasureModeChanged();
}

void CDlgProgrammButtons::accept() {
  // The base class is not called: the window disappears through the mode change and remains
  // available for the next use.
  if (m_pOwner) m_pOwner->SaveProgrammedDigiButtons();
  PopProgrammingControl();
}

void CDlgProgrammButtons::reject() {
  // Key presses change the digitizer's table at once, so cancelling has to restore the earlier
  // assignment before the context goes.
  if (m_pOwner) m_pOwner->RestoreProgrammedDigiButtons();
  PopProgrammingControl();
}

void CDlgProgrammButtons::closeEvent(QCloseEvent* event) {
  // Qt must not close the window on its own, as the programming context would remain; closing
  // takes the same way as cancelling.
  event->ignore();
  reject();
}

void CDlgProgrammButtons::hideEvent(QHideEvent* event) {
  // Saved on hiding, since the dialog is normally hidden and shown again rather than destroyed.
  m_pPlace->WpsSaveInfo();
  QDialog::hideEvent(event);
}
