/*
 * Edits serial tablet descriptions in a dialog and draws a running tablet's surface in a separate
 * window. SetList hands the dialog the caller's list, LoadTablet copies one entry into the
 * controls, and accept reads the controls back into the entry of that name or a new one. Tablet
 * numbers are one-based throughout, with 0 for none, so each access to the list subtracts one. The
 * window stores the latest size, puck data and digitizer and only requests a repaint; paintEvent
 * then computes the layout before it converts any coordinates. VxRegisterTabletDialogs makes both
 * available through launcher slots.
 */
#include "gui/framework/dialogs/CDlgSertabConfig.h"

#include "compute/rectify/VxDigitizer.h"
#include "compute/rectify/VxVirtualDigitizer.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "mfcutil/window/CWinPosSize.h"
#include "platform/serial/SerialComm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

const int kBauds[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 56000};

QString FromWide(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }

std::wstring ToWide(const QString& text) { return text.toStdWString(); }

// Reads the number at the start of a text and ignores what follows: " 9600 Baud" gives 9600 and "8
// Data" gives 8. A text without a leading number gives 0.
int LeadingNumber(const QString& text) { return std::atoi(text.trimmed().toLatin1().constData()); }

}  // namespace

// Pads to five places, so 110 becomes "  110 Baud". LoadTablet finds the entry by comparing the
// whole text, so filling and selecting must both go through this function; the same holds for the
// data, stop and parity texts.
QString CDlgSertabConfig::BaudText(int baud) { return QString::asprintf("%5d Baud", baud); }
QString CDlgSertabConfig::DataText(int bits) { return QString::asprintf("%d Data", bits); }
QString CDlgSertabConfig::StopText(const wchar_t* text) { return FromWide(text) + QStringLiteral(" Stop"); }
QString CDlgSertabConfig::ParityText(const wchar_t* text) { return FromWide(text) + QStringLiteral(" Parity"); }

QString CDlgSertabConfig::AsciiText(int code) {
  // Codes 33 to 126 have a visible character, so 65 shows 'A'; the space (32) and control codes
  // show the dash.
  if (code > 32 && code < 127) return QStringLiteral("ASCII: '%1'").arg(QChar(code));
  return QStringLiteral("ASCII: '-'");
}

