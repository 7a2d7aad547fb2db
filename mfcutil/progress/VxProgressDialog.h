#pragma once
// The common part of the modeless progress dialogs: a caption without a
// close button, the layout in dialog units of the dialog font, placement
// in the middle of the parent (the screen without one) above other
// windows, and pumping of the pending events while a long operation runs
// on the GUI thread. The user cannot dismiss it; its owner destroys it.

#include <QDialog>
#include <QRect>
#include <QSize>

class QLabel;
class CTextProgressCtrl;

class VxProgressDialog : public QDialog {
  Q_OBJECT

 public:
  ~VxProgressDialog() override;

  // Places the dialog and shows it without activating it.
  void DoModeless();
  // Handles pending events except user input.
  void PeekAndPumpMessages();

 protected:
  // dialogId names the caption's text key ("D451.0").
  VxProgressDialog(QWidget* parent, unsigned dialogId, const QSize& sizeInUnits);
  QLabel* AddText(const QRect& units);
  CTextProgressCtrl* AddBar(const QRect& units);
  // Sets the bar when percent differs from last (which it remembers) and
  // pumps; returns the bar's position afterwards.
  int ShowPosition(CTextProgressCtrl* bar, int& last, int percent);
  void SetText(QLabel* label, const QString& text);

  void reject() override;

 private:
  void Place();
};
