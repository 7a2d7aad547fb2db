#pragma once
// The current document's user interface as the tools' commands use it:
// none without an editor (a command run by a test without a document).

#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"

#include <optional>

namespace vexatools {

inline cadhost::HostUi* CurrentUi() {
  cadhost::Editor* editor = cadhost::currentEditor();
  return editor ? &editor->ui() : nullptr;
}

// The host's wait cursor for the length of a scope, where there is a user
// interface to show it.
class OptionalWaitCursor {
 public:
  OptionalWaitCursor() {
    if (cadhost::HostUi* ui = CurrentUi()) m_Cursor.emplace(*ui);
  }

 private:
  std::optional<cadhost::WaitCursor> m_Cursor;
};

}  // namespace vexatools