CDlgSertabConfig::CDlgSertabConfig(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("665"));
  setWindowTitle(QStringLiteral("Konfiguration Serielles Tablet"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  layout->addLayout(form);
  int row = 0;
  // Adds one labelled row to the grid. The row counter is shared with codeRow below, so the order
  // of the calls is the order on screen.
  const auto add = [&](const QString& label, QWidget* field, QWidget* extra = nullptr) {
    form->addWidget(new QLabel(label, this), row, 0);
    form->addWidget(field, row, 1);
    if (extra) form->addWidget(extra, row, 2);
    ++row;
  };
  m_pName = Combo(1997, true);
  auto* remove = new QPushButton(QStringLiteral("Aktuelles Tablet löschen"), this);
  remove->setObjectName(QStringLiteral("1561"));
  // Push buttons in a dialog are auto-default in Qt; turned off here so that Enter does not delete
  // a tablet.
  remove->setAutoDefault(false);
  add(QStringLiteral("Name"), m_pName, remove);
  m_pPort = Combo(1964, true);
  m_pBaud = Combo(1874, false);
  m_pData = Combo(1948, false);
  m_pStop = Combo(2011, false);
  m_pParity = Combo(2003, false);
  m_pHandshake = Combo(1991, false);
  add(QStringLiteral("Schnittstelle"), m_pPort);
  add(QStringLiteral("Baudrate"), m_pBaud);
  add(QStringLiteral("Datenbits"), m_pData);
  add(QStringLiteral("Stopbits"), m_pStop);
  add(QStringLiteral("Parität"), m_pParity);
  add(QStringLiteral("Handshake"), m_pHandshake);
  m_pInit = Edit(1654);
  m_pMask = Edit(1667);
  add(QStringLiteral("Initialisierungsstring"), m_pInit);
  add(QStringLiteral("Datenformatsmaske"), m_pMask);
  m_pLength = Edit(1666);
  m_pWidth = Edit(1701);
  m_pKeys = Edit(1672);
  add(QStringLiteral("Länge"), m_pLength);
  add(QStringLiteral("Breite"), m_pWidth);
  add(QStringLiteral("Tasten"), m_pKeys);
  m_pNoKey = Edit(1645);
  m_pFirstKey = Edit(1644);
  m_pNoKeyLabel = new QLabel(this);
  m_pNoKeyLabel->setObjectName(QStringLiteral("1536"));
  m_pFirstKeyLabel = new QLabel(this);
  m_pFirstKeyLabel->setObjectName(QStringLiteral("1535"));
  // Puts the label on a row of its own and the field with its two step buttons and character label
  // on the next. The spin number names the buttons and tells StepCode which field to change.
  const auto codeRow = [&](const QString& label, QLineEdit* edit, QLabel* ascii, int spin) {
    auto* box = new QHBoxLayout;
    box->addWidget(edit);
    for (int step : {1, -1}) {
      auto* button = new QPushButton(step > 0 ? QStringLiteral("▲") : QStringLiteral("▼"), this);
      button->setObjectName(QStringLiteral("%1%2").arg(spin).arg(step > 0 ? "up" : "down"));
      button->setAutoDefault(false);
      button->setFixedWidth(28);
      // Spin and step are captured by value because both are gone by the time the button is
      // clicked.
      connect(button, &QPushButton::clicked, this, [this, spin, step] { StepCode(spin, step); });
      box->addWidget(button);
    }
    box->addWidget(ascii);
    auto* holder = new QWidget(this);
    box->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(box);
    form->addWidget(new QLabel(label, this), row, 0, 1, 3);
    ++row;
    form->addWidget(holder, row, 0, 1, 3);
    ++row;
  };
  codeRow(QString::fromUtf8("Tabletcode wenn keine Taste gedrückt wird:"), m_pNoKey, m_pNoKeyLabel, 1812);
  codeRow(QString::fromUtf8("Tabletcode wenn die erste Pucktaste gedrückt wird."), m_pFirstKey, m_pFirstKeyLabel, 1814);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("2"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &CDlgSertabConfig::accept);
  connect(cancel, &QPushButton::clicked, this, &CDlgSertabConfig::reject);
  connect(remove, &QPushButton::clicked, this, &CDlgSertabConfig::DeleteCurrent);
  // textActivated comes only from a choice by the user, so filling or selecting from code does not
  // load a tablet; SetList and DeleteCurrent call LoadTablet themselves.
  connect(m_pName, &QComboBox::textActivated, this, &CDlgSertabConfig::LoadTablet);
  // textChanged also fires for setText, so loaded and stepped codes refresh the labels as typed
  // ones do.
  connect(m_pNoKey, &QLineEdit::textChanged, this, &CDlgSertabConfig::UpdateCodeLabels);
  connect(m_pFirstKey, &QLineEdit::textChanged, this, &CDlgSertabConfig::UpdateCodeLabels);

  SerialEnumerator ports;
  for (const std::string& name : ports.Names()) m_pPort->addItem(QString::fromStdString(name));
  for (int baud : kBauds) m_pBaud->addItem(BaudText(baud));
  for (int bits : {7, 8}) m_pData->addItem(DataText(bits));
  for (const wchar_t* stop : {L"1", L"1.5", L"2"}) m_pStop->addItem(StopText(stop));
  for (const wchar_t* parity : {L"none", L"even", L"odd"}) m_pParity->addItem(ParityText(parity));
  for (int code = 1; code <= 3; ++code) m_pHandshake->addItem(FromWide(GetHandShakeString(code)));
  UpdateCodeLabels();
  // Created last, when the dialog is fully built; the stored information is restored before it is
  // applied.
  m_pWinPos = new CWinPosSize(this, "CDlgSertabConfig");
  m_pWinPos->WpsRestoreInfo();
  m_pWinPos->WpsSetPosition();
}

CDlgSertabConfig::~CDlgSertabConfig() {
  // Saved in the destructor body, while the dialog still exists as a widget, and before the helper
  // is deleted.
  m_pWinPos->WpsSaveInfo();
  delete m_pWinPos;
}

// The dialog is the parent and so owns the control; the number becomes its object name, by which
// it can be found.
QComboBox* CDlgSertabConfig::Combo(int id, bool editable) {
  auto* combo = new QComboBox(this);
  combo->setObjectName(QString::number(id));
  combo->setEditable(editable);
  return combo;
}

QLineEdit* CDlgSertabConfig::Edit(int id) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  return edit;
}

