/*
 * Turns JPEG metadata segments and TIFF directories into one ExifInfo, which gathers the results
 * of successive calls until ResetJpgfile zeroes it. ProcessExif and ProcessTiff share a path:
 * ReadHeader fixes the byte order, WalkTiff walks the directories, and FinishExif derives values
 * from what was found. Within a directory, DecodeEntry bounds a value before it is read. The IPTC,
 * comment and frame segments write their fields directly, so where two sources fill one field, the
 * order of calls matters.
 */
#include "imaging/exif/ExifParser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/base/VxLogger.h"

namespace {

// Bytes of one value of each TIFF type (1 … 12).
const int kFormatBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

constexpr unsigned kTagMakerNote = 37500;
constexpr unsigned kTagExifDir = 34665;
constexpr unsigned kTagInteropDir = 40965;
constexpr unsigned kTagGpsDir = 34853;

unsigned BigEndian16(const std::uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }

// Copies at most limit bytes of the value (and no more than it has), up to
// its first zero byte, into text (which holds limit + 1).
void CopyText(char* text, std::size_t limit, const std::uint8_t* value, std::uint64_t bytes) {
  const std::size_t n = std::size_t(std::min<std::uint64_t>(limit, bytes));
  std::size_t i = 0;
  for (; i < n && value[i] != 0; ++i) text[i] = char(value[i]);
  text[i] = 0;
}

// Removes trailing white space (and, when unprintable is set, trailing
// control characters).
void TrimEnd(char* text, bool unprintable) {
  std::size_t n = std::strlen(text);
  while (n > 0) {
    const auto c = static_cast<unsigned char>(text[n - 1]);
    const bool space = c == ' ' || (c >= '\t' && c <= '\r');
    if (!space && !(unprintable && c < 0x20)) break;
    text[--n] = 0;
  }
}

// A tag's number as an int. Converting NaN or a value beyond the int range
// is undefined, and a wrapped value would give negative image sizes: such a
// value is refused with a log line, and the caller keeps its field.
bool TagInt(double value, unsigned tag, int& out, int lowest = std::numeric_limits<int>::min()) {
  // The bounds as doubles are exact; NaN fails both comparisons.
  if (!(value >= double(lowest) && value < 2147483648.0)) {
    VxApplicationLogger::Log(2, "EXIF tag %u: value %g out of range, ignored", tag, value);
    return false;
  }
  out = int(value);
  return true;
}

// A tag's number as a float field: NaN, infinity and values beyond the float
// range are refused the same way.
bool TagFloat(double value, unsigned tag, float& out) {
  if (!(std::fabs(value) <= double(std::numeric_limits<float>::max()))) {
    VxApplicationLogger::Log(2, "EXIF tag %u: value %g out of range, ignored", tag, value);
    return false;
  }
  out = float(value);
  return true;
}

constexpr unsigned kTagFocalLength35mm = 41989;

}  // namespace

// Compares by subtraction, so no sum can wrap: with length 100 and p at 90, 10 bytes fit and 11 do
// not. A pointer below base is refused before its difference is made unsigned.
bool ExifParser::Block::Holds(const std::uint8_t* p, std::uint64_t bytes) const {
  if (p < base) return false;
  const auto at = std::uint64_t(p - base);
  return at <= length && bytes <= length - at;
}

ExifParser::ExifParser() = default;

ExifParser::~ExifParser() = default;

void ExifParser::ResetJpgfile() {
  m_Info = ExifInfo();
  m_pThumbnailDir = nullptr;
  m_OrientationCount = 0;
  m_Walked.clear();
}

unsigned ExifParser::Get16(const std::uint8_t* p) const {
  return m_MotorolaOrder != 0 ? unsigned(p[0]) << 8 | p[1] : unsigned(p[1]) << 8 | p[0];
}

// The bytes are made unsigned first, because 0x80 or more shifted by 24 as an int would run into
// the sign bit.
unsigned ExifParser::Get32(const std::uint8_t* p) const {
  return m_MotorolaOrder != 0 ? unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3]
                              : unsigned(p[3]) << 24 | unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0];
}

