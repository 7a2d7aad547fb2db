#pragma once
// A flat tool bar whose buttons can have drop-down arrows and which can
// hold controls (combo box, edit, button or any registered class) in place
// of buttons, shown in a small tool bar font. Buttons carry their command
// number (QAction::data).

#include "mfcutil/bars/VxBarLayout.h"

#include <QFont>
#include <QRect>
#include <QToolBar>

#include <vector>

class QMainWindow;
class QMenu;

class CCoolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CCoolBar(QWidget* parent = nullptr);
  ~CCoolBar() override;

  // Joins parent (a main window) at the side the style names. Returns 1.
  int Create(QMainWindow* parent, unsigned style = CBRS_TOP, unsigned id = 0);
  // The buttons of tool bar resource id (VxToolBarResource); false when
  // there is none.
  bool LoadToolBar(unsigned id);

  // The button of command, null when there is none.
  QAction* CommandAction(unsigned command) const;
  // Gives the button an arrow that opens its drop-down menu (filled by the
  // owner through DropDownMenu).
  void SetButtonDropDown(unsigned command);
  QMenu* DropDownMenu(unsigned command) const;

  // Puts a control of that class where the button of command was, rect's
  // width wide, in the tool bar font. Null when the class is unknown, the
  // control cannot be made or there is no such button.
  QWidget* InsertControl(const char* className, const QString& title, const QRect& rect, unsigned command,
                         unsigned style);
  const std::vector<QWidget*>& Controls() const { return m_Controls; }
  const QFont& ToolbarFont() const { return m_ToolbarFont; }

 private:
  void SetToolbarFont();

  std::vector<QWidget*> m_Controls;
  QFont m_ToolbarFont;
};
