/*
 * Loads, saves, deletes and lists registry entries through whichever backend VxGetRegistryBackend
 * returns. The static forms do the work: reads go through WithKey, and changes are packed into a
 * VxRegOperation that VxRegApply carries out inside the backend's Write. The member forms only add
 * m_Root, and the typed ones convert through a temporary CRegVal. Tree walks run on a copy of the
 * keys and report to virtual callbacks; ListSubKeys uses such a walk, passing its result list to
 * OnKeyHit through m_pSubKeyList.
 */
#include "platform/registry/CRegistry.h"

#include "platform/registry/VxRegBackend.h"
#include "platform/registry/VxRegFileFormat.h"
#include "platform/registry/VxRegTree.h"

#include <cstring>
#include <memory>

namespace {

bool IsStorablePath(const std::string& path) {
  if (!VxRegKeyPathProblem(path).empty()) return false;
  for (const std::string& part : VxRegSplitPath(path))
    if (!VxRegIsStorableName(part)) return false;
  return true;
}

// Runs read on the key at path; false when the root or the key is missing.
template <typename Read>
bool WithKey(HKEY root, const std::string& path, Read&& read) {
  // The key may be used only inside read, which must copy out what it needs. VxRegMemoryBackend
  // holds its mutex during the callback, so a registry operation started from read would lock it a
  // second time.
  bool found = false;
  const bool ok = VxGetRegistryBackend()->Read(root, [&](const VxRegKey& keys) {
    const VxRegKey* key = VxRegFindKey(keys, path);
    if (key != nullptr) found = read(*key);
  });
  return ok && found;
}

template <typename Typed>
int LoadTyped(HKEY root, const VxRegText& path, const VxRegText& valueName, Typed&& get) {
  // Loading into a temporary keeps the caller's output unchanged when the value is missing or get
  // rejects its type.
  CRegVal value;
  if (!CRegistry::LoadKey(path, valueName, value, root)) return 0;
  return get(value);
}

}  // namespace

CRegistry::CRegistry(HKEY root) : m_Root(root) {}

CRegistry::CRegistry(const CRegistry& other) : m_Root(other.m_Root) {}

CRegistry& CRegistry::operator=(const CRegistry& other) {
  m_Root = other.m_Root;
  m_pSubKeyList = other.m_pSubKeyList;
  m_nMaxDepth = other.m_nMaxDepth;
  return *this;
}

CRegistry::~CRegistry() = default;

int CRegistry::HasEntries(const VxRegText& path, int* subKeys, int* values, HKEY root) {
  if (subKeys != nullptr) *subKeys = 0;
  if (values != nullptr) *values = 0;
  std::size_t nSubKeys = 0, nValues = 0;
  if (!WithKey(root, path.Str(), [&](const VxRegKey& key) {
        nSubKeys = key.SubKeys().size();
        nValues = key.Values().size();
        return true;
      }))
    return 0;
  if (subKeys != nullptr) *subKeys = static_cast<int>(nSubKeys);
  if (values != nullptr) *values = static_cast<int>(nValues);
  // An existing key without entries returns 0 just like a missing one, so the result cannot tell
  // them apart.
  return nSubKeys != 0 || nValues != 0 ? 1 : 0;
}

int CRegistry::DeleteKey(const VxRegText& path, const VxRegText& valueName, HKEY root) {
  VxRegOperation op;
  // Null, not emptiness, decides: a null name removes the whole key, while an empty name that is
  // not null addresses the default value.
  op.kind = valueName.IsNull() ? VxRegOperation::Kind::DeleteKey : VxRegOperation::Kind::DeleteValue;
  op.path = path.Str();
  op.name = valueName.Str();
  return VxGetRegistryBackend()->Write(root, [&](VxRegKey& keys) { return VxRegApply(keys, op); }) ? 1 : 0;
}

