/*
 * Supplies the command lists, icons and overlay items of the two tool bars and fills a bar with
 * the router's actions. The bars have to be registered by VxRegisterMainToolBars before
 * VxLoadRoutedToolBar asks for them by id. Loading fetches the buttons and puts the router's
 * action of the same command on the bar in place of each, so a button contributes its command and,
 * if the action has none, its icon. A 0 in a list travels through as a button without picture or
 * text and ends up as a separator.
 */
#include "gui/framework/mainframe/VxMainToolBars.h"

#include "gui/framework/app/VxCommandRouter.h"
#include "gui/framework/app/VxCommandTexts.h"
#include "mfcutil/bars/CCoolBar.h"
#include "mfcutil/checks/CCheckComboBox.h"
#include "mfcutil/resources/VxToolBarResource.h"

#include <QAction>
#include <QFile>

#include <map>

namespace {

// Desktop theme names of the commands that have one.
const std::map<unsigned, const char*>& ThemeNames() {
  static const std::map<unsigned, const char*> names = {
      {57600, "document-new"},    {57601, "document-open"}, {57603, "document-save"},
      {57607, "document-print"},  {57664, "help-about"},    {35563, "insert-image"},
      {35661, "document-export"}, {57671, "help-contents"}, {57665, "application-exit"},
  };
  return names;
}

}  // namespace

const std::vector<VxOverlayItem>& VxOverlayItems() {
  // The two Bildmessungen items share the uncheck command 35516 and the two Objektpunkte items
  // share 35615, so unchecking either of a pair sends the same command.
  static const std::vector<VxOverlayItem> items = {
      {1333, "Bildmessungen", 35528, 35516},     {1339, "Bildmessungen + Abweichungen", 35614, 35516},
      {1335, "Objektpunkte", 35613, 35615},      {985, "Selektierte Objektpunkte", 35649, 35615},
      {1337, "Entzerrungsebenen", 35527, 35515}, {935, "Bildnummer", 35619, 35620},
      {999, "Epipolarlinie", 2339, 2340},
  };
  return items;
}

std::vector<unsigned> VxToolBarCommands(unsigned id) {
  switch (id) {
    case kMainToolBarId: return {57600, 57601, 35563, 57603, 35661, 0, 57607, 57664};
    case kToolsBarId:
      return {35519, 35522, 35658, 35518, 35521, 0, 35525, 35529, 35512, 35513, 35510, 35511, 0, kOverlayComboCommand};
    default: return {};
  }
}

QIcon VxCommandIcon(unsigned command) {
  const QString own = QStringLiteral(":/vexa/gui/framework/icons/%1.svg").arg(command);
  // A QIcon made from a missing file need not be null, so existence is tested first;
  // VxLoadRoutedToolBar takes a null icon to mean none.
  const QIcon fallback = QFile::exists(own) ? QIcon(own) : QIcon();
  const auto it = ThemeNames().find(command);
  if (it == ThemeNames().end()) return fallback;
  return QIcon::fromTheme(QString::fromLatin1(it->second), fallback);
}

std::vector<VxToolButton> VxToolButtonsOf(const std::vector<unsigned>& commands) {
  std::vector<VxToolButton> buttons;
  for (unsigned command : commands) {
    VxToolButton button;
    button.command = command;
    if (command != 0) {
      button.icon = VxCommandIcon(command);
      // Keeps the text part of the split menu text and drops the ampersands, which mark menu
      // mnemonics.
      button.text = VxSplitMenuText(VxCommandMenuText(command)).text.remove(QLatin1Char('&'));
    }
    buttons.push_back(button);
  }
  return buttons;
}

void VxRegisterMainToolBars() {
  for (unsigned id : {kMainToolBarId, kToolsBarId}) {
    // The id is captured by value, so the builder does not depend on the loop variable when it
    // runs.
    VxRegisterToolBarResource(id, [id] { return VxToolButtonsOf(VxToolBarCommands(id)); });
  }
}

bool VxLoadRoutedToolBar(CCoolBar* bar, unsigned id, VxCommandRouter& router) {
  std::vector<VxToolButton> buttons;
  if (!bar || !VxLoadToolBarResource(id, buttons)) return false;
  for (const VxToolButton& button : buttons) {
    if (button.command == 0) {
      bar->addSeparator();
      continue;
    }
    QAction* action = router.Action(button.command);
    // An icon the action already has wins over the one from the button.
    if (action->icon().isNull() && !button.icon.isNull()) action->setIcon(button.icon);
    bar->addAction(action);
  }
  router.WatchToolBar(bar);
  return true;
}

void VxFillOverlayCombo(CCheckComboBox* combo) {
  if (!combo) return;
  for (const VxOverlayItem& item : VxOverlayItems()) {
    combo->addItem(QString::fromUtf8(item.text));
    combo->AddMessagePair(item.onCheck, item.onUncheck);
  }
}