// Reads one component, whose bytes the caller must have bounded through DecodeEntry. Text (2) and
// undefined bytes (7) give 0, as does a zero denominator.
double ExifParser::ConvertAnyFormat(const std::uint8_t* value, int format) const {
  switch (format) {
    case 1: return value[0];
    case 3: return Get16(value);
    case 4: return Get32(value);
    case 5:
    case 10: {
      const auto num = static_cast<std::int32_t>(Get32(value));
      const auto den = static_cast<std::int32_t>(Get32(value + 4));
      return den == 0 ? 0.0 : double(num) / double(den);
    }
    case 6: return static_cast<std::int8_t>(value[0]);
    case 8: return static_cast<std::int16_t>(Get16(value));
    case 9: return static_cast<std::int32_t>(Get32(value));
    case 11: {
      const std::uint32_t bits = Get32(value);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
    case 12: {
      double d;
      std::memcpy(&d, value, sizeof d);  // as stored
      return d;
    }
    default: return 0.0;
  }
}

void ExifParser::ApplyUnit(float& field, unsigned tag, double value) const {
  int unit = 0;
  if (!TagInt(value, tag, unit)) return;
  switch (unit) {
    case 1:
    case 2: field = 25.4f; break;
    case 3: field = 10.0f; break;
    case 4: field = 1.0f; break;
    // Comparing 20 bytes takes in the terminating zero, so the whole name must match. It applies
    // just when the model tag was read before this one.
    case 5: field = std::memcmp(m_Info.CameraModel, "Kodak DCS Pro SLR/n", 20) == 0 ? float(1.0 / 14.0) : 0.001f; break;
    default: break;  // other units leave the field
  }
}

// Splits a 12-byte entry, which the caller must have found inside the block. Three rationals take
// 3 * 8 = 24 bytes, so the entry's last four bytes are an offset from base; one 16-bit number
// takes 2 and stands in the entry itself.
bool ExifParser::DecodeEntry(const std::uint8_t* entry, const Block& block, Entry& out) const {
  out.tag = Get16(entry);
  out.format = int(Get16(entry + 2));
  out.components = Get32(entry + 4);
  // The type must be checked before it indexes kFormatBytes. The cap keeps a value within 65536 *
  // 8 = 524288 bytes.
  if (out.format < 1 || out.format > 12 || out.components > 65536 || out.components == 0) return false;
  out.bytes = out.components * std::uint64_t(kFormatBytes[out.format]);
  if (out.bytes > 4) {
    const std::uint64_t offset = Get32(entry + 8);
    if (offset + out.bytes > block.length) return false;
    out.value = block.base + offset;
  } else {
    out.value = entry + 8;
  }
  return true;
}

// The byte order has to be set first, since the test for 42 and later Get16 and Get32 calls depend
// on it.
bool ExifParser::ReadHeader(const std::uint8_t* header, std::uint64_t available, std::uint64_t& firstOffset) {
  if (available < 8) return false;
  if (header[0] == 'I' && header[1] == 'I')
    m_MotorolaOrder = 0;
  else if (header[0] == 'M' && header[1] == 'M')
    m_MotorolaOrder = 1;
  else
    return false;
  if (Get16(header + 2) != 42) return false;
  firstOffset = Get32(header + 4);
  return true;
}

// Two length bytes and six identifying bytes come first, so the TIFF header stands at 8 and 16
// bytes are the least that hold it. Offsets count from that header, not from the segment.
void ExifParser::ProcessExif(const std::uint8_t* segment, std::size_t length) {
  m_OrientationCount = 0;
  if (segment == nullptr || length < 16 || std::memcmp(segment + 2, "Exif\0\0", 6) != 0) return;
  std::uint64_t first = 0;
  if (!ReadHeader(segment + 8, length - 8, first)) return;
  // An offset below 8 would point into the header. Offsets up to 16 pass even in a short segment,
  // since ProcessExifDir tests them against the block again.
  if (first < 8 || (first > 16 && first > length - 16)) return;
  WalkTiff(Block{segment + 8, length - 8}, first);
}

// After the walk, goes through the first directory again for tags 256 and 257. ProcessTag leaves
// those two alone, so the size in a linked directory, such as a thumbnail's, does not replace the
// image's.
void ExifParser::ProcessTiff(const std::uint8_t* data, std::size_t size) {
  m_OrientationCount = 0;
  std::uint64_t first = 0;
  if (data == nullptr || !ReadHeader(data, size, first)) return;
  if (first < 8 || (first > 16 && first > size - 8)) return;
  const Block block{data, size};
  WalkTiff(block, first);
  // The image size stands in the first directory (the frame of a JPEG).
  if (first > size || size - first < 2) return;
  const std::uint8_t* dir = data + first;
  const unsigned count = Get16(dir);
  for (unsigned i = 0; i < count && block.Holds(dir + 2 + 12 * std::uint64_t(i), 12); ++i) {
    Entry e;
    if (!DecodeEntry(dir + 2 + 12 * i, block, e) || (e.tag != 256 && e.tag != 257)) continue;
    TagInt(ConvertAnyFormat(e.value, e.format), e.tag, e.tag == 256 ? m_Info.Width : m_Info.Height, 0);
  }
}

// IsExif is set before the walk, so a valid header counts even if its directories are broken. Old
// offsets are forgotten because they belong to another block, and FinishExif needs the tags of the
// whole walk.
void ExifParser::WalkTiff(const Block& block, std::uint64_t firstOffset) {
  m_Info.IsExif = 1;
  m_pThumbnailDir = nullptr;
  m_Walked.clear();
  ProcessExifDir(firstOffset, block, 0);
  FinishExif();
}

void ExifParser::FinishExif() {
  m_Info.ThumbnailAtEnd = m_Info.ThumbnailOffset >= m_Info.LargestExifOffset ? 1 : 0;
  if (m_Info.FocalPlaneXRes != 0) {
    // Pixels times millimetres per unit over pixels per unit: 4000 * 10 / 2000 = 20 mm. Without a
    // unit this is 0, hence the test before the division below.
    m_Info.CCDWidth = float(m_Info.Width * m_Info.FocalPlaneUnits / m_Info.FocalPlaneXRes);
    if (m_Info.FocalLength != 0 && m_Info.FocalLength35mmEquiv == 0 && m_Info.CCDWidth != 0) {
      int equivalent = 0;
      // Scales to the 36 mm width of a 35 mm film frame and rounds: 50 / 20 * 36 + 0.5 = 90.5
      // becomes 90.
      if (TagInt(m_Info.FocalLength / m_Info.CCDWidth * 36 + 0.5, kTagFocalLength35mm, equivalent))
        m_Info.FocalLength35mmEquiv = float(equivalent);
    }
  }
  if (m_Info.FocalPlaneYRes != 0)
    m_Info.CCDHeight = float(m_Info.Height * m_Info.FocalPlaneUnits / m_Info.FocalPlaneYRes);
}

// Works through one directory's entries, then the directory its link names, and last stores the
// thumbnail's place. Sub-directories and links both add to nesting, so long chains stop too.
void ExifParser::ProcessExifDir(std::uint64_t dirOffset, const Block& block, int nesting) {
  // The insert stands last, so an offset is marked as walked just when it passed the other tests;
  // a loop back to it ends here.
  if (nesting > 4 || dirOffset > block.length || block.length - dirOffset < 2 || !m_Walked.insert(dirOffset).second)
    return;
  const std::uint8_t* dir = block.base + dirOffset;
  const unsigned count = Get16(dir);
  const std::uint64_t endOffset = dirOffset + 2 + 12 * std::uint64_t(count);
  // The block must hold the four-byte link after the entries, or end there or two bytes later. Ten
  // entries at offset 8 end at 130, so 130, 132 or at least 134 bytes pass, while 131 or 133 drops
  // the whole directory.
  if (!(endOffset + 4 <= block.length || endOffset == block.length || endOffset + 2 == block.length)) return;
  const std::uint8_t* end = block.base + endOffset;

  const std::uint8_t* thumbnailOffset = nullptr;  // the value of tag 513 here
  // Tags 513 and 514 may come in either order, so both are gathered here and joined after the
  // loop.
  std::uint64_t thumbnailSize = 0;
  for (unsigned i = 0; i < count; ++i) {
    const std::uint8_t* entry = dir + 2 + 12 * std::uint64_t(i);
    Entry e;
    if (!DecodeEntry(entry, block, e)) continue;
    if (e.bytes > 4) m_Info.LargestExifOffset = std::max(m_Info.LargestExifOffset, Get32(entry + 8));
    if (e.tag == kTagMakerNote)
      ProcessMakerNote(e, block);
    else
      ProcessTag(e, block, nesting, thumbnailOffset, thumbnailSize);
  }

  if (endOffset + 4 <= block.length) {
    const unsigned link = Get32(end);
    // Zero ends the chain. The linked directory is walked before this one's thumbnail is stored,
    // so if both have one, this one's is written last.
    if (link != 0 && link < block.length) {
      ProcessExifDir(link, block, nesting + 1);
      m_Info.LargestExifOffset = std::max(m_Info.LargestExifOffset, link);
    }
  }
  if (thumbnailOffset != nullptr) {
    m_Info.ThumbnailAtEnd = 0;
    const unsigned offset = Get32(thumbnailOffset);
    if (offset <= block.length) {
      m_Info.ThumbnailOffset = offset;
      // The size is cut to what the block still holds: offset 900 and size 300 in 1000 bytes give
      // 100.
      m_Info.ThumbnailSize = unsigned(std::min<std::uint64_t>(thumbnailSize, block.length - offset));
    }
  }
}

void ExifParser::ProcessTag(const Entry& e, const Block& block, int nesting, const std::uint8_t*& thumbnailOffset,
                            std::uint64_t& thumbnailSize) {
  ExifInfo& x = m_Info;
  const auto number = [&] { return ConvertAnyFormat(e.value, e.format); };
  const auto offsetInBlock = [&] { return int(e.value - block.base); };
  switch (e.tag) {
    case 271:
      CopyText(x.CameraMake, 31, e.value, e.bytes);
      TrimEnd(x.CameraMake, false);
      break;
    case 272:
      CopyText(x.CameraModel, 39, e.value, e.bytes);
      TrimEnd(x.CameraModel, false);
      break;
    case 305:
      CopyText(x.Software, 119, e.value, e.bytes);
      TrimEnd(x.Software, true);
      break;
    case 315:
      CopyText(x.Artist, 119, e.value, e.bytes);
      TrimEnd(x.Artist, true);
      break;
    case 33432:
      CopyText(x.Copyright, 119, e.value, e.bytes);
      TrimEnd(x.Copyright, true);
      break;
    case 0x9000: CopyText(x.Version, 9, e.value, e.bytes); break;
    case 274:
      // The first orientation of a segment sets the field. A second is just remembered, and
      // further ones are dropped because the arrays hold two.
      if (m_OrientationCount < 2) {
        m_pOrientation[m_OrientationCount] = e.value;
        m_OrientationFormat[m_OrientationCount] = e.format;
        if (m_OrientationCount == 0) {
          int o = 0;
          x.Orientation = TagInt(number(), e.tag, o) && o >= 0 && o <= 8 ? o : 0;
        }
        ++m_OrientationCount;
      }
      break;
    case 282: TagFloat(number(), e.tag, x.XResolution); break;
    case 283: TagFloat(number(), e.tag, x.YResolution); break;
    case 296: ApplyUnit(x.ResolutionUnit, e.tag, number()); break;
    case 41486: TagFloat(number(), e.tag, x.FocalPlaneXRes); break;
    case 41487: TagFloat(number(), e.tag, x.FocalPlaneYRes); break;
    case 41488: ApplyUnit(x.FocalPlaneUnits, e.tag, number()); break;
    case 37386: TagFloat(number(), e.tag, x.FocalLength); break;
    case 37379: TagFloat(number(), e.tag, x.Brightness); break;
    case 37380: TagFloat(number(), e.tag, x.ExposureBias); break;
    case 37382: TagFloat(number(), e.tag, x.Distance); break;
    case 37385: TagInt(number(), e.tag, x.FlashUsed); break;
    case 37383: TagInt(number(), e.tag, x.MeteringMode); break;
    case 37384: TagInt(number(), e.tag, x.LightSource); break;
    case 37122: TagInt(number(), e.tag, x.CompressionLevel); break;
    case 34850: TagInt(number(), e.tag, x.ExposureProgram); break;
    case 41986: TagInt(number(), e.tag, x.ExposureMode); break;
    case 41987: TagInt(number(), e.tag, x.Whitebalance); break;
    case 41988: TagFloat(number(), e.tag, x.DigitalZoomRatio); break;
    case 41996: TagInt(number(), e.tag, x.DistanceRange); break;
    case 41989: {
      int equivalent = 0;
      if (TagInt(number(), e.tag, equivalent)) x.FocalLength35mmEquiv = float(equivalent);
      break;
    }
    case 33434: TagFloat(number(), e.tag, x.ExposureTime); break;
    case 33437: TagFloat(number(), e.tag, x.ApertureFNumber); break;
    case 37377:
      // The shutter speed is a base-2 logarithm: 8 gives 1 / 256 s. It stands in while no exposure
      // time is known, and a later tag 33434 overwrites it.
      if (x.ExposureTime == 0) TagFloat(1.0 / std::exp2(number()), e.tag, x.ExposureTime);
      break;
    case 37378:
    case 37381:
      // The aperture counts in half powers of two, so 6 gives 2^3 = f/8; tag 33437 takes
      // precedence in either order.
      if (x.ApertureFNumber == 0) TagFloat(std::exp2(number() / 2), e.tag, x.ApertureFNumber);
      break;
    case 34855: {
      const double iso = number();
      // Numbers below 50 are scaled, so 2 is stored as 400, while 100 stays 100.
      TagInt(iso < 50 ? iso * 200 : iso, e.tag, x.ISOequivalent);
      break;
    }
    case 41493:
      if (x.ISOequivalent == 0) TagInt(number(), e.tag, x.ISOequivalent);
      break;
    case 36867:
    case 306:
    case 36868:
      // Tag 36867 replaces any date; the other two fill the field just while it does not start
      // with a digit, as when empty or blank.
      if (e.tag == 36867 || !(x.DateTime[0] >= '0' && x.DateTime[0] <= '9')) {
        CopyText(x.DateTime, 19, e.value, e.bytes);
        TrimEnd(x.DateTime, true);
      }
      if (x.numDateTimeTags < 10) x.DateTimeOffsets[x.numDateTimeTags++] = offsetInBlock();
      break;
    case 37510:
      if (x.Comments[0] == 0) {
        std::size_t n = 0;
        for (std::uint64_t i = 0; i < e.bytes && n < 1999; ++i) {
          const std::uint8_t c = e.value[i];
          if (c < (n == 0 ? 0x21 : 0x20)) continue;
          x.Comments[n++] = char(c);
        }
        while (n > 0 && x.Comments[n - 1] == ' ') --n;
        x.Comments[n] = 0;
      }
      break;
    case 40092:
      if (x.Comments[0] == 0 && e.bytes >= 2) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(e.bytes, 1998));
        std::memcpy(x.Comments, e.value, n);
        x.Comments[n] = 0;
        x.CommentWidthchars = int(e.bytes / 2);
      }
      break;
    case 40962:
    case 40963: {
      int a = 0;
      if (!TagInt(number(), e.tag, a, 0)) break;
      // From zero, the larger size ends up as Width in either order: 3000 then 4000 first sets
      // Width to 3000, then moves it to Height and stores 4000.
      if (x.Width < a) {
        x.Height = x.Width;
        x.Width = a;
      } else {
        x.Height = a;
      }
      break;
    }
    case 513:
      thumbnailOffset = e.value;
      m_pThumbnailDir = e.value;
      break;
    case 514:
      if (const double size = number(); size >= 0 && size <= 4294967295.0)
        thumbnailSize = std::uint64_t(size);
      else
        VxApplicationLogger::Log(2, "EXIF tag %u: value %g out of range, ignored", e.tag, size);
      x.ThumbnailSizeOffset = offsetInBlock();
      break;
    case kTagExifDir:
    case kTagInteropDir:
    case kTagGpsDir: {
      if (e.bytes < 4) break;
      const unsigned offset = Get32(e.value);
      if (offset >= block.length) break;
      if (e.tag == kTagGpsDir)
        ProcessGpsInfo(offset, block);
      else
        ProcessExifDir(offset, block, nesting + 1);
      break;
    }
    default: break;
  }
}

