#pragma once
// Instrument panoramas: a surveying instrument with a built-in camera takes
// a panorama as a grid of tile photos, and may deliver stitched panorama
// images too.
//
// VxZoriPanoInfo tells from a photo's file name whether it is a tile of such
// a panorama (IMG_PANO_<row>_<column>_<ddmmyy>_<hhmmss>.jpg) or a stitched
// image, with the tile's place and the date and time of the panorama.
//
// VxZarerUruzPano is an assembled panorama: one image made of the tiles laid
// out in a grid, tile width x tile height pixels each, with a frame of a few
// pixels between neighbours, and the table of the tile photos' ids (column c,
// row r; row 0 is the top row of the image). Tile (c, r) covers the pixel
// columns c (tile width + frame) ... + tile width and the pixel rows
// r (tile height + frame) ... + tile height from the top-left corner, ends
// included. Panorama coordinates of FindPhotoAndPixelXY and CalcOffset have
// x to the right from the left edge and y upward from the bottom edge.
//
// A project keeps its panoramas in a VxZoriPanoList and stores each as the
// body of a VIVAPANO block of the project file.

#include <iosfwd>

#include "core/base/TVxListHeader.h"
#include "core/base/VxIdTable.h"
#include "core/model/VxPhoto.h"

class VxMatrix;
class VxReaderObject;

class VxZoriPanoInfo {
 public:
  // The size limits of a single tile photo, in pixels.
  static constexpr int kMaxImageWidth = 2600;
  static constexpr int kMaxImageHeigth = 2000;

  // Classifies the photo by its file name (and its digitizing region); a
  // null photo is neither kind.
  explicit VxZoriPanoInfo(VxPhoto* photo);
  VxZoriPanoInfo(const VxZoriPanoInfo&) = default;
  VxZoriPanoInfo& operator=(const VxZoriPanoInfo&) = default;

  bool IsPanoImage() const { return m_bPanoImage; }
  bool IsStitchedImage() const { return m_bStitchedImage; }
  // Column and row both 0: the first tile of a panorama.
  bool IsPanoStart() const { return m_nColumn == 0 && m_nRow == 0; }
  // By date, then by time.
  bool operator<(const VxZoriPanoInfo& other) const;
  // "<prefix> <date> <time> <column> <row> Id <photo id> " on the debug channel.
  void dbgprintf(const char* prefix) const;

  unsigned int GetPhotoId() const { return m_nPhotoId; }
  int GetColumn() const { return m_nColumn; }
  int GetRow() const { return m_nRow; }
  // yymmdd and hhmmss as numbers.
  double GetDate() const { return m_dDate; }
  double GetTime() const { return m_dTime; }

 private:
  unsigned int m_nPhotoId = 0;
  bool m_bPanoImage = false;
  bool m_bStitchedImage = false;
  int m_nColumn = 0;
  int m_nRow = 0;
  double m_dDate = 0;
  double m_dTime = 0;
};

class VxZarerUruzPano : public VxPhoto {
 public:
  explicit VxZarerUruzPano(unsigned int id);
  // Oriented from the start.
  VxZarerUruzPano(unsigned int id, const String& name);
  // Reads the body of a VIVAPANO block.
  explicit VxZarerUruzPano(VxReaderObject* reader);
  // The found photo and pixel start at 0 in the copy.
  VxZarerUruzPano(const VxZarerUruzPano& other);
  VxZarerUruzPano& operator=(const VxZarerUruzPano& other);
  ~VxZarerUruzPano() override;

  void Init();

  // When the digitizing region has no width, it becomes (0, 0) ... (W, H),
  // the size of the whole panorama image.
  const VxRegion& GetDigiRegion() const override;
  bool IsZoriPanorama() const override { return true; }
  std::ostream& Write(std::ostream& os) const override;
  // Phototype, state and orientation afterwards are digital, active and
  // oriented, whatever the block held. Returns 1.
  int Read(VxReaderObject* reader) override;

