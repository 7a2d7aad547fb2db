#pragma once
// The Qt views of the plug-in dialogs: each dialog's issue registers, for
// its model class name, a factory that builds the view over the model. The
// window's RunModal looks the class up, builds the view with the frame as
// parent and runs it modally.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cadhost {

class DialogModel;

using DialogViewFactory = std::function<std::unique_ptr<QDialog>(DialogModel& model, QWidget* parent)>;

// Registers (or replaces) the view of the class; an empty factory removes it.
void registerDialogView(const std::string& className, DialogViewFactory factory);
// The registered factory, or an empty one.
DialogViewFactory dialogViewFor(std::string_view className);

}  // namespace cadhost