// The angle texts are built by position, the reference letter at 0 and the angle from 2 on, so the
// tags may come in any order. The question marks are set before the checks and stay for what is
// not supplied.
void ExifParser::ProcessGpsInfo(std::uint64_t dirOffset, const Block& block) {
  std::strcpy(m_Info.GpsLat, "? ?");
  std::strcpy(m_Info.GpsLong, "? ?");
  if (dirOffset > block.length || block.length - dirOffset < 2 || !m_Walked.insert(dirOffset).second) return;
  const std::uint8_t* dir = block.base + dirOffset;
  const unsigned count = Get16(dir);
  for (unsigned i = 0; i < count && block.Holds(dir + 2 + 12 * std::uint64_t(i), 12); ++i) {
    Entry e;
    if (!DecodeEntry(dir + 2 + 12 * std::uint64_t(i), block, e) || e.tag < 1 || e.tag > 6) continue;
    m_Info.GpsInfoPresent = 1;
    switch (e.tag) {
      case 1: m_Info.GpsLat[0] = char(e.value[0]); break;
      case 3: m_Info.GpsLong[0] = char(e.value[0]); break;
      case 5:
        m_Info.GpsAlt[0] = ConvertAnyFormat(e.value, e.format) != 0 ? '-' : ' ';
        m_Info.GpsAltitude = 0;
        break;
      case 6:
        m_Info.GpsAltitude = ConvertAnyFormat(e.value, e.format);
        // Without a reference the text still starts with its sign position.
        if (m_Info.GpsAlt[0] == 0) m_Info.GpsAlt[0] = ' ';
        std::snprintf(m_Info.GpsAlt + 1, sizeof m_Info.GpsAlt - 1, "%.2fm", m_Info.GpsAltitude);
        break;
      case 2: ProcessGpsAngle(e, m_Info.GpsLat, &m_Info.GpsLatDeg); break;
      case 4: ProcessGpsAngle(e, m_Info.GpsLong, &m_Info.GpsLongDeg); break;
      default: break;
    }
  }
}

