#pragma once
// The main window's two tool bars: the main bar (100) and the tools bar
// (700), whose button 35528 becomes the overlay check combo box with its
// seven items, and the icons of their commands (the desktop theme's, else
// the program's own).

#include <QIcon>
#include <QString>

#include <vector>

class CCheckComboBox;
class CCoolBar;
class VxCommandRouter;

inline constexpr unsigned kMainToolBarId = 100;
inline constexpr unsigned kToolsBarId = 700;
// The tools bar's button that becomes the overlay combo box.
inline constexpr unsigned kOverlayComboCommand = 35528;

// One item of the overlay combo: its text and the commands sent when it is
// checked or unchecked.
struct VxOverlayItem {
  unsigned stringId;
  const char* text;
  unsigned onCheck;
  unsigned onUncheck;
};
const std::vector<VxOverlayItem>& VxOverlayItems();

// The commands of a tool bar (0 a separator); empty for other ids.
std::vector<unsigned> VxToolBarCommands(unsigned id);
// The icon of a command; a null icon when there is none.
QIcon VxCommandIcon(unsigned command);

struct VxToolButton;
// The buttons of a bar's command list (0 = separator): picture and menu text of each command.
std::vector<VxToolButton> VxToolButtonsOf(const std::vector<unsigned>& commands);
// Registers the tool bars 100 and 700 as tool bar resources.
void VxRegisterMainToolBars();
// Fills the bar with the router's actions of tool bar resource id; false
// when there is no such resource.
bool VxLoadRoutedToolBar(CCoolBar* bar, unsigned id, VxCommandRouter& router);
// Adds the seven overlay items with their command pairs.
void VxFillOverlayCombo(CCheckComboBox* combo);
