#pragma once
// Tool bars by number: a module registers the buttons of each of its tool
// bars (command, image and tip text; command 0 is a separator); a tool bar
// loads them by number.

#include <QIcon>
#include <QString>

#include <functional>
#include <vector>

struct VxToolButton {
  unsigned command = 0;  // 0: a separator
  QIcon icon;
  QString text;
};

using VxToolBarBuilder = std::function<std::vector<VxToolButton>()>;

// Registers (or replaces, or with an empty builder removes) tool bar id.
void VxRegisterToolBarResource(unsigned id, VxToolBarBuilder builder);
// The buttons of tool bar id; false when none is registered.
bool VxLoadToolBarResource(unsigned id, std::vector<VxToolButton>& buttons);