// Takes the number of decimals from each denominator, up to six. 48/1, 51/1 and 2460/100 give 0, 0
// and 2, hence 48d 51m 24.60s; the width grows by the decimals and the point.
void ExifParser::ProcessGpsAngle(const Entry& e, char* text, double* values) {
  if (e.components < 3) return;
  const int size = kFormatBytes[e.format];
  double v[3];
  int decimals[3];
  for (int k = 0; k < 3; ++k) {
    const std::uint8_t* p = e.value + k * size;
    v[k] = ConvertAnyFormat(p, e.format);
    decimals[k] = 0;
    if (e.format == 5 || e.format == 10)
      for (unsigned d = Get32(p + 4); d > 1 && decimals[k] < 6; d /= 10) ++decimals[k];
  }
  char line[30];
  std::snprintf(line, sizeof line, "%*.*fd %*.*fm %*.*fs",               //
                2 + decimals[0] + (decimals[0] > 0), decimals[0], v[0],  //
                2 + decimals[1] + (decimals[1] > 0), decimals[1], v[1],  //
                2 + decimals[2] + (decimals[2] > 0), decimals[2], v[2]);
  std::strcpy(text + 2, line);
  // Degrees, minutes and seconds follow one another in the record.
  values[0] = v[0];
  values[1] = v[1];
  values[2] = v[2];
}

