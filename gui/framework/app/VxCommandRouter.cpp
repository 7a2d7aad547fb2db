/*
 * Finds, by command id, the handler to run and the state to show, and keeps one shared QAction per
 * id in step with them. A click on an action goes to Dispatch, which walks the chain of tables; a
 * menu about to show or the timer goes through UpdateActions to QueryState, which walks the same
 * chain for update handlers. The chain is collected anew from the sources on each call, so its
 * table pointers need to hold only that long.
 */
#include "gui/framework/app/VxCommandRouter.h"

#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/app/VxCommandTexts.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

// ---------------------------------------------------------------------------
// VxCommandTable

void VxCommandTable::On(unsigned id, Handler handler, Update update) {
  m_Entries[id] = Entry{std::move(handler), std::move(update), true};
}

void VxCommandTable::OnUnlocked(unsigned id, Handler handler, Update update) {
  m_Entries[id] = Entry{std::move(handler), std::move(update), false};
}

// Handler and lock flag of an existing entry stay; a new entry has no handler and obeys the GUI
// lock, and Dispatch passes over it to a later table.
void VxCommandTable::OnUpdate(unsigned id, Update update) { m_Entries[id].update = std::move(update); }

void VxCommandTable::Remove(unsigned id) { m_Entries.erase(id); }

const VxCommandTable::Entry* VxCommandTable::Find(unsigned id) const {
  const auto it = m_Entries.find(id);
  return it == m_Entries.end() ? nullptr : &it->second;
}

std::vector<unsigned> VxCommandTable::Ids() const {
  std::vector<unsigned> ids;
  ids.reserve(m_Entries.size());
  for (const auto& [id, entry] : m_Entries) ids.push_back(id);
  return ids;
}

VxCommandTarget::~VxCommandTarget() = default;

// ---------------------------------------------------------------------------
// VxCommandRouter

namespace {

// The id an action of the router carries (0 for any other action).
unsigned ActionId(const QAction* action) {
  if (!action || action->isSeparator()) return 0;
  bool ok = false;
  const unsigned id = action->objectName().toUInt(&ok);
  return ok ? id : 0;
}

}  // namespace

VxCommandRouter::VxCommandRouter(QObject* parent) : QObject(parent) {
  auto* timer = new QTimer(this);
  timer->setInterval(kToolBarUpdateMs);
  connect(timer, &QTimer::timeout, this, &VxCommandRouter::UpdateToolBars);
  timer->start();
}

VxCommandRouter::~VxCommandRouter() = default;

void VxCommandRouter::SetSource(Rank rank, Source source) { m_Sources[rank] = std::move(source); }

std::vector<const VxCommandTable*> VxCommandRouter::Chain() const {
  std::vector<const VxCommandTable*> chain;
  for (const Source& source : m_Sources)
    if (source) source(chain);
  return chain;
}

bool VxCommandRouter::Dispatch(unsigned id) {
  for (const VxCommandTable* table : Chain()) {
    const VxCommandTable::Entry* entry = table ? table->Find(id) : nullptr;
    if (!entry || !entry->handler) continue;
    // The first table with a handler settles the matter: when the lock refuses its entry, no later
    // table is tried.
    if (entry->obeysGuiLock && !CVexaAppBaseStatic::IsGuiEnabled()) return false;
    // The handler may change the tables (a frame closing): keep a copy.
    const VxCommandTable::Handler handler = entry->handler;
    handler();
    return true;
  }
  return false;
}

VxCmdUI VxCommandRouter::QueryState(unsigned id) const {
  VxCmdUI ui;
  ui.id = id;
  const std::vector<const VxCommandTable*> chain = Chain();
  const VxCommandTable::Entry* handlerEntry = nullptr;
  for (const VxCommandTable* table : chain) {
    const VxCommandTable::Entry* entry = table ? table->Find(id) : nullptr;
    if (!entry) continue;
    // Needed only when no update handler turns up; the handler and the update handler may come
    // from different tables.
    if (!handlerEntry && entry->handler) handlerEntry = entry;
    if (!entry->update) continue;
    // The lock flag of the entry with the update handler counts here, and that update handler is
    // not called while locked.
    if (entry->obeysGuiLock && !CVexaAppBaseStatic::IsGuiEnabled()) {
      ui.enabled = false;
      return ui;
    }
    entry->update(ui);
    return ui;
  }
  // No update handler: enabled when some table runs the command.
  ui.enabled = handlerEntry && (!handlerEntry->obeysGuiLock || CVexaAppBaseStatic::IsGuiEnabled());
  return ui;
}

QAction* VxCommandRouter::FindAction(unsigned id) const {
  const auto it = m_Actions.find(id);
  return it == m_Actions.end() ? nullptr : it->second;
}

QAction* VxCommandRouter::Action(unsigned id) {
  if (QAction* action = FindAction(id)) return action;
  const VxMenuText text = VxSplitMenuText(VxCommandMenuText(id));
  auto* action = new QAction(text.text, this);
  action->setObjectName(QString::number(id));
  action->setData(id);
  if (!text.shortcut.isEmpty()) action->setShortcut(text.shortcut);
  const QString tip = VxCommandStatusTip(id);
  action->setStatusTip(tip);
  action->setToolTip(tip.isEmpty() ? QString(text.text).remove(QLatin1Char('&')) : tip);
  // The tables are asked at the click, not when the action is made, so the handler can change with
  // the active frame.
  connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
  m_Actions[id] = action;
  return action;
}

void VxCommandRouter::UpdateActions(const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    const unsigned id = ActionId(action);
    // A foreign action may have a number as its name too; only the action stored under that id is
    // touched.
    if (id == 0 || FindAction(id) != action) continue;
    const VxCmdUI ui = QueryState(id);
    action->setEnabled(ui.enabled);
    if (ui.checkable) {
      // Qt ignores setChecked on an action that is not checkable, so this comes first. setChecked
      // emits toggled, not triggered, and so dispatches nothing; a check of 2 shows as checked.
      action->setCheckable(true);
      action->setChecked(ui.check != 0);
    }
    if (ui.hasText) action->setText(VxSplitMenuText(ui.text).text);
  }
}

void VxCommandRouter::UpdateAllActions() {
  QList<QAction*> actions;
  for (const auto& [id, action] : m_Actions) actions.append(action);
  UpdateActions(actions);
}

void VxCommandRouter::WatchMenu(QMenu* menu) {
  if (!menu) return;
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
}

void VxCommandRouter::WatchToolBar(QToolBar* bar) {
  if (bar) m_ToolBars.emplace_back(bar);
}

void VxCommandRouter::UpdateToolBars() {
  // A deleted bar leaves a null pointer in the list, which is skipped.
  for (const QPointer<QToolBar>& bar : m_ToolBars)
    if (bar && bar->isVisible()) UpdateActions(bar->actions());
}
