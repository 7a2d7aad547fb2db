#pragma once
// Id tables: sets of object ids (VxIdTable), pairs of ids (VxIdPair,
// VxIdPairTable) and the two-dimensional table VxIdTable2D (the photo grid of
// a panorama). All of them read and write the keyword text format.
//
// Reading starts at the parser's current token and advances after every value
// taken, so a table read inside a block returns with the block's "}" current.
// Ids are read as unsigned 32-bit numbers. Sizes read from the text are
// checked against the remaining input before anything is allocated.

#include <iosfwd>
#include <vector>

#include "core/base/Link.h"
#include "core/base/TVxArray.h"

class VxParser;
class VxReaderObject;

class VxIdPair {
 public:
  VxIdPair(unsigned int first = 0, unsigned int second = 0) : m_nFirst(first), m_nSecond(second) {}
  VxIdPair(const VxIdPair&) = default;
  VxIdPair& operator=(const VxIdPair&) = default;
  virtual ~VxIdPair();

  unsigned int GetFirst() const { return m_nFirst; }
  unsigned int GetSecond() const { return m_nSecond; }
  void SetFirst(unsigned int id) { m_nFirst = id; }
  void SetSecond(unsigned int id) { m_nSecond = id; }
  void Set(unsigned int first, unsigned int second) {
    m_nFirst = first;
    m_nSecond = second;
  }

  // Both ids 0.
  void Clear() { m_nFirst = m_nSecond = 0; }
  // Lexicographic on (first, second), unsigned.
  bool operator<(const VxIdPair& b) const {
    return m_nFirst < b.m_nFirst || (m_nFirst == b.m_nFirst && m_nSecond < b.m_nSecond);
  }
  bool operator<=(const VxIdPair& b) const { return !(b < *this); }
  bool operator==(const VxIdPair& b) const { return m_nFirst == b.m_nFirst && m_nSecond == b.m_nSecond; }
  // Either id equals id.
  bool HasId(unsigned int id) const { return m_nFirst == id || m_nSecond == id; }
  // The second id when id is the first, otherwise the first id (whether or
  // not id is in the pair).
  unsigned int OtherId(unsigned int id) const { return id == m_nFirst ? m_nSecond : m_nFirst; }
  // Puts the smaller id first; true when the ids were exchanged.
  bool Sort();

 private:
  unsigned int m_nFirst;
  unsigned int m_nSecond;
};

class VxIdTable : public TVxArray<unsigned int>, public LinkHdl {
 public:
  VxIdTable() = default;
  VxIdTable(const VxIdTable&) = default;
  VxIdTable& operator=(const VxIdTable&) = default;
  ~VxIdTable() override;

  // Appends integer tokens until the first token that is not an integer:
  // a "}" ends reading normally and stays current; any other token raises
  // the parser status. Returns the number of ids in the table (ids that
  // were there before count too).
  int Read(VxReaderObject* reader);
  int Read(VxParser& parser, std::istream& is);
  // Each id left-aligned in 10 columns and a blank, a line end after every
  // 10th id and one more after the last.
  std::ostream& Write(std::ostream& os) const;
  // Does nothing.
  void DbgPrintf(const char* title) const;
};

class VxIdPairTable : public TVxArray<VxIdPair>, public LinkHdl {
 public:
  VxIdPairTable() = default;
  VxIdPairTable(const VxIdPairTable&) = default;
  VxIdPairTable& operator=(const VxIdPairTable&) = default;
  ~VxIdPairTable() override;

  // Puts the smaller id first in every pair; the order of the pairs stays.
  void SortIdPairs();

  // As VxIdTable::Read with two integers per pair (first, then second); a
  // "}" after the first integer of a pair ends reading and that incomplete
  // pair is dropped. Returns the number of pairs in the table.
  int Read(VxReaderObject* reader);
  int Read(VxParser& parser, std::istream& is);
  // Width 12 first (it pads the indentation after the final line end of an
  // empty table), then per pair the two ids left-aligned in 10 columns with
  // one blank between and two after, a line end after every 5th pair and
  // one more after the last.
  std::ostream& Write(std::ostream& os) const;
  // Does nothing.
  void DbgPrintf(const char* title) const;
};

// The photo grid of a panorama: columns x rows ids, row by row; cell (c, r)
// (both from 0) lies at r * columns + c. The first size is the column count.
class VxIdTable2D {
 public:
  VxIdTable2D() = default;
  // columns x rows cells, all 0.
  VxIdTable2D(int columns, int rows);
  VxIdTable2D(const VxIdTable2D& other);
  VxIdTable2D& operator=(const VxIdTable2D& other);
  virtual ~VxIdTable2D();

  int GetColumns() const { return m_nColumns; }
  int GetRows() const { return m_nRows; }
  unsigned int Get(int column, int row) const;
  void Set(int column, int row, unsigned int id);
  // The cells in file order (row by row); null for an empty table.
  const unsigned int* Cells() const { return m_Cells.empty() ? nullptr : m_Cells.data(); }

  // The column count, the row count, then columns x rows ids; the old
  // cells are replaced by a zero-filled table first. Negative sizes, or
  // more cells than the rest of the input can hold, raise the parser status
  // before anything is allocated. Returns 1.
  int Read(VxReaderObject* reader);
  int Read(VxParser& parser, std::istream& is);
  // The two sizes on one line, then one line per row.
  std::ostream& Write(std::ostream& os) const;

 private:
  void Allocate(int columns, int rows);

  std::vector<unsigned int> m_Cells;  // row by row
  int m_nColumns = 0;
  int m_nRows = 0;
};