// Reads a Canon note as a directory without a header, in the block's byte order and with offsets
// from its base. The make must have been read earlier, otherwise the note is skipped.
void ExifParser::ProcessMakerNote(const Entry& note, const Block& block) {
  if (std::strstr(m_Info.CameraMake, "Canon") == nullptr || note.bytes < 2) return;
  const std::uint8_t* dir = note.value;
  const unsigned count = Get16(dir);
  if (!block.Holds(dir, 2 + 12 * std::uint64_t(count))) return;
  for (unsigned i = 0; i < count; ++i) {
    Entry e;
    if (!DecodeEntry(dir + 2 + 12 * std::uint64_t(i), block, e)) continue;
    const auto element = [&](int k) { return Get16(e.value + 2 * k); };
    // Element 16 needs 34 bytes, which the component count alone does not prove for one-byte
    // types. Tag 4 demands type 3, so there the count is enough.
    const auto has = [&](int k) { return std::uint64_t(2 * (k + 1)) <= e.bytes; };
    if (e.tag == 1 && e.components > 16 && has(16)) {
      const int code = int(element(16));
      // Each step doubles the value: 16 gives 50, 18 gives 200 and 24 gives 12800.
      if (code >= 16 && code <= 24) m_Info.ISOequivalent = 50 << (code - 16);
    } else if (e.tag == 4 && e.format == 3 && e.components > 7) {
      switch (element(7)) {
        case 1:
        case 2: m_Info.LightSource = 1; break;
        case 3: m_Info.LightSource = 3; break;
        case 4: m_Info.LightSource = 2; break;
        case 5: m_Info.LightSource = 4; break;
        default: break;
      }
      // A positive distance already known is kept. Otherwise 250 gives 2.5 m, and 0xFFFF stands
      // for infinity.
      if (e.components >= 20 && m_Info.Distance <= 0) {
        const unsigned d = element(19);
        m_Info.Distance = d == 0xFFFF ? -1.0f : float(d / 100.0);
      }
    }
  }
}

