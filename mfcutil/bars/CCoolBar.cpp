/*
 * Fills a tool bar from a resource and then alters single buttons by command number. The number
 * sits in each action's data, where CommandAction looks for it, so LoadToolBar has to run before a
 * drop-down or a control can be attached. A control put in a button's place takes over its number,
 * and the command can still be found.
 */
#include "mfcutil/bars/CCoolBar.h"

#include "mfcutil/bars/VxControlClasses.h"
#include "mfcutil/resources/VxToolBarResource.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>

namespace {

// Any other identifier, 0 included, goes to the top.
Qt::ToolBarArea AreaOf(unsigned dockBar) {
  switch (dockBar) {
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

}  // namespace

CCoolBar::CCoolBar(QWidget* parent) : QToolBar(parent) { SetToolbarFont(); }

CCoolBar::~CCoolBar() = default;

void CCoolBar::SetToolbarFont() {
  // The GUI font at the smallest size of the dialog font.
  m_ToolbarFont = QApplication::font();
  m_ToolbarFont.setPointSize(8);
}

int CCoolBar::Create(QMainWindow* parent, unsigned style, unsigned id) {
  // QMainWindow's saveState and restoreState tell tool bars apart by object name; id 5 gives
  // VxCoolBar5.
  if (id != 0) setObjectName(QStringLiteral("VxCoolBar%1").arg(id));
  if (parent != nullptr) parent->addToolBar(AreaOf(VxDockBarOfStyle(style)), this);
  return 1;
}

bool CCoolBar::LoadToolBar(unsigned id) {
  std::vector<VxToolButton> buttons;
  // Fails before anything is added, so the bar keeps its present buttons.
  if (!VxLoadToolBarResource(id, buttons)) return false;
  for (const VxToolButton& button : buttons) {
    // Command 0 marks a separator, which gets no data.
    if (button.command == 0) {
      addSeparator();
      continue;
    }
    QAction* action = addAction(button.icon, button.text);
    action->setData(button.command);
  }
  return true;
}

// An action without data reads as 0 in toUInt; the isValid test keeps it from matching command 0.
QAction* CCoolBar::CommandAction(unsigned command) const {
  for (QAction* action : actions())
    if (!action->isSeparator() && action->data().toUInt() == command && action->data().isValid()) return action;
  return nullptr;
}

void CCoolBar::SetButtonDropDown(unsigned command) {
  QAction* action = CommandAction(command);
  if (action == nullptr) return;
  // A menu that is already there stays, so a second call does not lose its entries.
  if (action->menu() == nullptr) action->setMenu(new QMenu(this));
  // The arrow needs a real tool button; a command whose place is held by another kind of control
  // is passed over here.
  if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

QMenu* CCoolBar::DropDownMenu(unsigned command) const {
  QAction* action = CommandAction(command);
  return action != nullptr ? action->menu() : nullptr;
}

QWidget* CCoolBar::InsertControl(const char* className, const QString& title, const QRect& rect, unsigned command,
                                 unsigned style) {
  // Looked up first, so that no control is made when it would have no place to go.
  QAction* button = CommandAction(command);
  if (button == nullptr) return nullptr;
  QWidget* control = VxCreateControl(className, this, title, style);
  if (control == nullptr) return nullptr;
  control->setProperty("VxCommand", command);
  control->setFixedWidth(rect.width());
  control->setFont(m_ToolbarFont);
  // The button marks the position, so the control goes in before it and the button is removed only
  // afterwards.
  QAction* place = insertWidget(button, control);
  place->setData(command);
  removeAction(button);
  control->show();
  m_Controls.push_back(control);
  return control;
}
