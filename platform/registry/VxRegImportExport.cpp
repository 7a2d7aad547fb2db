/*
 * Imports registry files into the installed backend and exports a key with everything below it. An
 * import is parsed and checked as a whole before the first Write, so a refused file changes
 * nothing; its operations are then applied root by root, in file order within each root. An export
 * formats the keys inside the Read callback and saves the text afterwards.
 */
#include "platform/registry/VxRegImportExport.h"

#include "platform/registry/VxRegBackend.h"
#include "platform/registry/VxRegFileFormat.h"

#include "core/base/VxAtomicSave.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// The order of storing: when the second root fails, the changes to the first stay stored and
// counted.
constexpr HKEY kKeptRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};

bool IsKeptRoot(HKEY root) { return root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE; }

}  // namespace

VxRegImportResult VxRegImportText(std::string_view bytes) {
  VxRegImportResult result;
  const VxRegDocument doc = VxRegParse(bytes);
  if (!doc.hasHeader) {
    result.error = "not a registry file (no \"Windows Registry Editor Version 5.00\" or \"REGEDIT4\" line)";
    return result;
  }
  if (!doc.refusal.empty()) {
    // A key Windows could not hold: the file is no export of a registry.
    result.error = doc.refusal;
    return result;
  }
  result.skipped = doc.badLines;
  for (const VxRegOperation& op : doc.operations)
    if (!IsKeptRoot(op.root)) ++result.skipped;

  std::shared_ptr<VxRegBackend> backend = VxGetRegistryBackend();
  for (HKEY root : kKeptRoots) {
    int keys = 0, values = 0, deleted = 0;
    bool any = false;
    const bool stored = backend->Write(root, [&](VxRegKey& tree) {
      for (const VxRegOperation& op : doc.operations) {
        if (op.root != root) continue;
        any = true;
        const bool applied = VxRegApply(tree, op);
        switch (op.kind) {
          case VxRegOperation::Kind::CreateKey: ++keys; break;
          case VxRegOperation::Kind::SetValue: ++values; break;
          // Deletions count only when something was there to delete. Keys and values count per
          // operation, so a key listed twice counts twice.
          default: deleted += applied ? 1 : 0; break;
        }
      }
      // A root that the file does not mention gives false and is not rewritten.
      return any;
    });
    if (!any) continue;
    if (!stored) {
      result.error = "cannot store the keys of " + std::string(VxRegRootName(root));
      return result;
    }
    result.keys += keys;
    result.values += values;
    result.deleted += deleted;
  }
  result.ok = true;
  return result;
}

VxRegImportResult VxRegImportFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  // An empty file passes here and is refused by VxRegImportText for its missing header.
  if (!in || in.bad()) {
    VxRegImportResult result;
    result.error = "cannot read " + path;
    return result;
  }
  return VxRegImportText(bytes.str());
}

bool VxRegExportKey(std::string_view fullKey, const std::string& path, std::string& error) {
  const std::size_t sep = fullKey.find('\\');
  HKEY root{};
  if (!VxRegRootFromName(fullKey.substr(0, sep), root) || !IsKeptRoot(root)) {
    error = "not a key of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE: " + std::string(fullKey);
    return false;
  }
  const std::string below = sep == std::string_view::npos ? std::string() : std::string(fullKey.substr(sep + 1));
  std::string text;
  const bool read = VxGetRegistryBackend()->Read(root, [&](const VxRegKey& keys) {
    // The full name in the letter case of the stored keys.
    std::string fullName(VxRegRootName(root));
    const VxRegKey* key = &keys;
    for (const std::string& part : VxRegSplitPath(below)) {
      key = key->FindSubKey(part);
      // Leaves text empty, which is reported below as a missing key.
      if (key == nullptr) return;
      fullName += "\\" + key->Name();
    }
    text = VxRegFormat(*key, fullName);
  });
  if (!read || text.empty()) {
    error = "no such key: " + std::string(fullKey);
    return false;
  }
  // Runs after Read has returned, so the backend is not held up while the file is written.
  if (!VxSaveFileAtomic(
          path,
          [&](std::ostream& s) {
            return static_cast<bool>(s.write(text.data(), static_cast<std::streamsize>(text.size())));
          },
          std::ios::binary)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
