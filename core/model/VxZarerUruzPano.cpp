// Instrument panoramas: classification of tile photos, the assembled
// panorama with its tile layout, and its VIVAPANO block.

#include "core/model/VxZarerUruzPano.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ios>
#include <memory>
#include <ostream>
#include <utility>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxBlockValue.h"

namespace {

// The integer value of a token as the C library reads it: 0 without leading
// digits, saturating at the int range.
int IntegerValue(const String& text) {
  const char* p = text.chars();
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Once the value has passed INT_MAX, further digits are skipped, so a long run of digits
    // cannot overflow the long long. The last line then clamps the result.
    if (value <= INT_MAX) value = value * 10 + (*p - '0');
  }
  value = negative ? -value : value;
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

int ClampToInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// The decimal value of a token: its longest leading number, 0 without one.
double DecimalValue(const String& text) {
  const char* p = text.chars();
  const char* end = p + text.length();
  // from_chars takes a leading minus but no plus, so a plus is stepped over here.
  if (p != end && *p == '+') ++p;
  double value = 0;
  const auto result = std::from_chars(p, end, value);
  return result.ec == std::errc() ? value : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// VxZoriPanoInfo

VxZoriPanoInfo::VxZoriPanoInfo(VxPhoto* photo) {
  if (!photo) return;
  String name = VxGetFilename(photo->GetName());
  name.downcase();
  if (!name.contains("img") || !name.contains("pano")) return;
  // A tile name has a single dot, before the extension. This return and the next leave id, date
  // and time at 0.
  if (name.freq('.') >= 2) {
    m_bStitchedImage = true;
    return;
  }
  const VxRegion& region = photo->GetDigiRegion();
  if (region.Width() >= kMaxImageWidth || region.Height() >= kMaxImageHeigth) {
    m_bStitchedImage = true;
    return;
  }
  String tokens[10];
  // img_pano_002_003_040312_101500.jpg splits into seven tokens, with row 2 in tokens[2] and
  // column 3 in tokens[3].
  const int count = tokenize(name, tokens, 10, "_.");
  if (count >= 7) {
    m_nPhotoId = photo->GetId();
    m_nColumn = IntegerValue(tokens[3]);
    m_nRow = IntegerValue(tokens[2]);
    String date = tokens[4];
    // Year first makes the plain number comparison in operator< follow the calendar: 311209
    // becomes 091231, which is below 100101 from 010110. A shorter token is left as it is, since
    // the swaps touch index 5.
    if (date.length() >= 6) {
      // ddmmyy -> yymmdd: the first and the third pair change places.
      std::swap(date[0], date[4]);
      std::swap(date[1], date[5]);
    }
    m_dDate = DecimalValue(date);
    m_dTime = DecimalValue(tokens[5]);
    m_bPanoImage = true;
  } else if (count == 5) {
    // Five tokens are img, pano, date, time and extension, with no row or column. Any other count
    // below seven leaves both flags false.
    m_bStitchedImage = true;
    m_dDate = DecimalValue(tokens[2]);
    m_dTime = DecimalValue(tokens[3]);
  }
}

bool VxZoriPanoInfo::operator<(const VxZoriPanoInfo& other) const {
  if (m_dDate < other.m_dDate) return true;
  return !(m_dDate > other.m_dDate) && !(other.m_dDate > m_dDate) && m_dTime < other.m_dTime;
}

// The call needs its leading ::, because inside the class the bare name finds this member instead
// of the global function.
void VxZoriPanoInfo::dbgprintf(const char* prefix) const {
  ::dbgprintf("%s %.0f %.0f %03d %03d Id %d ", prefix ? prefix : "", m_dDate, m_dTime, m_nColumn, m_nRow,
              static_cast<int>(m_nPhotoId));
}

// ---------------------------------------------------------------------------
// VxZarerUruzPano

VxZarerUruzPano::VxZarerUruzPano(unsigned int id) : VxPhoto(id) { Init(); }

VxZarerUruzPano::VxZarerUruzPano(unsigned int id, const String& name) : VxPhoto(id, name) {
  Init();
  SetHasAOR(true);
}

// The id stays 0 unless a PHOTOID block supplies one. Init comes first, so keywords absent from
// the block keep their zeros.
VxZarerUruzPano::VxZarerUruzPano(VxReaderObject* reader) : VxPhoto(0u) {
  Init();
  Read(reader);
}

VxZarerUruzPano::VxZarerUruzPano(const VxZarerUruzPano& other)
    : VxPhoto(other),
      m_nTileWidth(other.m_nTileWidth),
      m_nTileHeight(other.m_nTileHeight),
      m_nFrame(other.m_nFrame),
      m_PhotoIdTable(other.m_PhotoIdTable) {
  SetHasAOR(other.HasAOR());
}

VxZarerUruzPano& VxZarerUruzPano::operator=(const VxZarerUruzPano& other) {
  if (&other == this) return *this;
  VxPhoto::operator=(other);
  m_nTileWidth = other.m_nTileWidth;
  m_nTileHeight = other.m_nTileHeight;
  m_nFrame = other.m_nFrame;
  m_PhotoIdTable = other.m_PhotoIdTable;
  // Unlike the copy constructor, assignment carries the last search result along.
  m_nFoundPhotoId = other.m_nFoundPhotoId;
  m_dFoundPixelX = other.m_dFoundPixelX;
  m_dFoundPixelY = other.m_dFoundPixelY;
  return *this;
}

VxZarerUruzPano::~VxZarerUruzPano() = default;

// Resets the numbers only; the photo id table keeps its contents.
void VxZarerUruzPano::Init() {
  m_nTileWidth = 0;
  m_nTileHeight = 0;
  m_nFrame = 0;
  m_nFoundPhotoId = 0;
  m_dFoundPixelX = 0;
  m_dFoundPixelY = 0;
}

// There is one frame fewer than there are tiles: 3 tiles of 80 with frame 4 give 240 + 8 = 248.
int VxZarerUruzPano::CalcTotalPixel(int n, int size, int frame) {
  // In 64 bits: sizes read from a file must not overflow here.
  return ClampToInt(static_cast<long long>(n) * size + static_cast<long long>(frame) * (n - 1LL));
}

int VxZarerUruzPano::TotalHeight() const { return CalcTotalPixel(m_PhotoIdTable.GetRows(), m_nTileHeight, m_nFrame); }

const VxRegion& VxZarerUruzPano::GetDigiRegion() const {
  // The computed region is stored, so later changes to tile size, frame or table do not show in it
  // while its width is not 0.
  if (DigiRegion.Width() == 0.0) {
    DigiRegion.Set(0.0, 0.0, CalcTotalPixel(m_PhotoIdTable.GetColumns(), m_nTileWidth, m_nFrame), TotalHeight());
  }
  return DigiRegion;
}

bool VxZarerUruzPano::GetPixelRegion(int index, int& x0, int& y0, int& x1, int& y1) const {
  const int columns = m_PhotoIdTable.GetColumns();
  if (columns <= 0) return false;
  // With 4 columns, index 6 is column 2, row 1. Tiles of 100 x 80 with frame 4 then give x 208 to
  // 308 and y 84 to 164.
  const long long c = index % columns;
  const long long r = index / columns;
  const long long left = c * (static_cast<long long>(m_nFrame) + m_nTileWidth);
  const long long top = r * (static_cast<long long>(m_nFrame) + m_nTileHeight);
  x0 = ClampToInt(left);
  x1 = ClampToInt(left + m_nTileWidth);
  y0 = ClampToInt(top);
  y1 = ClampToInt(top + m_nTileHeight);
  return true;
}

bool VxZarerUruzPano::CalcOffset(int index, VxMatrix& m, bool flip) const {
  const int columns = m_PhotoIdTable.GetColumns();
  if (columns <= 0 || m.GetZeilen() < 2 || m.GetSpalten() < 3) return false;
  const int c = index % columns;
  const int r = index / columns;
  // Counts the rows below the tile, since table rows run downward while y runs upward.
  const double rb = static_cast<double>(m_PhotoIdTable.GetRows()) - 1 - r;
  // SetElem counts from 1, so (1, 3) and (2, 3) are the translation elements.
  m.SetElem(1, 3, c * (static_cast<double>(m_nTileWidth) + m_nFrame));
  const double fromBottom = rb * (static_cast<double>(m_nTileHeight) + m_nFrame);
  // Both variants place the tile's bottom edge. For the top one of 3 rows of height 80 with frame
  // 4 that is 168 from the bottom, or 248 - 168 = 80 from the top with flip.
  m.SetElem(2, 3, flip ? TotalHeight() - fromBottom : fromBottom);
  return true;
}

bool VxZarerUruzPano::FindInTable(unsigned int id, int& column, int& row) const {
  const int columns = m_PhotoIdTable.GetColumns();
  const int rows = m_PhotoIdTable.GetRows();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (m_PhotoIdTable.Get(c, r) == id) {
        column = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}

bool VxZarerUruzPano::ContainsPhoto(unsigned int id) const {
  int c = 0, r = 0;
  return FindInTable(id, c, r);
}

bool VxZarerUruzPano::AreSideBySide(unsigned int id1, unsigned int id2, int d) const {
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (!FindInTable(id1, c1, r1) || !FindInTable(id2, c2, r2)) return false;
  // With d = 2 this accepts direct neighbours, diagonal ones included, and also an id paired with
  // itself; d = 1 accepts only the same cell.
  return std::abs(c1 - c2) < d && std::abs(r1 - r2) < d;
}

// Example with s = 100 and f = 4, so step 104: c = 250 gives n = 2 and l = 250 - 208 = 42, c = 204
// is the included end of tile 1, and c = 206 lies in the frame before tile 2.
bool VxZarerUruzPano::FindTileAndPixel(double c, int s, int f, int& k, double& l) {
  if (!std::isfinite(c) || s < 0 || f < 0) return false;
  if (c <= s) {
    k = 0;
    l = c;
    return true;
  }
  const double step = static_cast<double>(s) + f;
  // Step is 0 only when tile size and frame both are, and the division below must not see that.
  if (step <= 0) return false;
  // Tile n ends at s + n step; the first end at or beyond c is the tile,
  // unless c lies in the frame before it.
  double n = std::ceil((c - s) / step);
  // Up to INT_MAX a double holds whole numbers exactly, so the two loops can correct a rounding
  // error of the division in steps of one.
  if (n > INT_MAX) return false;
  while (n > 1 && c <= s + (n - 1) * step) n -= 1;
  while (c > s + n * step) n += 1;
  // The second loop may have raised n, and converting a double beyond the int range is undefined.
  if (n > INT_MAX) return false;
  // s + (n - 1) * step is the end of the previous tile; adding f gives the start of tile n.
  if (c < s + (n - 1) * step + f) return false;
  k = static_cast<int>(n);
  l = c - n * step;
  return true;
}

bool VxZarerUruzPano::FindPhotoAndPixelXY(double x, double y) {
  int c = 0;
  double px = 0;
  if (!FindTileAndPixel(x, m_nTileWidth, m_nFrame, c, px)) return false;
  // Stored before the vertical search, so a false result can leave a new x beside an old y and id.
  m_dFoundPixelX = px;
  int r = 0;
  double t = 0;
  // Tiles are counted from the top, so y is turned over for the search and the pixel is turned
  // back afterwards. With 3 rows of 80 and frame 4, y = 50 becomes 198, which is row 2 with t =
  // 30, and the found y is 50 again.
  if (!FindTileAndPixel(TotalHeight() - y, m_nTileHeight, m_nFrame, r, t)) return false;
  m_dFoundPixelY = m_nTileHeight - t;
  // The axis search does not know the grid size and never yields a negative tile, so only the
  // upper bounds are checked.
  if (c >= m_PhotoIdTable.GetColumns() || r >= m_PhotoIdTable.GetRows()) return false;
  m_nFoundPhotoId = m_PhotoIdTable.Get(c, r);
  return true;
}

namespace {

// Adapts the reader's keyword callbacks, which pass the reader as void*, to the parts of the
// panorama that are stored as nested blocks. It refers to the panorama without owning it.
class PanoBlockHandlers : public LinkHdl {
 public:
  PanoBlockHandlers(VxZarerUruzPano& pano, const VxStreamParser& sp) : m_Pano(pano), m_Value(sp) {}

  int LnkPhotoId(void* r) {
    // The qualified call reads only the base object's part; a plain Read would enter
    // VxZarerUruzPano::Read again.
    return m_Value.Block(static_cast<VxReaderObject*>(r),
                         [&] { m_Pano.VxObject::Read(static_cast<VxReaderObject*>(r)); });
  }
  int LnkScreenPos(void* r) {
    return m_Value.Block(static_cast<VxReaderObject*>(r), [&] {
      VxPosition pos;
      pos.Read(static_cast<VxReaderObject*>(r));
      m_Pano.SetScreenPos(pos);
    });
  }
  int LnkTable(void* r) {
    return m_Value.Block(static_cast<VxReaderObject*>(r),
                         [&] { m_Pano.GetPhotoIdTable().Read(static_cast<VxReaderObject*>(r)); });
  }

 private:
  VxZarerUruzPano& m_Pano;
  VxBlockValue m_Value;
};

}  // namespace

int VxZarerUruzPano::Read(VxReaderObject* reader) {
  // A null reader changes nothing and gives 0.
  if (!reader) return 0;
  PanoBlockHandlers h(*this, reader->GetStreamParser());
  using H = PanoBlockHandlers;
  // The entries hold the addresses of h and of this object's members, so h must live until
  // DoProcess returns.
  VxReaderObject keywords[] = {
      VxReaderObject("PHOTOID", Link(&h, &H::LnkPhotoId)),
      VxReaderObject("COMMENT", &Comment),
      VxReaderObject("SCREENPOS", Link(&h, &H::LnkScreenPos)),
      VxReaderObject("SCREENSIZE", &ScreenScale),
      VxReaderObject("SCREENFLAGS", &ScreenFlags),
      VxReaderObject("TILESIZE_X", &m_nTileWidth),
      VxReaderObject("TILESIZE_Y", &m_nTileHeight),
      VxReaderObject("FRAME", &m_nFrame),
      VxReaderObject("PANORAMA", Link(&h, &H::LnkTable)),
  };
  for (VxReaderObject& k : keywords) reader->RegisterObject(k);
  reader->DoProcess();
  // Set after DoProcess so that nothing read from the block can override these three.
  Phototype = Digital;
  ActiveFlag = 0;
  m_bHasAOR = true;
  return 1;
}

std::ostream& VxZarerUruzPano::Write(std::ostream& os) const {
  // The keywords below are the ones Read registers. Renaming or adding one here needs the same
  // change there, or the field is lost on reloading.
  const VxStreamFormatGuard keep(os);
  os << s12 << "PHOTOID" << w4 << VxBeginBlock;
  VxObject::Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "COMMENT" << w4 << VxQuoted(Comment.chars()) << Vxendl;
  os << s12 << "SCREENPOS" << w4 << VxBeginBlock;
  ScreenPos.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "SCREENSIZE" << p4 << w4 << ScreenScale << Vxendl;
  os << s12 << "SCREENFLAGS" << p4 << w4 << ScreenFlags << Vxendl;
  os << s12 << "TILESIZE_X" << w8 << m_nTileWidth << Vxendl;
  os << s12 << "TILESIZE_Y" << w8 << m_nTileHeight << Vxendl;
  os << s12 << "FRAME" << w8 << m_nFrame << Vxendl;
  os << s12 << "PANORAMA" << Vxendl << VxBeginBlockNL;
  m_PhotoIdTable.Write(os);
  return os << VxEndBlockNL << Vxendl;
}

// ---------------------------------------------------------------------------
// VxZoriPanoList

VxZarerUruzPano* VxZoriPanoList::AddPhoto(VxReaderObject* reader) {
  // VIVAPANO without a block is refused.
  VxBlockValue::RefuseBare(reader);
  // The unique_ptr holds the panorama until release passes it to the list.
  auto pano = std::make_unique<VxZarerUruzPano>(reader);
  return Add(pano.release());
}

int VxZoriPanoList::LnkAddPhoto(void* reader) {
  AddPhoto(static_cast<VxReaderObject*>(reader));
  return 1;
}
