#pragma once
// A typed registry value: the value type and a buffer holding the data in
// the Windows encodings byte for byte, so sizes and stored files agree with
// the registry of the Windows program:
//   REG_SZ, REG_EXPAND_SZ  UTF-16LE characters and one zero character
//                          (size 2 * length + 2);
//   REG_DWORD              four bytes, little-endian;
//   REG_BINARY             the bytes as given;
//   REG_MULTI_SZ           each string with its zero character, then one more
//                          zero character; an empty list is two zero characters.
// A value owns its buffer and is never copied, only moved.

#include "platform/registry/VxRegText.h"
#include "platform/registry/VxRegTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRegVal {
 public:
  CRegVal() = default;
  explicit CRegVal(std::uint32_t number);
  explicit CRegVal(const VxRegText& text);
  CRegVal(const void* bytes, std::uint32_t length);
  explicit CRegVal(const std::vector<std::string>& strings);
  CRegVal(const CRegVal&) = delete;
  CRegVal& operator=(const CRegVal&) = delete;
  CRegVal(CRegVal&& other) noexcept;
  CRegVal& operator=(CRegVal&& other) noexcept;
  ~CRegVal() = default;

  CRegVal& operator=(std::uint32_t number);
  CRegVal& operator=(const VxRegText& text);
  CRegVal& operator=(const std::vector<std::string>& strings);

  // Each form replaces the previous buffer.
  void SetValue(const void* bytes, std::uint32_t length);   // REG_BINARY
  void SetValue(const char* const* strings, int count);     // REG_MULTI_SZ
  void SetValue(const wchar_t* const* strings, int count);  // REG_MULTI_SZ
  void SetValue(const std::vector<std::string>& strings);   // REG_MULTI_SZ
  // REG_EXPAND_SZ when expand is non-zero, else REG_SZ; null stores "".
  void SetValue(const char* text, int expand = 0);
  void SetValue(const wchar_t* text, int expand = 0);
  void SetValue(const std::string& text, int expand = 0);
  void SetValue(std::uint32_t number);  // REG_DWORD

  // 1 when the stored type fits the output, else 0 and the output is left
  // untouched.
  int GetValue(std::string& text) const;                  // REG_SZ, REG_EXPAND_SZ, REG_LINK
  int GetValue(const char16_t*& text) const;              // also REG_MULTI_SZ; points into the buffer
  int GetValue(std::uint32_t& number) const;              // REG_DWORD, REG_DWORD_BIG_ENDIAN, as stored
  int GetValue(void* bytes, std::uint32_t length) const;  // binary kinds of exactly this size
  int GetValue(std::vector<std::string>& strings) const;  // REG_MULTI_SZ

  std::uint32_t GetSize() const { return m_nSize; }
  std::uint32_t GetType() const { return m_nType; }
  void SetType(std::uint32_t type) { m_nType = type; }
  // The buffer; null when the value is empty.
  const std::uint8_t* GetRawData() const { return m_nSize != 0 ? m_pData.get() : nullptr; }
  std::uint8_t* GetRawData() { return m_nSize != 0 ? m_pData.get() : nullptr; }

  // Replaces type and buffer with a copy of the given bytes.
  void Assign(std::uint32_t type, const void* bytes, std::uint32_t size);
  // Back to REG_NONE without data.
  void Clear();

 private:
  void SetText(std::uint32_t type, const std::u16string& units);
  void SetStrings(const std::vector<std::u16string>& strings);
  // Zero-filled buffer of size bytes (plus a hidden zero character, so text
  // without its own terminator still ends within the buffer).
  void Allocate(std::uint32_t size);

  std::unique_ptr<std::uint8_t[]> m_pData;
  std::uint32_t m_nSize = 0;
  std::uint32_t m_nType = REG_NONE;
};
