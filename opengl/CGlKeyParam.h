#pragma once
// CGlKeyParam: one key press as the scene's key handlers receive it: the
// virtual-key code, the repeat count and the key flags (scan code in bits
// 0-7, bit 8 for an extended key, bit 14 when the key was already down).

class CGlKeyParam {
 public:
  CGlKeyParam(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags)
      : m_nChar(nChar), m_nRepCnt(nRepCnt), m_nFlags(nFlags) {}
  CGlKeyParam(const CGlKeyParam&) = default;
  CGlKeyParam& operator=(const CGlKeyParam&) = default;

  unsigned int m_nChar;
  unsigned int m_nRepCnt;
  unsigned int m_nFlags;
};