// Checks the block's fixed marks, then reads records made of a five-byte head and their data, up
// to the first that is not of record 2.
void ExifParser::ProcessIptc(const std::uint8_t* segment, std::size_t length) {
  if (segment == nullptr || length < 25) return;
  if (std::memcmp(segment + 2, "Photoshop 3.0", 13) != 0 || std::memcmp(segment + 16, "8BIM", 4) != 0 ||
      BigEndian16(segment + 20) != 0x0404)
    return;
  const std::size_t nameLength = segment[22];
  // The name with its length byte is padded to an even size, and a four-byte size follows: name
  // lengths 0 and 1 both lead to 28, 2 and 3 to 30.
  std::size_t pos = nameLength % 2 == 0 ? 28 + nameLength : 27 + nameLength;
  if (pos >= length) return;
  // pos cannot pass length, because a record's size is tested before it is added, so the
  // subtraction does not wrap.
  while (length - pos > 5) {
    if (segment[pos] != 0x1C || segment[pos + 1] != 2) break;
    const int dataset = segment[pos + 2];
    const std::size_t size = BigEndian16(segment + pos + 3);
    const std::uint8_t* data = segment + pos + 5;
    // Leaving here keeps the texts read so far but does not set IptcPresent.
    if (size > length - pos - 5) return;  // runs past the segment
    if (dataset == 0) {
      if (size >= 2) m_Info.IptcVersion = int(BigEndian16(data));
    } else {
      for (int i = 0; i < kExifIptcTextCount; ++i)
        if (kExifIptcDatasets[i] == dataset) {
          char* text = GetIptcText(m_Info, i);
          const std::size_t n = std::min<std::size_t>(size, 119);
          std::memcpy(text, data, n);
          text[n] = 0;
          break;
        }
    }
    pos += 5 + size;
  }
  m_Info.IptcPresent = 1;
}

