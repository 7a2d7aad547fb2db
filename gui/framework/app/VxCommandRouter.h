#pragma once
// How a command id reaches its handler. Windows and the application keep
// command tables (id -> command handler and update handler); the router asks
// them in a fixed order: the active MDI frame (which puts its panes first),
// the main window, the host's table, the framework's table. The first table
// with a handler for the id runs it; the first with an update handler
// decides the command's state. A command that no table handles is disabled.
//
// While the GUI is locked (CVexaAppBaseStatic::EnableGui), a command whose
// entry obeys the lock does nothing and shows disabled; new, open, exit and
// a few others stay usable.
//
// The router owns one QAction per command id (object name = the id); menus
// and tool bars share them, and their states are refreshed when a menu is
// about to show, when the active frame changes and on a timer for visible
// tool bars. GUI thread.

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QToolBar;

// The state an update handler gives a command.
struct VxCmdUI {
  unsigned id = 0;
  bool enabled = true;
  bool checkable = false;
  int check = 0;  // 0 unchecked, 1 checked, 2 indeterminate
  bool hasText = false;
  QString text;

  void Enable(bool on = true) { enabled = on; }
  void SetCheck(int state = 1) {
    checkable = true;
    check = state;
  }
  void SetText(const QString& newText) {
    hasText = true;
    text = newText;
  }
};

class VxCommandTable {
 public:
  using Handler = std::function<void()>;
  using Update = std::function<void(VxCmdUI&)>;
  struct Entry {
    Handler handler;
    Update update;
    bool obeysGuiLock = true;
  };

  // Adds or replaces the command's entry.
  void On(unsigned id, Handler handler, Update update = {});
  // An entry that stays usable while the GUI is locked.
  void OnUnlocked(unsigned id, Handler handler, Update update = {});
  // Only an update handler (the command runs elsewhere).
  void OnUpdate(unsigned id, Update update);
  void Remove(unsigned id);
  const Entry* Find(unsigned id) const;
  std::vector<unsigned> Ids() const;

 private:
  std::map<unsigned, Entry> m_Entries;
};

// A window that takes part in command routing: it appends its tables in
// the order they are asked (a frame its active pane first, then its own).
class VxCommandTarget {
 public:
  virtual ~VxCommandTarget();
  virtual void AppendCommandTables(std::vector<const VxCommandTable*>& chain) = 0;
};

class VxCommandRouter : public QObject {
  Q_OBJECT

 public:
  // Where in the order a source is asked.
  enum Rank { ActiveFrame, MainWindow, Host, Framework, RankCount };
  using Source = std::function<void(std::vector<const VxCommandTable*>&)>;

  explicit VxCommandRouter(QObject* parent = nullptr);
  ~VxCommandRouter() override;

  // Sets (or with an empty function clears) the source of a rank.
  void SetSource(Rank rank, Source source);
  // The tables in the order they are asked now.
  std::vector<const VxCommandTable*> Chain() const;

  // Runs the command; false when no table handles it or the GUI lock
  // refuses it.
  bool Dispatch(unsigned id);
  // The command's state as its update handler gives it.
  VxCmdUI QueryState(unsigned id) const;

  // The command's action, made on first use with its menu text, shortcut
  // and status tip; triggering it dispatches the command.
  QAction* Action(unsigned id);
  // Null when not made yet.
  QAction* FindAction(unsigned id) const;
  // Applies the command states to the actions (their ids are their object
  // names; separators and foreign actions are skipped).
  void UpdateActions(const QList<QAction*>& actions);
  void UpdateAllActions();
  // The menu's actions are updated each time it is about to show.
  void WatchMenu(QMenu* menu);
  // The bar's actions are updated by the timer while it is visible.
  void WatchToolBar(QToolBar* bar);
  // Updates every watched, visible tool bar (the timer's work).
  void UpdateToolBars();

  static constexpr int kToolBarUpdateMs = 250;

 private:
  std::array<Source, RankCount> m_Sources;
  std::map<unsigned, QAction*> m_Actions;
  std::vector<QPointer<QToolBar>> m_ToolBars;
};
