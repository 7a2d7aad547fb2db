/*
 * Provides the window, child layout and update steps that the concrete progress dialogs share.
 * Their constructors add labels and bars after the base has set the font, and later updates go
 * through SetText and ShowPosition. Only a changed position pumps events, which can re-enter code
 * that uses this dialog.
 */
#include "mfcutil/progress/VxProgressDialog.h"

#include "mfcutil/gdi/VxDialogUnits.h"
#include "mfcutil/progress/CTextProgressCtrl.h"
#include "mfcutil/progress/VxGuiThread.h"
#include "mfcutil/resources/VxMFCModule.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

VxProgressDialog::VxProgressDialog(QWidget* parent, unsigned dialogId, const QSize& sizeInUnits)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  VxCheckGuiThread("VxProgressDialog");
  const QByteArray captionKey = "D" + QByteArray::number(dialogId) + ".0";
  setWindowTitle(VxMFCModule().Text(captionKey.constData(), QStringLiteral("VEXAMETRIC 10")));
  setModal(false);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The font must be set before the size, because the dialog units are derived from font();
  // AddText and AddBar read the same font later.
  setFont(VxDialogFont());
  setFixedSize(VxMapDialogSize(sizeInUnits, VxDialogBaseUnitsOf(font())));
}

VxProgressDialog::~VxProgressDialog() = default;

QLabel* VxProgressDialog::AddText(const QRect& units) {
  // The dialog is the parent, so Qt deletes the label with it.
  auto* label = new QLabel(this);
  label->setGeometry(VxMapDialogRect(units, VxDialogBaseUnitsOf(font())));
  return label;
}

CTextProgressCtrl* VxProgressDialog::AddBar(const QRect& units) {
  auto* bar = new CTextProgressCtrl(this);
  bar->setGeometry(VxMapDialogRect(units, VxDialogBaseUnitsOf(font())));
  return bar;
}

void VxProgressDialog::Place() {
  QRect area;
  if (parentWidget() != nullptr) {
    // Centres on the top-level window that holds the parent, not on the parent widget itself.
    const QWidget* window = parentWidget()->window();
    area = window->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->geometry();
  }
  // With neither a parent nor a screen the area is invalid and the dialog stays where it is.
  if (area.isValid()) move(VxCentredCorner(area, frameGeometry().size()));
}

void VxProgressDialog::DoModeless() {
  VxCheckGuiThread("VxProgressDialog::DoModeless");
  Place();
  show();
}

void VxProgressDialog::PeekAndPumpMessages() {
  VxCheckGuiThread("VxProgressDialog::PeekAndPumpMessages");
  // Excluded input stays queued for later processing, so a click can't start another operation in
  // the middle of this one.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int VxProgressDialog::ShowPosition(CTextProgressCtrl* bar, int& last, int percent) {
  VxCheckGuiThread("VxProgressDialog::ShowPosition");
  if (percent != last) {
    bar->SetPos(percent);
    // Stored before pumping, so a nested call with the same percentage does nothing and doesn't
    // pump again.
    last = percent;
    PeekAndPumpMessages();
  }
  return bar->GetPos();
}

void VxProgressDialog::SetText(QLabel* label, const QString& text) {
  VxCheckGuiThread("VxProgressDialog::SetText");
  if (label->text() != text) label->setText(text);
}

// QDialog routes Escape and close requests here; doing nothing keeps the dialog open.
void VxProgressDialog::reject() {}