int CRegistry::SaveKey(const VxRegText& path, const VxRegText& valueName, const CRegVal& value, HKEY root) {
  // Checked before the backend is asked, so a refused path or name changes nothing.
  if (!IsStorablePath(path.Str()) || !VxRegIsStorableName(valueName.Str())) return 0;
  const std::uint8_t* data = value.GetRawData();
  VxRegOperation op;
  op.kind = VxRegOperation::Kind::SetValue;
  op.path = path.Str();
  op.name = valueName.Str();
  op.type = value.GetType();
  // An empty value has no raw data; it is saved with its type and zero bytes.
  if (data != nullptr) op.data.assign(data, data + value.GetSize());
  return VxGetRegistryBackend()->Write(root, [&](VxRegKey& keys) { return VxRegApply(keys, op); }) ? 1 : 0;
}

int CRegistry::LoadKey(const VxRegText& path, const VxRegText& valueName, CRegVal& value, HKEY root) {
  value.Clear();
  return WithKey(root, path.Str(),
                 [&](const VxRegKey& key) {
                   const VxRegValueEntry* entry = key.FindValue(valueName.Str());
                   if (entry == nullptr) return false;
                   value.Assign(entry->type, entry->data.data(), static_cast<std::uint32_t>(entry->data.size()));
                   return true;
                 })
             ? 1
             : 0;
}

int CRegistry::HasEntries(const VxRegText& path, int* subKeys, int* values) const {
  // The root argument selects the static overload; without it the call would resolve to this
  // method again.
  return HasEntries(path, subKeys, values, m_Root);
}

int CRegistry::DeleteKey(const VxRegText& path, const VxRegText& valueName) const {
  return DeleteKey(path, valueName, m_Root);
}

int CRegistry::SaveKey(const VxRegText& path, const VxRegText& valueName, const CRegVal& value) const {
  return SaveKey(path, valueName, value, m_Root);
}

int CRegistry::LoadKey(const VxRegText& path, const VxRegText& valueName, CRegVal& value) const {
  return LoadKey(path, valueName, value, m_Root);
}

int CRegistry::LoadKey(const VxRegText& path, const VxRegText& valueName, std::string& text) const {
  return LoadTyped(m_Root, path, valueName, [&](const CRegVal& v) { return v.GetValue(text); });
}

int CRegistry::LoadKey(const VxRegText& path, const VxRegText& valueName, std::uint32_t& number) const {
  return LoadTyped(m_Root, path, valueName, [&](const CRegVal& v) { return v.GetValue(number); });
}

int CRegistry::LoadKey(const VxRegText& path, const VxRegText& valueName, void* bytes, std::uint32_t length) const {
  return LoadTyped(m_Root, path, valueName, [&](const CRegVal& v) { return v.GetValue(bytes, length); });
}

int CRegistry::LoadKey(const VxRegText& path, const VxRegText& valueName, std::vector<std::string>& strings) const {
  return LoadTyped(m_Root, path, valueName, [&](const CRegVal& v) { return v.GetValue(strings); });
}

int CRegistry::SaveKey(const VxRegText& path, const VxRegText& valueName, const VxRegText& text) const {
  return SaveKey(path, valueName, CRegVal(text), m_Root);
}

int CRegistry::SaveKey(const VxRegText& path, const VxRegText& valueName, std::uint32_t number) const {
  return SaveKey(path, valueName, CRegVal(number), m_Root);
}

int CRegistry::SaveKey(const VxRegText& path, const VxRegText& valueName, const void* bytes,
                       std::uint32_t length) const {
  return SaveKey(path, valueName, CRegVal(bytes, length), m_Root);
}

int CRegistry::SaveKey(const VxRegText& path, const VxRegText& valueName,
                       const std::vector<std::string>& strings) const {
  return SaveKey(path, valueName, CRegVal(strings), m_Root);
}

HKEY CRegistry::SetKey(HKEY root) {
  const HKEY previous = m_Root;
  m_Root = root;
  return previous;
}

int CRegistry::Connect(const VxRegText& /*computer*/, HKEY /*root*/) { return 0; }