// May be called with null, which empties the name box and leaves the dialog without a list:
// LoadTablet and DeleteCurrent then do nothing, and accept ends as a cancel.
void CDlgSertabConfig::SetList(SerialTabletConfigList* list) {
  m_pList = list;
  m_pName->clear();
  if (!list) return;
  for (const SerialTabletConfig& c : *list) m_pName->addItem(QString::fromStdString(c.m_sName));
  if (const SerialTabletConfig* active = list->Active()) {
    // The active number counts from 1, the box from 0: tablet 3 is entry 2.
    m_pName->setCurrentIndex(list->m_nActive - 1);
    LoadTablet(QString::fromStdString(active->m_sName));
  } else {
    // No tablet chosen: the user picks or names one (the box does not show
    // a name whose settings the fields do not hold).
    m_pName->setCurrentIndex(-1);
    m_pName->setEditText(QString());
  }
  UpdateCodeLabels();
}

void CDlgSertabConfig::LoadTablet(const QString& name) {
  const int index = m_pList ? m_pList->FindName(name.toStdString()) : 0;
  // An unknown name leaves all controls as they are, so the values shown can serve as the start
  // for a new tablet.
  if (index == 0) return;
  const SerialTabletConfig& c = (*m_pList)[static_cast<std::size_t>(index) - 1];
  m_pName->setEditText(QString::fromStdString(c.m_sName));
  m_pPort->setEditText(QString::fromStdString(c.m_sPort));
  // Selects the entry with exactly this text; when there is none, the combo keeps its present
  // selection.
  const auto select = [](QComboBox* combo, const QString& text) {
    const int at = combo->findText(text);
    if (at >= 0) combo->setCurrentIndex(at);
  };
  select(m_pBaud, BaudText(c.m_nBaud));
  select(m_pData, DataText(c.m_nData));
  select(m_pStop, StopText(GetStopBitString(c.m_nStop)));
  select(m_pParity, ParityText(GetParityString(c.m_nParity)));
  select(m_pHandshake, FromWide(GetHandShakeString(c.m_nHandshake)));
  m_pInit->setText(QString::fromStdString(c.m_sInit));
  m_pMask->setText(QString::fromStdString(c.m_sMask));
  // Converted to a whole number first, since QString::number on a double would write 1000000 as
  // "1e+06", which accept would read back as 1. Any fraction is dropped, in line with accept,
  // which reads whole numbers.
  m_pLength->setText(QString::number(static_cast<long long>(c.m_dLength)));
  m_pWidth->setText(QString::number(static_cast<long long>(c.m_dWidth)));
  m_pKeys->setText(QString::number(c.m_nKeys));
  m_pNoKey->setText(QString::number(c.m_nNoKeyCode));
  m_pFirstKey->setText(QString::number(c.m_nFirstKeyCode));
  UpdateCodeLabels();
}

// Forces any input into 1 to 255: an empty field or plain text gives 1, and 300 gives 255.
int CDlgSertabConfig::ReadCode(QLineEdit* edit) const { return std::clamp(LeadingNumber(edit->text()), 1, 255); }

// Number 1812 means the code for no key, any other the code for the first key. The field is
// clamped before the step and wrapped after it: 255 up gives 1, 1 down gives 255, and an empty
// field stepped up gives 2.
void CDlgSertabConfig::StepCode(int id, int step) {
  QLineEdit* edit = id == 1812 ? m_pNoKey : m_pFirstKey;
  int code = ReadCode(edit) + step;
  if (code > 255) code = 1;
  if (code < 1) code = 255;
  edit->setText(QString::number(code));
  UpdateCodeLabels();
}

