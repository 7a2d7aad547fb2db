#pragma once
// MD5 message digest (RFC 1321) and its result with the lower-case hex text.
//
// Use: Update as often as needed, then Finalize, then GetDigest. Finalize
// leaves the state unusable (words A and B are zeroed); call Init before
// hashing another message.

#include <cstdint>

class CMD5Digest {
 public:
  CMD5Digest();
  explicit CMD5Digest(const unsigned char raw[16]);
  CMD5Digest(const CMD5Digest&) = default;
  CMD5Digest& operator=(const CMD5Digest&) = default;

  // 32 lower-case hex digits (empty for a default digest).
  const char* GetHexDigest() const { return m_szText; }
  // The 16 raw bytes.
  operator const unsigned char*() const { return m_Raw; }
  // 1 when the raw bytes are equal, else 0.
  int operator==(const CMD5Digest& other) const;

 protected:
  void Update();

 private:
  friend class CMD5;
  unsigned char m_Raw[16];
  char m_szText[33];
};

class CMD5 {
 public:
  CMD5();
  CMD5(const CMD5&) = default;
  CMD5& operator=(const CMD5&) = default;

  void Init();
  void Update(const unsigned char* data, std::uint32_t len);
  // The characters of a zero-terminated text, without the terminator; null
  // is taken as the empty text.
  void Update(const char* text);
  void Finalize();

  CMD5Digest GetDigest() const { return m_Digest; }
  void GetDigest(CMD5Digest* digest) const {
    if (digest != nullptr) *digest = m_Digest;
  }

 private:
  void Transform(const unsigned char block[64]);

  std::uint32_t m_State[4];
  std::uint32_t m_Count[2];  // bits processed, low word first
  unsigned char m_Buffer[64];
  CMD5Digest m_Digest;
};
