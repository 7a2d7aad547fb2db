#pragma once
// The tool bar "VEXAMETRIC 10" (tool bar resource 6007): 41 entries with
// the separators, one of them (36536) replaced by a check combo box that
// switches the photo views' overlays. A button runs its facade command
// directly, or a plug-in command by name (SendPluginCommand: the running
// command is cancelled first). Each button is enabled by its rule: always,
// while there is a project document, or by the facade's CanExecute query;
// the rules are evaluated again after every command of the host, when the
// active window of the MDI area changes, when the current document goes,
// after every button and when the bar is shown.

#include <QPointer>
#include <QToolBar>

#include <span>

class CCheckComboBox;

namespace vexaacad {

inline constexpr unsigned kToolbarResourceId = 6007;
inline constexpr unsigned kComboId = 36536;

// One entry of the tool bar (id 0 is a separator), or one of the ids the
// bar handles without showing them.
struct VxAcadButtonRow {
  unsigned id;
  const char* icon;     // the resource name of the 22 x 16 icon
  const char* command;  // the plug-in command the button sends, or null
  void (*action)();     // what it runs directly, or null
  bool (*enabled)();    // its rule; null: always
};
// The 41 entries in order.
std::span<const VxAcadButtonRow> ToolbarButtons();
// The three ids without a button (36503, 36511, 36529).
std::span<const VxAcadButtonRow> HiddenToolbarCommands();

class MfcToolbar : public QToolBar {
 public:
  MfcToolbar();
  ~MfcToolbar() override;

  // Fills the bar from the tool bar resource; false when there is none.
  bool LoadToolBar(unsigned id);
  // Puts the check combo box with its seven items in place of the button
  // 36536 among the first 51; false (no combo box) without that button.
  bool InsertCheckCombo();
  CCheckComboBox* CheckCombo() const { return m_pCombo; }

  // Runs the command of an id: a button's, a hidden id's or one of the
  // combo box's twelve. False for an id the bar does not know.
  bool OnCommand(unsigned id);
  // Whether the bar runs the command of the id (a button's, a hidden id's,
  // one of the combo box's).
  static bool HandlesCommand(unsigned id);
  // Whether the command of a button or hidden id may run now.
  static bool IsCommandEnabled(unsigned id);
  // Applies the rules to every button.
  void UpdateButtonStates();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class CommandReactor;
  CommandReactor* m_pReactor = nullptr;
  CCheckComboBox* m_pCombo = nullptr;
  // The current document when the rules were applied last: when it goes
  // (its window closed), they are applied again.
  QPointer<QObject> m_pWatchedDocument;
};

// Cancels the running command, then sends "_<name>\n" to the current
// document.
void SendPluginCommand(const char* name);

// Where making the tool bar fails, for the tests: the alert of that step
// comes and there is no tool bar; NoComboButton loads a resource without
// the button 36536.
enum class VxToolbarFault { None, Allocate, Create, Load, NoComboButton };
void InjectToolbarFault(VxToolbarFault fault);

// Registers (or with register false removes) the tool bar resource 6007
// with the module's buttons, icons and tool tips.
void RegisterToolbarResource(bool registerIt);

// Creates the tool bar, fills it and docks it at the top of the host's
// main frame; null (after the alert "Impossible to create toolbar object.",
// "Impossible to create vexa toolbar." or "Impossible to load vexa
// toolbar.") when that fails, and null without an alert when the host has
// no window.
MfcToolbar* CreatePluginToolbar();

}  // namespace vexaacad
