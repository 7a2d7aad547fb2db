#pragma once
// The text files of the key store and of exports: the syntax of the Windows
// registry editor ("Windows Registry Editor Version 5.00"), written as UTF-8
// with LF line ends. One section per key with its full path, parents first,
// sub-keys in case-insensitive order, values in creation order. Strings that
// the quoted form cannot hold exactly are written as hex(1).
//
// Reading accepts what the registry editor of Windows writes: UTF-16LE with a
// byte-order mark, UTF-8 with or without one, "REGEDIT4" files in code page
// 1252, LF or CRLF, comments, blank lines, continued hex lines, deleted keys
// ("[-key]") and deleted values ("name"=-). A line that cannot be read is
// skipped with a debug message and counted; so is a key deeper than 512
// levels or with a name longer than 255 characters, which is also named in
// the document's refusal.

#include "platform/registry/VxRegTree.h"
#include "platform/registry/VxRegTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kVxRegHeader = "Windows Registry Editor Version 5.00";

// One change that a file asks for.
struct VxRegOperation {
  enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
  Kind kind = Kind::CreateKey;
  HKEY root{};
  std::string path;  // below the root, components joined by "\"
  std::string name;  // value name ("" for the default value)
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

struct VxRegDocument {
  bool hasHeader = false;  // a version line was found first
  std::vector<VxRegOperation> operations;
  int badLines = 0;
  // The first key section beyond the registry's limits (VxRegKeyPathProblem),
  // "line N: why"; such a section is skipped and counted as a bad line.
  std::string refusal;
};

// Reads the bytes of a file (any of the accepted encodings).
VxRegDocument VxRegParse(std::string_view bytes);

// Applies an operation to the tree of its root. False when it changes
// nothing (a missing key or value to delete, the root itself to delete, a
// key beyond the registry's limits).
bool VxRegApply(VxRegKey& root, const VxRegOperation& operation);

// The file text of key and everything below it; fullPath is the key's full
// name ("HKEY_CURRENT_USER\Software\...").
std::string VxRegFormat(const VxRegKey& key, std::string_view fullPath);

// One value line ("name"=data, wrapped as the registry editor wraps it).
std::string VxRegFormatValue(const VxRegValueEntry& value);

// True when a key or value name can be written into the file (no line breaks).
bool VxRegIsStorableName(std::string_view name);
