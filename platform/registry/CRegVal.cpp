/*
 * Turns numbers, texts, string lists and raw bytes into a typed byte buffer and reads them back.
 * The text setters convert to UTF-16 and end in SetText; string lists are first joined into one
 * block by SetStrings. New buffers come from Allocate, which keeps size and pointer in step: a
 * size of 0 goes with a null pointer. The readers test the stored type first and use the size to
 * avoid touching a null buffer.
 */
#include "platform/registry/CRegVal.h"

#include <bit>
#include <cstring>
#include <utility>

namespace {

// Little-endian UTF-16 bytes of a code unit, independent of the host order.
void PutUnit(std::uint8_t* at, char16_t unit) {
  at[0] = static_cast<std::uint8_t>(unit & 0xFF);
  at[1] = static_cast<std::uint8_t>(unit >> 8);
}

char16_t GetUnit(const std::uint8_t* at) { return static_cast<char16_t>(at[0] | (at[1] << 8)); }

// The text of size bytes of UTF-16LE at data: up to the first zero
// character, or to the end when there is none.
std::string TextOf(const std::uint8_t* data, std::uint32_t size) {
  std::u16string units;
  // An odd last byte is ignored: with size 5 the units at 0 and 2 are read, then i = 4 ends the
  // loop.
  for (std::uint32_t i = 0; i + 1 < size; i += 2) {
    const char16_t u = GetUnit(data + i);
    if (u == 0) break;
    units.push_back(u);
  }
  return VxRegUtf16ToUtf8(units.data(), units.size());
}

}  // namespace

CRegVal::CRegVal(std::uint32_t number) { SetValue(number); }

CRegVal::CRegVal(const VxRegText& text) { SetText(REG_SZ, VxRegUtf8ToUtf16(text.Str())); }

CRegVal::CRegVal(const void* bytes, std::uint32_t length) { SetValue(bytes, length); }

CRegVal::CRegVal(const std::vector<std::string>& strings) { SetValue(strings); }

// The moved-from pointer becomes null by itself, but the plain integers would keep their values,
// so they are reset to leave other an empty REG_NONE value.
CRegVal::CRegVal(CRegVal&& other) noexcept
    : m_pData(std::move(other.m_pData)),
      m_nSize(std::exchange(other.m_nSize, 0)),
      m_nType(std::exchange(other.m_nType, REG_NONE)) {}

CRegVal& CRegVal::operator=(CRegVal&& other) noexcept {
  if (this != &other) {
    m_pData = std::move(other.m_pData);
    m_nSize = std::exchange(other.m_nSize, 0);
    m_nType = std::exchange(other.m_nType, REG_NONE);
  }
  return *this;
}

CRegVal& CRegVal::operator=(std::uint32_t number) {
  SetValue(number);
  return *this;
}

CRegVal& CRegVal::operator=(const VxRegText& text) {
  SetText(REG_SZ, VxRegUtf8ToUtf16(text.Str()));
  return *this;
}

CRegVal& CRegVal::operator=(const std::vector<std::string>& strings) {
  SetValue(strings);
  return *this;
}

void CRegVal::Allocate(std::uint32_t size) {
  m_pData.reset();
  m_nSize = 0;
  if (size == 0) return;
  m_pData = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size) + 2);  // zero-filled
  m_nSize = size;
}

// The old buffer is freed before the copy, so bytes must not point into this value's own data.
// Null bytes count as size 0, yet the type is still set.
void CRegVal::Assign(std::uint32_t type, const void* bytes, std::uint32_t size) {
  Allocate(bytes != nullptr ? size : 0);
  if (m_nSize != 0) std::memcpy(m_pData.get(), bytes, m_nSize);
  m_nType = type;
}

void CRegVal::Clear() {
  Allocate(0);
  m_nType = REG_NONE;
}

// Only the characters are written; the terminator is there already because the buffer is
// zero-filled. The text "AB" gives 41 00 42 00 00 00 and size 6.
void CRegVal::SetText(std::uint32_t type, const std::u16string& units) {
  Allocate(static_cast<std::uint32_t>(2 * units.size() + 2));
  for (std::size_t i = 0; i < units.size(); ++i) PutUnit(m_pData.get() + 2 * i, units[i]);
  m_nType = type;
}

void CRegVal::SetStrings(const std::vector<std::u16string>& strings) {
  std::u16string block;
  for (const std::u16string& s : strings) {
    block += s;
    block.push_back(0);
  }
  // The closing zero character; an empty list is one empty string and the end.
  if (strings.empty()) block.push_back(0);
  // SetText adds the zero that closes the list: "a" and "b" become a 0 b 0 0, which is 10 bytes.
  SetText(REG_MULTI_SZ, block);
}

