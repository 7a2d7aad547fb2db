#pragma once
// The keys and values of one root in memory. Names compare by simple case
// folding and keep the letter case of their first creation; sub-keys are
// kept in case-insensitive order (the order in which they are enumerated),
// values in the order of their creation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct VxRegValueEntry {
  std::string name;  // "" for the key's default value
  std::u32string folded;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

class VxRegKey {
 public:
  explicit VxRegKey(std::string name = std::string());
  VxRegKey(const VxRegKey& other);
  VxRegKey& operator=(const VxRegKey&) = delete;
  VxRegKey(VxRegKey&&) = default;
  VxRegKey& operator=(VxRegKey&&) = default;

  const std::string& Name() const { return m_Name; }
  const std::u32string& Folded() const { return m_Folded; }

  const std::vector<std::unique_ptr<VxRegKey>>& SubKeys() const { return m_SubKeys; }
  const std::vector<VxRegValueEntry>& Values() const { return m_Values; }

  VxRegKey* FindSubKey(std::string_view name);
  const VxRegKey* FindSubKey(std::string_view name) const;
  // The sub-key of that name, created when missing.
  VxRegKey& CreateSubKey(std::string_view name);
  bool DeleteSubKey(std::string_view name);

  const VxRegValueEntry* FindValue(std::string_view name) const;
  // Sets type and data; a new value goes to the end, an existing one keeps
  // its place and the case of its name.
  void SetValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
  bool DeleteValue(std::string_view name);

 private:
  std::vector<std::unique_ptr<VxRegKey>>::const_iterator LowerBound(const std::u32string& folded) const;

  std::string m_Name;
  std::u32string m_Folded;
  std::vector<std::unique_ptr<VxRegKey>> m_SubKeys;
  std::vector<VxRegValueEntry> m_Values;
};

// The limits of the Windows registry, kept so that a file can hold nothing
// Windows could not: keys at most 512 levels below their root, key names of
// at most 255 characters.
inline constexpr std::size_t kVxRegMaxKeyDepth = 512;
inline constexpr std::size_t kVxRegMaxKeyNameLength = 255;

// Why path (below a root, components joined by "\") cannot be a key: "key
// deeper than 512 levels" or "key name longer than 255 characters"; "" when
// it can.
std::string VxRegKeyPathProblem(std::string_view path);

// The components of a key path: separated by "\" only, empty components
// (doubled, leading or trailing separators) dropped. "" is the root itself.
std::vector<std::string> VxRegSplitPath(std::string_view path);

// The key at path below root, or null.
const VxRegKey* VxRegFindKey(const VxRegKey& root, std::string_view path);
VxRegKey* VxRegFindKey(VxRegKey& root, std::string_view path);
// The key at path, created with every missing key on the way.
VxRegKey& VxRegCreateKey(VxRegKey& root, std::string_view path);
