#pragma once
// The host's user interface in the window: alerts and message boxes as
// QMessageBox, file and folder choices as QFileDialog, plug-in dialogs as
// their registered Qt views (CadDialogViews.h), the wait cursor as the
// application's override cursor. The frame is the parent of all of them.

#include <QPointer>
#include <QWidget>

#include "cadhost/editor/HostUi.h"

namespace cadhost {

class CCadHostUi : public HostUi {
 public:
  explicit CCadHostUi(QWidget* parent) : mParent(parent) {}
  ~CCadHostUi() override;

  void Alert(std::string_view text) override;
  Answer MessageBox(std::string_view text, std::string_view caption, Buttons buttons) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  std::optional<std::string> ChooseFolder(std::string_view title, std::string_view initialFolder) override;
  int RunModal(DialogModel& model) override;
  void SetWaitCursor(bool on) override;
  void Beep() override;

  // The caption of alerts.
  static constexpr const char* kCaption = "VxCad";

 private:
  QPointer<QWidget> mParent;
  int mWaiting = 0;
};

}  // namespace cadhost