// Works on the clamped code, not the raw text, so the label shows the character of the value
// accept would store. Codes without a visible character also gray the label out.
void CDlgSertabConfig::UpdateCodeLabels() {
  const std::pair<QLineEdit*, QLabel*> pairs[] = {{m_pNoKey, m_pNoKeyLabel}, {m_pFirstKey, m_pFirstKeyLabel}};
  for (const auto& [edit, label] : pairs) {
    const int code = ReadCode(edit);
    label->setText(AsciiText(code));
    label->setEnabled(code > 32 && code < 127);
  }
}

// Goes by the name in the box, so a name that is not in the list deletes nothing. The caller's
// list changes at once and Cancel does not bring the entry back.
void CDlgSertabConfig::DeleteCurrent() {
  if (!m_pList) return;
  const int index = m_pList->FindName(m_pName->currentText().toStdString());
  if (index == 0) return;
  m_pList->erase(m_pList->begin() + (index - 1));
  m_pName->clear();
  for (const SerialTabletConfig& c : *m_pList) m_pName->addItem(QString::fromStdString(c.m_sName));
  if (!m_pList->empty()) {
    // Shows the first remaining tablet and loads it, so that the name and the fields belong
    // together again.
    m_pName->setCurrentIndex(0);
    LoadTablet(m_pName->itemText(0));
  }
}

// The name decides what is written: a known one overwrites that tablet, a new one appends a
// tablet. Renaming in the box therefore creates a second entry and leaves the first untouched.
void CDlgSertabConfig::accept() {
  const QString name = m_pName->currentText().trimmed();
  if (name.isEmpty()) {
    VxPrompts::Message(QString::fromUtf8("Sie müssen einen Namen für die Konfiguration vergeben!"));
    // Returns without closing, so the user can enter a name and keeps the other input.
    return;
  }
  if (!m_pList) return QDialog::reject();
  int index = m_pList->FindName(name.toStdString());
  if (index == 0) {
    SerialTabletConfig fresh;
    fresh.m_sName = name.toStdString();
    m_pList->push_back(fresh);
    // The new entry is the last, so its one-based number equals the size: a fourth tablet gets 4
    // and sits at position 3.
    index = static_cast<int>(m_pList->size());
  }
  m_pList->m_nActive = index;
  // Taken only after the possible push_back, which may move the elements and would leave an
  // earlier reference dangling.
  SerialTabletConfig& c = (*m_pList)[static_cast<std::size_t>(index) - 1];
  c.m_sPort = m_pPort->currentText().trimmed().toStdString();
  c.m_nBaud = LeadingNumber(m_pBaud->currentText());
  c.m_nData = LeadingNumber(m_pData->currentText());
  // The code functions receive the whole entry text, such as "1.5 Stop", not just the number. The
  // temporary wide string lives until the call returns.
  c.m_nStop = GetStopBitCode(ToWide(m_pStop->currentText()).c_str());
  c.m_nParity = GetParityCode(ToWide(m_pParity->currentText()).c_str());
  c.m_nHandshake = GetHandShakeCode(ToWide(m_pHandshake->currentText()).c_str());
  // Init string and mask are stored untrimmed, unlike name and port, so leading and trailing
  // spaces survive.
  c.m_sInit = m_pInit->text().toStdString();
  c.m_sMask = m_pMask->text().toStdString();
  c.m_dLength = LeadingNumber(m_pLength->text());
  c.m_dWidth = LeadingNumber(m_pWidth->text());
  c.m_nKeys = LeadingNumber(m_pKeys->text());
  c.m_nFirstKeyCode = ReadCode(m_pFirstKey);
  c.m_nNoKeyCode = ReadCode(m_pNoKey);
  // Written last, when the entry and the active number are complete.
  m_pList->WriteToRegistry();
  QDialog::accept();
}

// ---------------------------------------------------------------------------

