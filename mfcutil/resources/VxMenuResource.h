#pragma once
// Menus by number. A module registers a builder for each of its menus (the
// pop-up that a context menu shows); controls that are given a menu number
// load it here. Builders make the menu's texts through their module
// (VxResourceModule::Text "M<menu>.<command>") so that a pack translates
// them.

#include <functional>

class QMenu;
class QWidget;

// Makes the menu as a child of owner; its actions are connected to owner.
using VxMenuBuilder = std::function<QMenu*(QWidget* owner)>;

// Registers (or replaces, or with an empty builder removes) menu id.
void VxRegisterMenuResource(unsigned id, VxMenuBuilder builder);
// The menu, or null when no builder is registered or it made none.
QMenu* VxLoadMenuResource(unsigned id, QWidget* owner);
