/*
 * Implements the in-memory key tree and the path functions on top of it. Each key owns its
 * sub-keys, sorted by folded name for binary search, and its values in a plain list searched from
 * the front. Path functions split at the backslash and descend one component at a time from the
 * given root, so an empty path yields the root itself.
 */
#include "platform/registry/VxRegTree.h"

#include "platform/registry/VxRegText.h"

#include <algorithm>

// Folds m_Name, not the parameter, which has been moved from by then; this needs m_Name declared
// before m_Folded.
VxRegKey::VxRegKey(std::string name) : m_Name(std::move(name)), m_Folded(VxRegFoldName(m_Name)) {}

// Deep copy: every sub-key is cloned recursively, and appending in source order keeps the list
// sorted.
VxRegKey::VxRegKey(const VxRegKey& other) : m_Name(other.m_Name), m_Folded(other.m_Folded), m_Values(other.m_Values) {
  m_SubKeys.reserve(other.m_SubKeys.size());
  for (const auto& sub : other.m_SubKeys) m_SubKeys.push_back(std::make_unique<VxRegKey>(*sub));
}

std::vector<std::unique_ptr<VxRegKey>>::const_iterator VxRegKey::LowerBound(const std::u32string& folded) const {
  return std::lower_bound(m_SubKeys.begin(), m_SubKeys.end(), folded,
                          [](const std::unique_ptr<VxRegKey>& k, const std::u32string& f) { return k->m_Folded < f; });
}

const VxRegKey* VxRegKey::FindSubKey(std::string_view name) const {
  const std::u32string folded = VxRegFoldName(name);
  auto it = LowerBound(folded);
  return it != m_SubKeys.end() && (*it)->m_Folded == folded ? it->get() : nullptr;
}

VxRegKey* VxRegKey::FindSubKey(std::string_view name) {
  return const_cast<VxRegKey*>(static_cast<const VxRegKey*>(this)->FindSubKey(name));
}

VxRegKey& VxRegKey::CreateSubKey(std::string_view name) {
  auto key = std::make_unique<VxRegKey>(std::string(name));
  auto it = LowerBound(key->m_Folded);
  if (it != m_SubKeys.end() && (*it)->m_Folded == key->m_Folded) return **it;
  // Inserting at the lower bound keeps the order. Only the owning pointers shift, so references to
  // sibling keys stay valid.
  return **m_SubKeys.insert(it, std::move(key));
}

bool VxRegKey::DeleteSubKey(std::string_view name) {
  const std::u32string folded = VxRegFoldName(name);
  auto it = LowerBound(folded);
  if (it == m_SubKeys.end() || (*it)->m_Folded != folded) return false;
  // Destroys the whole subtree; pointers to keys or values inside it dangle afterwards.
  m_SubKeys.erase(it);
  return true;
}

const VxRegValueEntry* VxRegKey::FindValue(std::string_view name) const {
  const std::u32string folded = VxRegFoldName(name);
  for (const VxRegValueEntry& v : m_Values)
    if (v.folded == folded) return &v;
  return nullptr;
}

void VxRegKey::SetValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
  std::u32string folded = VxRegFoldName(name);
  for (VxRegValueEntry& v : m_Values) {
    if (v.folded == folded) {
      v.type = type;
      v.data = std::move(data);
      return;
    }
  }
  m_Values.push_back(VxRegValueEntry{std::string(name), std::move(folded), type, std::move(data)});
}

bool VxRegKey::DeleteValue(std::string_view name) {
  const std::u32string folded = VxRegFoldName(name);
  auto it =
      std::find_if(m_Values.begin(), m_Values.end(), [&](const VxRegValueEntry& v) { return v.folded == folded; });
  if (it == m_Values.end()) return false;
  m_Values.erase(it);
  return true;
}

std::string VxRegKeyPathProblem(std::string_view path) {
  std::size_t depth = 0;
  std::size_t characters = 0;  // of the current name
  // Runs one step past the last character so that the end closes the final name as a separator
  // would.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      // Empty components have no characters and add no level, in line with VxRegSplitPath.
      if (characters > 0 && ++depth > kVxRegMaxKeyDepth)
        return "key deeper than " + std::to_string(kVxRegMaxKeyDepth) + " levels";
      characters = 0;
    } else if ((static_cast<unsigned char>(path[i]) & 0xC0) != 0x80 && ++characters > kVxRegMaxKeyNameLength) {
      return "key name longer than " + std::to_string(kVxRegMaxKeyNameLength) + " characters";
    }
  }
  return std::string();
}

std::vector<std::string> VxRegSplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    // Drops empty components: "\A\\B\" gives "A" and "B".
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

const VxRegKey* VxRegFindKey(const VxRegKey& root, std::string_view path) {
  const VxRegKey* key = &root;
  for (const std::string& part : VxRegSplitPath(path)) {
    key = key->FindSubKey(part);
    if (key == nullptr) return nullptr;
  }
  return key;
}

VxRegKey* VxRegFindKey(VxRegKey& root, std::string_view path) {
  return const_cast<VxRegKey*>(VxRegFindKey(static_cast<const VxRegKey&>(root), path));
}

VxRegKey& VxRegCreateKey(VxRegKey& root, std::string_view path) {
  VxRegKey* key = &root;
  for (const std::string& part : VxRegSplitPath(path)) key = &key->CreateSubKey(part);
  return *key;
}