CDlgTabletWindow::CDlgTabletWindow(QWidget* parent) : QDialog(parent, Qt::Window) {
  setObjectName(QStringLiteral("666"));
  setWindowTitle(QStringLiteral("Tablet"));
  setModal(false);
  // Size used until SetTabletInfo supplies one. The start position 5000, 4000 is its centre.
  m_Default.m_dLength = 10000.0;
  m_Default.m_dWidth = 8000.0;
  m_Current.m_dX = m_Previous.m_dX = 5000.0;
  m_Current.m_dY = m_Previous.m_dY = 4000.0;
  resize(400, 320);
  m_pWinPos = new CWinPosSize(this, "CDlgTabletWindow");
  m_pWinPos->WpsRestoreInfo();
  m_pWinPos->WpsSetPosSize();
}

CDlgTabletWindow::~CDlgTabletWindow() {
  m_pWinPos->WpsSaveInfo();
  delete m_pWinPos;
}

// The window is created on the heap and shown without blocking; Kill is what disposes of it.
CDlgTabletWindow* CDlgTabletWindow::CreateDlgTabletWindow(QWidget* parent) {
  auto* window = new CDlgTabletWindow(parent);
  window->show();
  return window;
}

void CDlgTabletWindow::SetTabletName(const wchar_t* name) {
  if (name) setWindowTitle(QString::fromWCharArray(name));
}

// Copies the description, so the caller's object need not outlive the call. The pointer refers to
// one of the window's own members in either case and is never null; passing null goes back to the
// default size.
void CDlgTabletWindow::SetTabletInfo(const TabletInfo* info) {
  if (info) {
    m_Info = *info;
    m_pInfo = &m_Info;
  } else {
    m_pInfo = &m_Default;
  }
  Redraw(true);
}

void CDlgTabletWindow::SetTabletData(const TabletData& data) {
  m_Previous = m_Current;
  m_Current = data;
  Redraw(false);
}

void CDlgTabletWindow::SetVxDigitizer(VxDigitizer* digitizer) {
  m_pDigitizer = digitizer;
  Redraw(true);
}

// Ignores the erase flag, since each painting redraws everything. update() only schedules the
// painting, so several quick changes may be drawn as one.
void CDlgTabletWindow::Redraw(bool) { update(); }

// Hides at once but leaves the deletion to the event loop, because the call can come from inside
// closeEvent, where the window must survive until the handler returns.
void CDlgTabletWindow::Kill() {
  hide();
  deleteLater();
}

void CDlgTabletWindow::closeEvent(QCloseEvent* event) {
  // The window stays; closing stops the tablet, whose stop removes it.
  event->ignore();
  // Without a digitizer or an owner there is nothing to stop, and the window simply stays open.
  if (m_pDigitizer && m_pDigitizer->GetOwner()) m_pDigitizer->GetOwner()->StopDigitizer(m_pDigitizer);
}

// Fits the tablet into the client area less a margin of 16 pixels, keeping its proportions. A
// client of 400 by 320 leaves 368 by 288; a tablet of 10000 by 8000 then gets the scale 288 / 8000
// = 0.036 and a rectangle of about 360 by 288. When there is no room, the rectangle stays empty
// and the scale 0.
void CDlgTabletWindow::Layout(QSize client) {
  m_TabletRect = QRect();
  m_dScale = 0;
  if (client.width() <= 16 || client.height() <= 16) return;
  const QRect area = QRect(QPoint(0, 0), client).adjusted(16, 16, -16, -16);
  // Catches sides of 17 to 32 pixels, which pass the first check but are used up by the two
  // margins.
  if (area.width() <= 0 || area.height() <= 0) return;
  // A missing or negative side counts as 1, which keeps the divisions below valid.
  const double length = m_pInfo->m_dLength > 0 ? m_pInfo->m_dLength : 1;
  const double width = m_pInfo->m_dWidth > 0 ? m_pInfo->m_dWidth : 1;
  const bool tabletWide = length >= width;
  const bool byHeight = area.width() >= area.height() ? tabletWide : !tabletWide;
  m_dScale = byHeight ? area.height() / width : area.width() / length;
  // A tablet whose sides differ more than the area's would leave the
  // window: it is fitted into the area as a whole.
  m_dScale = std::min({m_dScale, area.height() / width, area.width() / length});
  m_TabletRect = QRect(16, 16, static_cast<int>(m_dScale * length), static_cast<int>(m_dScale * width));
}

