#pragma once
// The machine-wide environment variables: one value per variable under
// HKEY_LOCAL_MACHINE "System\CurrentControlSet\Control\Session
// Manager\Environment" of the key store, value name = variable name.
//
// Here these values are the installer's record only: the real environment
// of the processes, /etc/environment and the shell profiles are never
// touched (the programs' launchers lie on PATH already and the libraries
// are found beside the programs), and nothing is broadcast.

#include <optional>
#include <string>
#include <vector>

class CEnvironment {
 public:
  virtual ~CEnvironment();

  static constexpr const char* kKey = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";

  // The value as text (a string, an expandable string or a link value, not
  // expanded); false when the value is missing or of another type.
  static bool Get(const std::string& name, std::string& text);
  // The text split at any of the separator characters: leading separators
  // are skipped, empty entries dropped, blanks stay part of the entries.
  // False when the text cannot be read; entries then stay as they were.
  static bool Get(const std::string& name, std::vector<std::string>& entries, const std::string& separators);
  // Writes the value, creating the key when missing. "Path" is written as
  // an expandable string (references to other variables stay as they are),
  // every other variable as a string. True on success.
  static bool Set(const std::string& name, const std::string& text);
  // The entries joined in order, each followed by the separator.
  static bool Set(const std::string& name, const std::vector<std::string>& entries, char separator);
  // Would tell running programs that the environment changed; here there
  // is no one to tell, so it does nothing.
  static void BroadcastChanged();

 private:
  CEnvironment() = default;
};

// The entries of a PATH text (separator ";"), as CEnvironment::Get splits.
std::vector<std::string> VxSplitPath(const std::string& text);

// PATH with the install folder: the entries of path in order, without the
// folders of earlier installations (an entry holding "vediruva" after its
// first character, in any letter case), then the folder; each entry
// followed by ";". Nothing when an entry already is the folder (compared
// without letter case): PATH then stays as it is.
std::optional<std::string> VxRewritePath(const std::string& path, const std::string& folder);

enum class VxPathUpdate {
  AlreadyOnPath,  // nothing written
  Written,
  Unreadable,  // the value exists but is no text: left as it is
  WriteFailed,
};

// The installer's update of the machine-wide PATH with the folder.
VxPathUpdate VxUpdateSystemPath(const std::string& folder);
