#pragma once
// Import of registry files (an export of the Windows registry editor, or a
// file of this store) into the registry classes' backend, and export of a
// key tree into such a file.

#include <string>
#include <string_view>

struct VxRegImportResult {
  bool ok = false;
  std::string error;  // why not, when !ok
  int keys = 0;       // key sections read
  int values = 0;     // values set
  int deleted = 0;    // keys and values deleted
  int skipped = 0;    // unreadable lines and entries of roots that are not kept
};

// Merges the file's keys and values into HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE, each root under one lock. Fails without a change when
// the file cannot be read, has no version line or holds a key deeper than
// 512 levels or with a name longer than 255 characters (the error names its
// line), and with what was stored of other roots when a root cannot be
// written.
VxRegImportResult VxRegImportFile(const std::string& path);
VxRegImportResult VxRegImportText(std::string_view bytes);

// Writes the key fullKey ("HKEY_CURRENT_USER\Software\...") with everything
// below it into the file at path (replaced atomically). False with a reason
// when the key does not exist or the file cannot be written.
bool VxRegExportKey(std::string_view fullKey, const std::string& path, std::string& error);
