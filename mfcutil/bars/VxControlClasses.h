#pragma once
// Controls made by class name, for tool bars that embed controls: the
// standard ones ("CComboBox", "CEdit", "CButton") and any class a module
// registers.

#include <QString>

#include <functional>

class QWidget;

// Makes the control as a child of parent; title is a button's caption,
// style the class's style bits.
using VxControlFactory = std::function<QWidget*(QWidget* parent, const QString& title, unsigned style)>;

// Registers (or with an empty factory removes) a class name (compared
// exactly).
void VxRegisterControlClass(const char* className, VxControlFactory factory);
// The new control, or null for an unknown class or a factory that made
// none.
QWidget* VxCreateControl(const char* className, QWidget* parent, const QString& title, unsigned style);

// Combo box styles.
enum : unsigned { CBS_SIMPLE = 1, CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3 };