// Tablet y grows upwards and window y downwards, so y is measured from the lower edge of the
// rectangle. With the scale 0.036 and a height of 288, the point 5000, 4000 lands at about 196,
// 160. Uses the results of the last Layout call.
QPoint CDlgTabletWindow::ToWindow(double x, double y) const {
  return QPoint(16 + static_cast<int>(m_dScale * x), 16 + m_TabletRect.height() - static_cast<int>(m_dScale * y));
}

void CDlgTabletWindow::paintEvent(QPaintEvent*) {
  // Computed anew for each painting, so a resize or a changed tablet size needs no handling of its
  // own.
  Layout(size());
  if (m_TabletRect.isEmpty()) return;
  QPainter p(this);
  // The frame lies in the middle of the margin; dark lines at the top and left and light ones at
  // the bottom and right make the surface look sunken.
  const QRect frame = rect().adjusted(8, 8, -8, -8);
  const QPalette& pal = palette();
  p.setPen(pal.color(QPalette::Dark));
  p.drawLine(frame.topLeft(), frame.topRight());
  p.drawLine(frame.topLeft(), frame.bottomLeft());
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(frame.bottomLeft(), frame.bottomRight());
  p.drawLine(frame.topRight(), frame.bottomRight());
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(m_TabletRect);
  if (m_pDigitizer && m_pDigitizer->IsProjectValid()) {
    // Two passes, active photos in red first and the others in green after them, so green covers
    // red where regions overlap.
    for (bool active : {true, false}) {
      for (VxPhoto* photo = m_pDigitizer->FindFirstPhoto(); photo; photo = m_pDigitizer->FindNextPhoto(photo, false)) {
        if (photo->IsActive() != active) continue;
        const VxRegion& region = photo->GetDigiRegion();
        double x1, y1, x2, y2;
        region.Get(x1, y1, x2, y2);
        p.setBrush(active ? QColor(255, 0, 0) : QColor(0, 255, 0));
        // Flipping y swaps top and bottom of the region, so the rectangle is normalized before
        // drawing.
        p.drawRect(QRect(ToWindow(x1, y1), ToWindow(x2, y2)).normalized());
      }
    }
  }
  // The cross of the current data only (a full repaint removes the previous one).
  p.setPen(QPen(QColor(255, 255, 0), 1));
  // A position is marked by lines across the full width and height of the tablet; any other state
  // crosses out the whole surface with its diagonals.
  if (m_Current.m_nState == TabletData::kPosition) {
    const QPoint at = ToWindow(m_Current.m_dX, m_Current.m_dY);
    p.drawLine(QPoint(m_TabletRect.left(), at.y()), QPoint(m_TabletRect.right(), at.y()));
    p.drawLine(QPoint(at.x(), m_TabletRect.top()), QPoint(at.x(), m_TabletRect.bottom()));
  } else {
    p.drawLine(m_TabletRect.topLeft(), m_TabletRect.bottomRight());
    p.drawLine(m_TabletRect.bottomLeft(), m_TabletRect.topRight());
  }
}

// Fills only slots that are still empty, so a launcher set earlier by the host stays and a second
// call changes nothing.
void VxRegisterTabletDialogs() {
  if (!VxLaunch::DlgSertabConfig.IsSet())
    VxLaunch::DlgSertabConfig.Set([](SerialTabletConfigList& list) {
      // Unattended and scripted runs answer no dialog: the start is cancelled.
      if (VxPrompts::GetMode() != VxPrompts::Mode::Interactive) return false;
      // Edits the caller's list in place; the result says whether the user confirmed.
      CDlgSertabConfig dialog(QApplication::activeWindow());
      dialog.SetList(&list);
      return dialog.exec() == QDialog::Accepted;
    });
  if (!VxLaunch::CreateTabletWindow.IsSet())
    VxLaunch::CreateTabletWindow.Set([](VxDigitizer* digitizer) -> VxTabletWindowBase* {
      // Has no parent, so it is a top-level window of its own; the caller gets it through the base
      // interface and ends it with Kill.
      CDlgTabletWindow* window = CDlgTabletWindow::CreateDlgTabletWindow(nullptr);
      window->SetVxDigitizer(digitizer);
      return window;
    });
}