  VxZarerUruzPano* Next() const { return static_cast<VxZarerUruzPano*>(VxListnode::Next()); }
  VxZarerUruzPano* Previous() const { return static_cast<VxZarerUruzPano*>(VxListnode::Previous()); }

  VxIdTable2D& GetPhotoIdTable() { return m_PhotoIdTable; }
  const VxIdTable2D& GetPhotoIdTable() const { return m_PhotoIdTable; }
  void SetPhotoIdTable(const VxIdTable2D& table) { m_PhotoIdTable = table; }
  int GetTileWidth() const { return m_nTileWidth; }
  void SetTileWidth(int w) { m_nTileWidth = w; }
  int GetTileHeight() const { return m_nTileHeight; }
  void SetTileHeight(int h) { m_nTileHeight = h; }
  int GetFrame() const { return m_nFrame; }
  void SetFrame(int f) { m_nFrame = f; }

  // n tiles of size pixels with a frame between neighbours.
  static int CalcTotalPixel(int n, int size, int frame);
  // The pixel rectangle of the tile at index (row by row in the table),
  // from the top-left corner. False (outputs untouched) for a table without
  // columns; an index outside the table gives its place in an extended grid.
  bool GetPixelRegion(int index, int& x0, int& y0, int& x1, int& y1) const;
  // Sets the translation (elements (0, 2) and (1, 2), counted from 0) of a
  // 3 x 3 matrix that places the tile at index in the panorama: x from the
  // left edge, y from the bottom edge or, with flip, from the top edge.
  // False (m untouched) for a table without columns or a matrix smaller
  // than 2 x 3.
  bool CalcOffset(int index, VxMatrix& m, bool flip) const;
  bool ContainsPhoto(unsigned int id) const;
  // The tile photo under a panorama coordinate; the found photo id and
  // pixel (from the tile's left edge, upward from its bottom edge) are
  // valid after a true result only. False inside a frame or outside the grid.
  bool FindPhotoAndPixelXY(double x, double y);
  unsigned int GetFoundPhotoId() const { return m_nFoundPhotoId; }
  double GetFoundPixelX() const { return m_dFoundPixelX; }
  double GetFoundPixelY() const { return m_dFoundPixelY; }
  // Both ids in the table (first occurrence row by row) and their columns
  // and rows each differ by less than d.
  bool AreSideBySide(unsigned int id1, unsigned int id2, int d) const;

  // Along one axis of tiles of size s with frame f: tile k covers
  // [k (s + f), k (s + f) + s], ends included; c below 0 falls into tile 0
  // with a negative l. False (k and l untouched) inside a frame, for a
  // coordinate that is not finite or lies beyond INT_MAX tiles, and for
  // negative sizes.
  static bool FindTileAndPixel(double c, int s, int f, int& k, double& l);

 private:
  // The table position of id: false when it is not there.
  bool FindInTable(unsigned int id, int& column, int& row) const;
  int TotalHeight() const;

  int m_nTileWidth = 0;
  int m_nTileHeight = 0;
  int m_nFrame = 0;
  VxIdTable2D m_PhotoIdTable;
  unsigned int m_nFoundPhotoId = 0;
  double m_dFoundPixelX = 0;
  double m_dFoundPixelY = 0;
};

class VxZoriPanoList : public TVxListHeader<VxZarerUruzPano>, public LinkHdl {
 public:
  VxZoriPanoList() = default;
  VxZoriPanoList(const VxZoriPanoList& other) : TVxListHeader<VxZarerUruzPano>(other), LinkHdl() {}
  VxZoriPanoList& operator=(const VxZoriPanoList& other) = default;

  // A panorama read from the VIVAPANO block the reader is in, appended; a
  // keyword without a block is refused as in VxPhotoList::AddPhoto.
  VxZarerUruzPano* AddPhoto(VxReaderObject* reader);
  int LnkAddPhoto(void* reader);
};
