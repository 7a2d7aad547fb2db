#pragma once
// A drop-down list whose items carry check boxes. The closed combo shows the
// texts of the checked items joined by the list separator; the list stays
// open while the user checks items (left click or space toggles one, a
// right click checks all or, when all are checked, unchecks all). Each item
// can be bound to a pair of command identifiers that go to the command
// sink when the item is checked or unchecked.
//
// The check state of an item is its item data (Qt::CheckStateRole).

#include "core/base/Link.h"

#include <QComboBox>
#include <QString>

#include <functional>
#include <vector>

// The separator between the checked texts: the list separator of the
// exported lists with trailing white space removed and one blank appended.
QString VxCheckComboSeparator();
// The joined texts of the checked items.
QString VxCheckComboText(const std::vector<QString>& texts, const std::vector<int>& checks, const QString& separator);

// One command of a check or uncheck list, with the item text it belongs to.
struct VxCheckCommand {
  unsigned id = 0;
  QString text;
};

class CCheckComboBox : public QComboBox, public LinkHdl {
  Q_OBJECT

 public:
  using CommandSink = std::function<void(unsigned command, CCheckComboBox* combo)>;

  explicit CCheckComboBox(QWidget* parent = nullptr);
  ~CCheckComboBox() override;

  int GetDlgCtrlID() const { return m_nID; }
  void SetDlgCtrlID(int id) { m_nID = id; }

  // Sets an item's check (0 or 1); sends the item's check or uncheck command
  // to the sink. −1 (failure) for a bad index, else 0.
  int SetCheck(int index, int check);
  // 1 when checked, 0 when not, −1 for a bad index.
  int GetCheck(int index) const;
  void SelectAll(int check);

  // Where the command pairs go (null: nowhere).
  void SetSendTo(CommandSink sink) { m_SendTo = std::move(sink); }
  // Appends the pair of the next item index, with optional texts.
  void AddMessagePair(unsigned onCheck, unsigned onUncheck, const QString& checkText = {},
                      const QString& uncheckText = {});
  // The first index whose check or uncheck command is command; −1 when none.
  int GetIndexFromMsg(unsigned command) const;
  const std::vector<VxCheckCommand>& CheckCommands() const { return m_CheckCommands; }
  const std::vector<VxCheckCommand>& UncheckCommands() const { return m_UncheckCommands; }

  // Calls m_UpdateLink with the combo before the list opens; its result,
  // 0 when the link is not bound.
  virtual int OnUpdateCheckInfo();

  // What the closed combo shows.
  QString GetWindowText() const;

  // The combo whose list was opened last (null when it is gone).
  static CCheckComboBox* Current();

  void showPopup() override;
  void hidePopup() override;

  // Re-reads the checks from the owner's state; called with the combo.
  Link m_UpdateLink;

 signals:
  // An item was toggled in the open list (the parent's selection change).
  void CBN_SELCHANGE(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Toggle(int index);
  void AllOrNone();
  void RecalcText() const;

  mutable QString m_strText;
  mutable bool m_bTextUpdated = false;
  bool m_bClosing = false;
  std::vector<VxCheckCommand> m_CheckCommands;
  std::vector<VxCheckCommand> m_UncheckCommands;
  CommandSink m_SendTo;
  int m_nID = 0;
};