void CRegVal::SetValue(const void* bytes, std::uint32_t length) { Assign(REG_BINARY, bytes, length); }

void CRegVal::SetValue(const char* const* strings, int count) {
  std::vector<std::u16string> list;
  for (int i = 0; strings != nullptr && i < count; ++i) list.push_back(VxRegUtf8ToUtf16(VxRegText(strings[i]).Str()));
  SetStrings(list);
}

void CRegVal::SetValue(const wchar_t* const* strings, int count) {
  std::vector<std::u16string> list;
  for (int i = 0; strings != nullptr && i < count; ++i) list.push_back(VxRegUtf8ToUtf16(VxRegText(strings[i]).Str()));
  SetStrings(list);
}

void CRegVal::SetValue(const std::vector<std::string>& strings) {
  std::vector<std::u16string> list;
  for (const std::string& s : strings) list.push_back(VxRegUtf8ToUtf16(s));
  SetStrings(list);
}

void CRegVal::SetValue(const char* text, int expand) {
  SetText(expand != 0 ? REG_EXPAND_SZ : REG_SZ, VxRegUtf8ToUtf16(VxRegText(text).Str()));
}

void CRegVal::SetValue(const wchar_t* text, int expand) {
  SetText(expand != 0 ? REG_EXPAND_SZ : REG_SZ, VxRegUtf8ToUtf16(VxRegText(text).Str()));
}

void CRegVal::SetValue(const std::string& text, int expand) {
  SetText(expand != 0 ? REG_EXPAND_SZ : REG_SZ, VxRegUtf8ToUtf16(text));
}

void CRegVal::SetValue(std::uint32_t number) {
  Allocate(4);
  // Shifting fixes the byte order whatever the host: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) m_pData[i] = static_cast<std::uint8_t>(number >> (8 * i));
  m_nType = REG_DWORD;
}

int CRegVal::GetValue(std::string& text) const {
  if (m_nType != REG_SZ && m_nType != REG_EXPAND_SZ && m_nType != REG_LINK) return 0;
  text = TextOf(m_pData.get(), m_nSize);
  return 1;
}

// The pointer is valid only until the buffer is replaced or freed. For REG_MULTI_SZ it shows the
// first string.
int CRegVal::GetValue(const char16_t*& text) const {
  if (m_nType != REG_SZ && m_nType != REG_EXPAND_SZ && m_nType != REG_LINK && m_nType != REG_MULTI_SZ) return 0;
  // The buffer always ends in a hidden zero character, so the text ends
  // within it even when the stored data lacks its own.
  static_assert(std::endian::native == std::endian::little, "the buffer holds UTF-16LE");
  static const char16_t kEmpty[1] = {0};
  text = m_nSize != 0 ? reinterpret_cast<const char16_t*>(m_pData.get()) : kEmpty;
  return 1;
}

int CRegVal::GetValue(std::uint32_t& number) const {
  if ((m_nType != REG_DWORD && m_nType != REG_DWORD_BIG_ENDIAN) || m_nSize < 4) return 0;
  // The casts come before the shifts because a byte of 0x80 or more, shifted by 24 as an int,
  // would reach the sign bit. REG_DWORD_BIG_ENDIAN is not swapped: bytes 00 00 00 01 give
  // 0x01000000.
  number = static_cast<std::uint32_t>(m_pData[0]) | (static_cast<std::uint32_t>(m_pData[1]) << 8) |
           (static_cast<std::uint32_t>(m_pData[2]) << 16) | (static_cast<std::uint32_t>(m_pData[3]) << 24);
  return 1;
}

int CRegVal::GetValue(void* bytes, std::uint32_t length) const {
  if (m_nType != REG_BINARY && m_nType != REG_RESOURCE_LIST && m_nType != REG_FULL_RESOURCE_DESCRIPTOR) return 0;
  if (m_nSize != length || (bytes == nullptr && length != 0)) return 0;
  if (length != 0) std::memcpy(bytes, m_pData.get(), length);
  return 1;
}

int CRegVal::GetValue(std::vector<std::string>& strings) const {
  if (m_nType != REG_MULTI_SZ) return 0;
  strings.clear();
  std::uint32_t at = 0;
  // Offsets are in bytes. For "ab" and "c" the first pass finds end = 4 and moves at to 6, the
  // second finds end = 8 and moves at to 10, where the closing zero stops the loop. A last string
  // without its zero is still taken, up to the end of the data.
  while (at + 1 < m_nSize) {
    std::uint32_t end = at;
    while (end + 1 < m_nSize && GetUnit(m_pData.get() + end) != 0) end += 2;
    if (end == at) break;  // an empty string ends the list
    strings.push_back(TextOf(m_pData.get() + at, end - at));
    at = end + 2;
  }
  return 1;
}
