#pragma once
// The installer's log "PlugInst.log": plain 8-bit text, opened for
// appending at every write and closed again. It lies in the diagnostics
// folder (VxDiagDir.h), since an installed plug-in folder is read-only.

#include <ctime>
#include <string>

class VxPlugInstLog {
 public:
  // The log in the diagnostics folder.
  VxPlugInstLog();
  explicit VxPlugInstLog(std::string path);

  const std::string& Path() const { return m_Path; }

  // Appends the text; false when the file cannot be opened or written.
  bool Append(const std::string& text) const;

  // The lines at the start of the dialog, with the given local time.
  static std::string HeaderText(const std::tm& local);
  // The C library's 24-character date form of the time ("Sat Dec 19
  // 15:09:32 2026") and its line break, always in English.
  static std::string DateText(const std::tm& local);

 private:
  std::string m_Path;
};