// Replaces any earlier comment, starting after the two length bytes. With end at most 2000, no
// more than 1998 bytes are written, so the zero fits. A CR LF pair becomes LF, a lone CR a
// question mark.
void ExifParser::ProcessComment(const std::uint8_t* segment, std::size_t length) {
  if (segment == nullptr) return;
  const std::size_t end = std::min<std::size_t>(length, 2000);
  std::size_t n = 0;
  for (std::size_t i = 2; i < end; ++i) {
    const std::uint8_t c = segment[i];
    if (c == '\r' && i + 1 < end && segment[i + 1] == '\n') continue;
    m_Info.Comments[n++] = c == '\t' || c == '\n' || c >= 0x20 ? char(c) : '?';
  }
  m_Info.Comments[n] = 0;
}

// Height precedes width, after the length and one precision byte, and the component count stands
// at 7, hence the least length of 8. Sizes taken earlier from EXIF tags are overwritten.
void ExifParser::ProcessSof(const std::uint8_t* segment, std::size_t length, int marker) {
  if (segment == nullptr || length < 8) return;
  m_Info.Height = int(BigEndian16(segment + 3));
  m_Info.Width = int(BigEndian16(segment + 5));
  m_Info.IsColor = segment[7] == 3 ? 1 : 0;
  m_Info.Process = marker;
}
