#pragma once
// What the host shows the user besides the command line: alerts, message
// boxes, file and folder choices, modal plug-in dialogs, the wait cursor and
// the beep. No Qt here: the window (cadhost/ui) fills it with widgets; the
// headless form (HeadlessUi) writes to the transcript and takes its answers
// from the input queue.

#include <optional>
#include <string>
#include <string_view>

namespace cadhost {

class DialogModel;

class HostUi {
 public:
  // The buttons of a message box, and the answers with the values the
  // plug-ins compare against (IDOK 1, IDCANCEL 2 …).
  enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
  enum Answer { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

  struct FileChoice {
    std::string title;
    std::string filter;       // "Bilder (*.tif *.jpg)"
    std::string initialPath;  // folder or file shown first
    bool save = false;        // a file to write (it may not exist yet)
  };

  virtual ~HostUi() = default;
  virtual void Alert(std::string_view text) = 0;
  virtual Answer MessageBox(std::string_view text, std::string_view caption, Buttons buttons) = 0;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
  virtual std::optional<std::string> ChooseFolder(std::string_view title, std::string_view initialFolder) = 0;
  // Shows the plug-in dialog of the model modally; the dialog's result
  // (1 OK, 2 Cancel, or the plug-in's own values).
  virtual int RunModal(DialogModel& model) = 0;
  // Nests: the cursor waits while any caller still asks for it.
  virtual void SetWaitCursor(bool on) = 0;
  virtual void Beep() = 0;
};

// The wait cursor for the length of a scope.
class WaitCursor {
 public:
  explicit WaitCursor(HostUi& ui) : mUi(ui) { mUi.SetWaitCursor(true); }
  ~WaitCursor() { mUi.SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HostUi& mUi;
};

}  // namespace cadhost
