/*
 * Creates controls from a class name, trying the built-in names first and then a shared table of
 * factories guarded by one mutex. A factory registered under a built-in name is therefore not
 * reached.
 */
#include "mfcutil/bars/VxControlClasses.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex g_Mutex;

std::map<std::string, VxControlFactory>& Registered() {
  static std::map<std::string, VxControlFactory> factories;
  return factories;
}

QWidget* MakeStandard(const std::string& name, QWidget* parent, const QString& title, unsigned style) {
  if (name == "CComboBox") {
    auto* combo = new QComboBox(parent);
    // Only the low two bits count: 1 and 2 give an editable box, 0 and 3 a plain list.
    combo->setEditable((style & 3) == CBS_SIMPLE || (style & 3) == CBS_DROPDOWN);
    return combo;
  }
  if (name == "CEdit") return new QLineEdit(parent);
  if (name == "CButton") return new QPushButton(title, parent);
  return nullptr;
}

}  // namespace

void VxRegisterControlClass(const char* className, VxControlFactory factory) {
  std::lock_guard lock(g_Mutex);
  if (factory)
    Registered()[className] = std::move(factory);
  else
    Registered().erase(className);
}

QWidget* VxCreateControl(const char* className, QWidget* parent, const QString& title, unsigned style) {
  const std::string name = className != nullptr ? className : "";
  if (QWidget* standard = MakeStandard(name, parent, title, style)) return standard;
  VxControlFactory factory;
  {
    std::lock_guard lock(g_Mutex);
    auto it = Registered().find(name);
    if (it == Registered().end()) return nullptr;
    // Copied so that the call happens after the lock is released; a factory may then register or
    // create controls without deadlocking.
    factory = it->second;
  }
  return factory(parent, title, style);
}
