#pragma once
// VxPhotoGridTable: what the photo grid editor edits, without widgets. One
// data row per strip, one data column per position along the strips, each
// cell the text the user typed (a photo id, empty for no photo), and the
// two overlaps of the grid. It sizes a new table from the photo count,
// names the columns like a spreadsheet, fills strips (also as a ring),
// loads a project's grid and builds one from the cells, and copies and
// pastes blocks of cells as tab-separated lines.
//
// Rows and columns here count the data cells from 0; the editor's header
// row and column are not part of the table.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

class VxPhotoGrid;

class VxPhotoGridTable {
 public:
  // The colour of a cell whose id is not a photo of the working project.
  static constexpr unsigned kUnknownRed = 239, kUnknownGreen = 16, kUnknownBlue = 16;

  // One data cell, both overlaps 4 until a grid is loaded.
  VxPhotoGridTable();

  // The side of a new table: the whole part of the square root of the
  // photo count, at least 5, less one (30 photos: 4; 100: 9; 3: 4).
  static unsigned InitialSide(std::size_t photoCount);
  // The spreadsheet name of column 1, 2, ...: A ... Z, AA ... AZ, BA ...
  // (empty for 0).
  static std::string ColumnLetters(unsigned column);
  // The leading decimal number of a cell text (blanks before it allowed);
  // 0 for empty or other text, and for a number beyond 32 bits.
  static unsigned ReadCell(const std::string& text);
  // The ids of a strip over photos in list order: from position `from` to
  // position `to` (backwards when to < from), then, for a ring, the first
  // min(overlap, count) of them once more. Empty when from == to or a
  // position is outside the list.
  static std::vector<unsigned> StripIds(const std::vector<unsigned>& listIds, int from, int to, bool ring, int overlap);

  unsigned Length() const { return m_nLength; }
  unsigned Strips() const { return m_nStrips; }
  // New sizes keep the cells that stay inside; 0 becomes 1.
  void SetLength(unsigned length);
  void SetStrips(unsigned strips);
  void Resize(unsigned length, unsigned strips);

  int XOverlap() const { return m_nXOverlap; }
  int YOverlap() const { return m_nYOverlap; }
  void SetXOverlap(int overlap) { m_nXOverlap = overlap; }
  void SetYOverlap(int overlap) { m_nYOverlap = overlap; }

  // The cell text; empty outside the table.
  const std::string& Cell(unsigned row, unsigned column) const;
  // Sets a cell inside the table (nothing outside).
  void SetCell(unsigned row, unsigned column, const std::string& text);

  // Writes the ids into the row from the column on, one per column, first
  // widening the table when they do not fit; true when it widened.
  bool PlaceStrip(unsigned row, unsigned column, const std::vector<unsigned>& ids);

  // The photos of the working project: a cell whose number is not one of
  // them is shown red (it stays in the table).
  void SetKnownIds(std::set<unsigned> ids) { m_KnownIds = std::move(ids); }
  bool IsUnknown(unsigned row, unsigned column) const;
  // The same for a cell text (an empty cell is never unknown).
  bool IsUnknownText(const std::string& text) const;

  // The grid's overlaps; a set grid also gives the sizes and its non-zero
  // cells ("%u"), the other cells empty.
  void Load(const VxPhotoGrid& grid);
  // The overlaps and a grid of the table's size with every cell read as a
  // number (ReadCell).
  void Build(VxPhotoGrid& grid) const;

  // The block of cells as lines of tab-separated texts, each line ended by
  // a line break (rows and columns clipped to the table).
  std::string Copy(unsigned firstRow, unsigned firstColumn, unsigned lastRow, unsigned lastColumn) const;
  // Empties the block (cut after a copy).
  void Clear(unsigned firstRow, unsigned firstColumn, unsigned lastRow, unsigned lastColumn);
  // Writes tab-separated lines into the cells from (row, column) on; what
  // falls outside the table is dropped. CR before LF is ignored.
  void Paste(unsigned row, unsigned column, const std::string& text);

 private:
  unsigned m_nLength = 1;
  unsigned m_nStrips = 1;
  int m_nXOverlap = 4;
  int m_nYOverlap = 4;
  std::vector<std::vector<std::string>> m_Cells;  // [row][column]
  std::set<unsigned> m_KnownIds;
};
