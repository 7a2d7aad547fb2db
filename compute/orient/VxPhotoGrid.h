#pragma once
// VxPhotoGrid: the photo grid of the automatic orientation. A rectangular
// arrangement of photo ids, one cell per camera position of a strip or a
// block (0 = empty cell), with a pair window of half-widths x overlap and
// y overlap, and an optional selection of the photos that start pairs.
//
// The project keeps one grid and stores it as the AUTOORIENTGRID block:
//   AUTOORIENTGRID {
//           2    2
//           3    1
//          11   12   13
//   }
// The body holds the x overlap, the y overlap, the width, the height and
// then width x height cell values, x running fastest.

#include <iosfwd>
#include <set>
#include <vector>

#include "core/base/Link.h"
#include "core/base/VxIdTable.h"
#include "match/maps/ValArray2D.h"

class VxParser;
class VxPhoto;
class VxPhotoList;
class VxReaderObject;

class VxPhotoGrid : public LinkHdl {
 public:
  // No cells, both overlaps 2, no selection.
  VxPhotoGrid();
  // Copies the cells, both overlaps and the selection.
  VxPhotoGrid(const VxPhotoGrid& other);
  VxPhotoGrid& operator=(const VxPhotoGrid& other);
  ~VxPhotoGrid();

  // Frees the cells, then width x height cells set to 0. A size that is
  // not positive, or more than INT_MAX cells, leaves no cells.
  void CreateGrid(int width, int height);
  // The cell value; 0 outside the grid.
  unsigned int Get(int x, int y) const;
  // Sets the cell when 0 <= x < width and 0 <= y < height, else nothing.
  void Set(int x, int y, unsigned int id);
  bool IsSet() const { return GetXDim() * GetYDim() != 0; }
  int GetXDim() const { return m_Cells.GetWidth(); }
  int GetYDim() const { return m_Cells.GetHeight(); }

  int GetXOverlap() const { return m_nXOverlap; }
  int GetYOverlap() const { return m_nYOverlap; }
  void SetXOverlap(int n) { m_nXOverlap = n; }
  void SetYOverlap(int n) { m_nYOverlap = n; }

  std::set<unsigned int>& GetSelection() { return m_Selection; }
  const std::set<unsigned int>& GetSelection() const { return m_Selection; }

  // Reads the block body from the reader's current token: the four header
  // values, then the cells in index order. A "}" where a value is expected
  // ends reading without error (cells not read stay 0) and stays current.
  // A negative size, or more cells than the rest of the input can hold,
  // raises the parser status before anything is allocated; any other wrong
  // token raises the parser status as well. Returns width x height.
  int Read(VxReaderObject* reader);
  int Read(VxParser& parser, std::istream& is);
  // The block body: the two overlaps on one line, the two sizes on the
  // next, then the cells, 21 to a line.
  std::ostream& Write(std::ostream& os) const;

  // Handler form of Read for a Link.
  int LnkHdlRead(void* reader);

  // A file holding the AUTOORIENTGRID block. Reading a file that is
  // missing or holds no block leaves the grid as it is; read errors go to
  // the application log. True when a block was read without error.
  bool ReadFile(const char* path);
  // Replaces the file only when the whole block was written (a failure is
  // logged at level 1, the old file stays); true when it was written.
  bool WriteFile(const char* path) const;
  // The title (when given), the sizes and one line per row to the debug
  // channel.
  void DbgPrintf(const char* title) const;

  // The candidate pairs of the relative orientation into table (emptied
  // first), each as (smaller id, larger id), ascending: every two photos
  // whose cells lie within the pair window of each other. A cell starts
  // pairs when it holds a photo and the selection is empty or holds that
  // photo; its window runs from x - x overlap to x + x overlap - 1 (and so
  // in y), so the upper ends are exclusive, and the neighbour found there
  // need not be selected. Returns the pair count.
  int GetRelorPairs(VxIdPairTable& table);
  // The same after the selection became the ids of the list's photos
  // (empty for a null list) or of the vector's photos (null entries are
  // passed over); the selection stays for later calls.
  int GetRelorPairs(VxIdPairTable& table, const VxPhotoList* photos);
  int GetRelorPairs(VxIdPairTable& table, const std::vector<VxPhoto*>& photos);

 private:
  void CopyCells(const VxPhotoGrid& other);

  ValArray2DXY<unsigned int> m_Cells;
  int m_nXOverlap = 2;
  int m_nYOverlap = 2;
  std::set<unsigned int> m_Selection;
};
