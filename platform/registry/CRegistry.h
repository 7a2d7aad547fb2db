#pragma once
// All access to the registry: a root key and the operations below it. Key
// paths are relative to the root, components separated by "\"; a null or
// empty value name is the key's default value. Names compare without regard
// to letter case and keep the case of their first creation.
//
// No operation throws, shows a message or logs: every failure (a missing key
// or value, a store that cannot be read or written, a type that does not fit
// a typed load) returns 0, and a typed load leaves its output unchanged.
// Values are stored as they are given: a number saved as a number is a
// REG_DWORD, a text a REG_SZ; no operation converts between types.
//
// Only HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are kept (both per user, see
// VxRegFileStore.h); every operation on another root returns 0.

#include "platform/registry/CRegVal.h"
#include "platform/registry/VxRegText.h"
#include "platform/registry/VxRegTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VxRegKey;

class CRegistry {
 public:
  CRegistry(HKEY root = HKEY_CURRENT_USER);
  // Copies the root; the copy starts without a sub-key list.
  CRegistry(const CRegistry& other);
  CRegistry& operator=(const CRegistry& other);
  virtual ~CRegistry();

  // ---- forms with an explicit root
  // 1 when the key has sub-keys or values; the counts (each optional) are
  // set to 0 first.
  static int HasEntries(const VxRegText& path, int* subKeys, int* values, HKEY root);
  // With a value name that value only; without one the key with everything
  // below it.
  static int DeleteKey(const VxRegText& path, const VxRegText& valueName, HKEY root);
  // Creates missing keys along the path.
  static int SaveKey(const VxRegText& path, const VxRegText& valueName, const CRegVal& value, HKEY root);
  // A failed load leaves value empty.
  static int LoadKey(const VxRegText& path, const VxRegText& valueName, CRegVal& value, HKEY root);

  // ---- the same below this object's root
  int HasEntries(const VxRegText& path, int* subKeys = nullptr, int* values = nullptr) const;
  int DeleteKey(const VxRegText& path, const VxRegText& valueName = nullptr) const;
  int SaveKey(const VxRegText& path, const VxRegText& valueName, const CRegVal& value) const;
  int LoadKey(const VxRegText& path, const VxRegText& valueName, CRegVal& value) const;

  // Typed loads: they succeed only when the value exists and its type fits
  // (see CRegVal::GetValue); a byte block must have exactly its stored size.
  int LoadKey(const VxRegText& path, const VxRegText& valueName, std::string& text) const;
  int LoadKey(const VxRegText& path, const VxRegText& valueName, std::uint32_t& number) const;
  int LoadKey(const VxRegText& path, const VxRegText& valueName, void* bytes, std::uint32_t length) const;
  int LoadKey(const VxRegText& path, const VxRegText& valueName, std::vector<std::string>& strings) const;
  // Typed saves: REG_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ.
  int SaveKey(const VxRegText& path, const VxRegText& valueName, const VxRegText& text) const;
  int SaveKey(const VxRegText& path, const VxRegText& valueName, std::uint32_t number) const;
  int SaveKey(const VxRegText& path, const VxRegText& valueName, const void* bytes, std::uint32_t length) const;
  int SaveKey(const VxRegText& path, const VxRegText& valueName, const std::vector<std::string>& strings) const;

  HKEY GetKey() const { return m_Root; }
  // Returns the previous root.
  HKEY SetKey(HKEY root);
  // There are no registries of other computers here: returns 0 and keeps
  // the root.
  int Connect(const VxRegText& computer, HKEY root);

  // Walks the tree below path (the root itself when path is null or ""):
  // flag bit 0 reports each value through OnValueHit, bit 1 each sub-key
  // through OnKeyHit before the walk enters it. Key paths are joined with
  // "\" below path. A callback returning 0 stops the walk, which then
  // returns 0, as does a missing key. The walk sees the keys as they were
  // when it started, so the callbacks may change the registry.
  int RegistryTreeWalk(const VxRegText& path, unsigned flags);

  // The names of the sub-keys below path down to maxDepth (0: the direct
  // children), each followed by ";", a key's name before the names below
  // it. The buffer form writes only whole names that fit with the closing
  // zero into capacity bytes. Both always return their result (1).
  int GetSubKeys(const VxRegText& path, char* buffer, std::size_t capacity, int maxDepth);
  std::string GetSubKeys(const VxRegText& path, int maxDepth);

 protected:
  // Called for a sub-key (its bare name) at depth (0 for the children of
  // the walk's start); non-zero continues. The default lists the name while
  // GetSubKeys runs and returns 0 otherwise.
  virtual int OnKeyHit(const char* keyName, std::uint16_t depth);
  // Called for a value of the key at keyPath; non-zero continues. The
  // default returns 1 while GetSubKeys runs and 0 otherwise.
  virtual int OnValueHit(const char* keyPath, const char* valueName, CRegVal& value, std::uint16_t depth);

  int RegTreeWalk(const std::string& path, const VxRegKey& key, unsigned flags, std::uint16_t depth);

 private:
  std::vector<std::string> ListSubKeys(const VxRegText& path, int maxDepth);

  HKEY m_Root;
  std::vector<std::string>* m_pSubKeyList = nullptr;  // set only while GetSubKeys runs
  int m_nMaxDepth = 0;
};