int CRegistry::RegistryTreeWalk(const VxRegText& path, unsigned flags) {
  std::unique_ptr<VxRegKey> snapshot;
  if (!WithKey(m_Root, path.Str(), [&](const VxRegKey& key) {
        // The copy lets the callbacks run after Read has returned, when the backend's lock is no
        // longer held, so they can load and save themselves.
        snapshot = std::make_unique<VxRegKey>(key);
        return true;
      }))
    return 0;
  return RegTreeWalk(path.Str(), *snapshot, flags, 0);
}

// Reports a key's values first, then each sub-key followed by its whole subtree. Starting at "A"
// with a sub-key "B" that holds a value v, the calls are OnKeyHit("B", 0) and OnValueHit("A\B",
// "v", ..., 1). Sub-keys are entered even when flag bit 1 is clear, and a 0 from any level ends
// the entire walk.
int CRegistry::RegTreeWalk(const std::string& path, const VxRegKey& key, unsigned flags, std::uint16_t depth) {
  if ((flags & 1u) != 0) {
    for (const VxRegValueEntry& entry : key.Values()) {
      // OnValueHit gets a non-const value, so each call receives its own copy and cannot alter the
      // snapshot.
      CRegVal value;
      value.Assign(entry.type, entry.data.data(), static_cast<std::uint32_t>(entry.data.size()));
      if (!OnValueHit(path.c_str(), entry.name.c_str(), value, depth)) return 0;
    }
  }
  for (const auto& sub : key.SubKeys()) {
    if ((flags & 2u) != 0 && !OnKeyHit(sub->Name().c_str(), depth)) return 0;
    const std::string subPath = path.empty() ? sub->Name() : path + "\\" + sub->Name();
    if (!RegTreeWalk(subPath, *sub, flags, static_cast<std::uint16_t>(depth + 1))) return 0;
  }
  return 1;
}

int CRegistry::OnKeyHit(const char* keyName, std::uint16_t depth) {
  if (m_pSubKeyList == nullptr) return 0;
  // Names that lie too deep are skipped but still return 1, because 0 would also end the walk for
  // the remaining siblings. With m_nMaxDepth 0 and the keys A, A\B and C, the list is A and C.
  if (depth <= m_nMaxDepth) m_pSubKeyList->push_back(keyName);
  return 1;
}

int CRegistry::OnValueHit(const char* /*keyPath*/, const char* /*valueName*/, CRegVal& /*value*/,
                          std::uint16_t /*depth*/) {
  return m_pSubKeyList != nullptr ? 1 : 0;
}

std::vector<std::string> CRegistry::ListSubKeys(const VxRegText& path, int maxDepth) {
  std::vector<std::string> names;
  m_pSubKeyList = &names;
  m_nMaxDepth = maxDepth;
  RegistryTreeWalk(path, 2u);
  // The pointer refers to the local names, so it must be cleared before this method returns.
  m_pSubKeyList = nullptr;
  m_nMaxDepth = 0;
  return names;
}

std::string CRegistry::GetSubKeys(const VxRegText& path, int maxDepth) {
  std::string list;
  for (const std::string& name : ListSubKeys(path, maxDepth)) list += name + ";";
  return list;
}

int CRegistry::GetSubKeys(const VxRegText& path, char* buffer, std::size_t capacity, int maxDepth) {
  const std::vector<std::string> names = ListSubKeys(path, maxDepth);
  if (buffer == nullptr || capacity == 0) return 1;
  std::size_t used = 0;
  for (const std::string& name : names) {
    // With capacity 8 and the names ab, cde and f, used goes from 0 to 3 to 7; f would need 10
    // bytes, so the zero lands at index 7. The first name that does not fit ends the list, even if
    // a later one is shorter.
    if (used + name.size() + 2 > capacity) break;  // the name, ";" and the closing zero
    std::memcpy(buffer + used, name.data(), name.size());
    used += name.size();
    buffer[used++] = ';';
  }
  buffer[used] = 0;
  return 1;
}
