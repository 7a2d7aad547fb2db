#pragma once
// A keyword (kind 1) or constant (kind 2) found by the last colouring run of
// the syntax-colouring editor, with its start position in the text.

class CSColorTokenRange {
 public:
  CSColorTokenRange() = default;
  CSColorTokenRange(int kind, int start) : m_nKind(kind), m_nStart(start) {}
  virtual ~CSColorTokenRange() = default;
  CSColorTokenRange(const CSColorTokenRange&) = default;
  CSColorTokenRange& operator=(const CSColorTokenRange&) = default;

  int Kind() const { return m_nKind; }
  int Start() const { return m_nStart; }

  bool operator==(const CSColorTokenRange& other) const {
    return m_nKind == other.m_nKind && m_nStart == other.m_nStart;
  }
  bool operator<(const CSColorTokenRange& other) const { return m_nStart < other.m_nStart; }
  bool operator<=(const CSColorTokenRange& other) const { return m_nStart <= other.m_nStart; }

  int m_nKind = 0;
  int m_nStart = 0;
};
