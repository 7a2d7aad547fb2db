#pragma once
// The tool bar "VEXAMETRIC 10 Tool" (tool bar resource 7031): 24 buttons
// and 5 separators. Each button hands its command's global name and a blank
// to the host as typed input, so it starts the command when none runs and
// answers the running command's prompt otherwise. The triangulation button
// (37012) is enabled exactly while the outside reconstruction program is
// available; the states are refreshed when the bar is shown and after every
// command of the host.

#include <QToolBar>

#include <span>

namespace vexatools {

inline constexpr unsigned kToolbarResourceId = 7031;
inline constexpr unsigned kTriangulateButtonId = 37012;

// One entry of the tool bar; id 0 is a separator.
struct VxToolButtonRow {
  unsigned id;
  const char* command;  // the text sent: global name and a blank
  const char* icon;     // the resource name of the 16 x 15 icon
};
// The 29 entries in order.
std::span<const VxToolButtonRow> ToolbarButtons();

class MfcToolbar : public QToolBar {
 public:
  MfcToolbar();
  ~MfcToolbar() override;

  // Fills the bar from the tool bar resource; false when there is none.
  bool LoadToolBar(unsigned id);
  // Enables every button, 37012 only while IsVexaCrustAvailable says so.
  void UpdateButtonStates();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class CommandReactor;
  CommandReactor* m_pReactor = nullptr;
};

// Where making the tool bar fails, for the tests: the alert of that step
// comes and there is no tool bar.
enum class VxToolbarFault { None, Allocate, Create, Load };
void InjectToolbarFault(VxToolbarFault fault);

// Registers (or with register false removes) the tool bar resource 7031
// with the module's buttons, icons and tool tips.
void RegisterToolbarResource(bool registerIt);

// Creates the tool bar and docks it at the top of the host's main frame;
// null (after the alert "Impossible to create toolbar object.",
// "Impossible to create toolbar." or "Impossible to load toolbar.") when it
// fails, and null without an alert when the host has no window.
MfcToolbar* CreateMfcToolbar();

}  // namespace vexatools
