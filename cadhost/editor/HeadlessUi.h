#pragma once
// The host's user interface without a window: everything shown goes to the
// transcript, every answer comes from the input queue.
//   alert            "[ALERT] text"
//   message box      "[MSGBOX] caption: text"; answer "@answer <button>"
//                    (ok, cancel, yes, no, abort, retry, ignore; "@esc" is
//                    the box's cancel, where it has one)
//   file, folder     "[FILE] title"; answer "@file <path>", "@esc" cancels
//   modal dialog     "[DIALOG] Class"; answer "@dialog <Class> result=N
//                    field=value …": the fields go through the model's
//                    setters in the given order, then N is the result
//                    (1 without result=); "@esc" gives 2 (cancel)
//   beep             "[BEEP]"
// A token that does not answer what is shown, a dialog of another class, an
// unknown field or a refused value is a script fault ("[SCRIPT] …"); the
// box, choice or dialog is then cancelled.

#include <vector>

#include "cadhost/editor/HostUi.h"

namespace cadhost {

class Editor;

class HeadlessUi : public HostUi {
 public:
  explicit HeadlessUi(Editor& editor) : mEditor(editor) {}

  void Alert(std::string_view text) override;
  Answer MessageBox(std::string_view text, std::string_view caption, Buttons buttons) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  std::optional<std::string> ChooseFolder(std::string_view title, std::string_view initialFolder) override;
  int RunModal(DialogModel& model) override;
  void SetWaitCursor(bool on) override { mWaiting += on ? 1 : (mWaiting > 0 ? -1 : 0); }
  void Beep() override;

  bool waitCursorShown() const noexcept { return mWaiting > 0; }

 private:
  std::optional<std::string> choosePath(std::string_view title);
  // Applies the dialog token's words; false on a fault (already written).
  bool applyDialog(DialogModel& model, const std::vector<std::string>& words, int& result);

  Editor& mEditor;
  int mWaiting = 0;
};

}  // namespace cadhost
