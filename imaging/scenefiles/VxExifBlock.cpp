/*
 * Turns photo fields into a TIFF block in two stages. VxExifEntries spreads the fields over three
 * entry lists, their values already encoded in the writer's byte order; Build sizes the
 * directories, derives the offsets from the sizes and then writes everything in one sweep. Offsets
 * are fixed before the first byte is written, so the size functions and the writing code must
 * agree byte for byte. Entries must come from a writer of the same byte order as the one that
 * builds, since their bytes are copied unswapped.
 */
#include "imaging/scenefiles/VxExifBlock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint16_t kExifPointer = 34665;
constexpr std::uint16_t kGpsPointer = 34853;

// Space in the data area: none for up to 4 bytes, which fit into the entry itself, else the size
// rounded up to even, so 5 bytes take 6.
std::size_t DataSize(const VxTiffEntry& e) { return e.bytes.size() > 4 ? (e.bytes.size() + 1) / 2 * 2 : 0; }

std::size_t DirectorySize(const std::vector<VxTiffEntry>& entries) {
  // Entry count, 12 bytes per entry and the offset of a next directory: two entries take 2 + 24 +
  // 4 = 30 bytes before their data.
  std::size_t size = 2 + 12 * entries.size() + 4;
  for (const VxTiffEntry& e : entries) size += DataSize(e);
  return size;
}

// Drops the sign, which the caller must store elsewhere, and rounds: 4.5 with denominator 1000
// gives 4500/1000. The product must fit 32 bits.
std::pair<std::uint32_t, std::uint32_t> Fraction(double value, std::uint32_t denominator) {
  return {static_cast<std::uint32_t>(std::lround(std::fabs(value) * denominator)), denominator};
}

}  // namespace

void VxTiffWriter::Put16(std::vector<std::uint8_t>& out, std::uint16_t v) const {
  if (m_bBigEndian) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
  } else {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
  }
}

void VxTiffWriter::Put32(std::vector<std::uint8_t>& out, std::uint32_t v) const {
  if (m_bBigEndian) {
    Put16(out, std::uint16_t(v >> 16));
    Put16(out, std::uint16_t(v));
  } else {
    Put16(out, std::uint16_t(v));
    Put16(out, std::uint16_t(v >> 16));
  }
}

VxTiffEntry VxTiffWriter::Ascii(std::uint16_t tag, const std::string& text) const {
  // The count includes the closing zero, so "N" has count 2.
  VxTiffEntry e{tag, 2, std::uint32_t(text.size() + 1), {}};
  e.bytes.assign(text.begin(), text.end());
  e.bytes.push_back(0);
  return e;
}

VxTiffEntry VxTiffWriter::Short(std::uint16_t tag, const std::vector<std::uint16_t>& values) const {
  VxTiffEntry e{tag, 3, std::uint32_t(values.size()), {}};
  for (const std::uint16_t v : values) Put16(e.bytes, v);
  return e;
}

VxTiffEntry VxTiffWriter::Long(std::uint16_t tag, const std::vector<std::uint32_t>& values) const {
  VxTiffEntry e{tag, 4, std::uint32_t(values.size()), {}};
  for (const std::uint32_t v : values) Put32(e.bytes, v);
  return e;
}

VxTiffEntry VxTiffWriter::Rational(std::uint16_t tag,
                                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values) const {
  // The count is in fractions, not bytes; a single one has 8 bytes and therefore goes to the data
  // area.
  VxTiffEntry e{tag, 5, std::uint32_t(values.size()), {}};
  for (const auto& [numerator, denominator] : values) {
    Put32(e.bytes, numerator);
    Put32(e.bytes, denominator);
  }
  return e;
}

VxTiffEntry VxTiffWriter::Undefined(std::uint16_t tag, const std::string& bytes) const {
  VxTiffEntry e{tag, 7, std::uint32_t(bytes.size()), {}};
  e.bytes.assign(bytes.begin(), bytes.end());
  return e;
}

std::vector<std::uint8_t> VxTiffWriter::Build(std::vector<VxTiffEntry> first, std::vector<VxTiffEntry> exif,
                                              std::vector<VxTiffEntry> gps, std::uint16_t trailingTag,
                                              const std::vector<std::uint8_t>& trailing) const {
  // The placeholders must be in the list before the sizes are taken, as each adds 12 bytes to the
  // first directory.
  if (!exif.empty()) first.push_back(Long(kExifPointer, {0}));
  if (!gps.empty()) first.push_back(Long(kGpsPointer, {0}));
  const auto byTag = [](const VxTiffEntry& a, const VxTiffEntry& b) { return a.tag < b.tag; };
  // TIFF wants the entries of a directory in ascending tag order, so callers may add them in any
  // order.
  for (auto* dir : {&first, &exif, &gps}) std::sort(dir->begin(), dir->end(), byTag);
  // The directories follow the 8-byte header. With two inline entries in the first one, the EXIF
  // directory starts at 8 + 30 = 38; an empty directory takes no space.
  const std::uint32_t exifAt = std::uint32_t(8 + DirectorySize(first));
  const std::uint32_t gpsAt = std::uint32_t(exifAt + (exif.empty() ? 0 : DirectorySize(exif)));
  const std::uint32_t trailingAt = std::uint32_t(gpsAt + (gps.empty() ? 0 : DirectorySize(gps)));
  // The pointers get the offsets of what they point at.
  for (VxTiffEntry& e : first) {
    // The entry for trailingTag must already be in the first directory, as a Long of count 1,
    // because only its bytes are replaced here.
    const bool pointer = e.tag == kExifPointer || e.tag == kGpsPointer || (trailingTag != 0 && e.tag == trailingTag);
    if (!pointer) continue;
    e.bytes.clear();
    Put32(e.bytes, e.tag == kExifPointer ? exifAt : e.tag == kGpsPointer ? gpsAt : trailingAt);
  }
  std::vector<std::uint8_t> out;
  out.push_back(m_bBigEndian ? 'M' : 'I');
  out.push_back(m_bBigEndian ? 'M' : 'I');
  Put16(out, 42);
  Put32(out, 8);
  const auto writeDirectory = [&](const std::vector<VxTiffEntry>& entries) {
    const std::size_t start = out.size();
    // Values start right behind the fixed part of this directory; offsets count from the start of
    // the block, header included.
    std::uint32_t data = std::uint32_t(start + 2 + 12 * entries.size() + 4);
    Put16(out, std::uint16_t(entries.size()));
    for (const VxTiffEntry& e : entries) {
      Put16(out, e.tag);
      Put16(out, e.type);
      Put32(out, e.count);
      if (e.bytes.size() <= 4) {
        std::vector<std::uint8_t> value = e.bytes;
        // Short values stand at the front of the field in both byte orders: a Short of 1 becomes
        // 00 01 00 00 in big-endian.
        value.resize(4, 0);
        out.insert(out.end(), value.begin(), value.end());
      } else {
        Put32(out, data);
        data += std::uint32_t(DataSize(e));
      }
    }
    // No next directory: the EXIF and GPS directories are reached through their pointer tags
    // instead.
    Put32(out, 0);
    // Must keep the order and padding of the loop above, which has already given out the offsets.
    for (const VxTiffEntry& e : entries)
      if (e.bytes.size() > 4) {
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
        if (e.bytes.size() % 2) out.push_back(0);
      }
  };
  writeDirectory(first);
  if (!exif.empty()) writeDirectory(exif);
  if (!gps.empty()) writeDirectory(gps);
  out.insert(out.end(), trailing.begin(), trailing.end());
  return out;
}

void VxExifEntries(const VxExifFields& f, const VxTiffWriter& w, std::vector<VxTiffEntry>& first,
                   std::vector<VxTiffEntry>& exif, std::vector<VxTiffEntry>& gps) {
  if (!f.make.empty()) first.push_back(w.Ascii(271, f.make));
  if (!f.model.empty()) first.push_back(w.Ascii(272, f.model));
  if (f.orientation != 0) first.push_back(w.Short(274, {std::uint16_t(f.orientation)}));
  // Written unconditionally, so the EXIF directory exists even when no other field is set.
  exif.push_back(w.Undefined(36864, "0230"));
  if (f.focalMm > 0) exif.push_back(w.Rational(37386, {Fraction(f.focalMm, 1000)}));
  if (f.pixelWidth > 0) exif.push_back(w.Long(40962, {std::uint32_t(f.pixelWidth)}));
  if (f.pixelHeight > 0) exif.push_back(w.Long(40963, {std::uint32_t(f.pixelHeight)}));
  if (f.focalPlanePixelMm > 0) {
    // Pixel size to pixels per centimetre: 0.005 mm gives 10 / 0.005 = 2000, stored as
    // 2000000/1000. Unit 3 below means centimetre.
    const auto perCentimetre = Fraction(10.0 / f.focalPlanePixelMm, 1000);
    exif.push_back(w.Rational(41486, {perCentimetre}));
    exif.push_back(w.Rational(41487, {perCentimetre}));
    exif.push_back(w.Short(41488, {3}));
  }
  if (f.focal35 > 0) exif.push_back(w.Short(41989, {std::uint16_t(f.focal35)}));
  if (f.gps) {
    // Splits the absolute angle: 48.5125 gives 48 degrees, 30 minutes and 45 seconds, the last
    // stored as 450000/10000. The hemisphere letter carries the sign.
    const auto dms = [](double degrees) {
      const double a = std::fabs(degrees);
      const double d = std::floor(a), m = std::floor((a - d) * 60);
      const double s = (a - d - m / 60) * 3600;
      return std::vector<std::pair<std::uint32_t, std::uint32_t>>{Fraction(d, 1), Fraction(m, 1), Fraction(s, 10000)};
    };
    gps.push_back(w.Ascii(1, f.gpsLatitude < 0 ? "S" : "N"));
    gps.push_back(w.Rational(2, dms(f.gpsLatitude)));
    gps.push_back(w.Ascii(3, f.gpsLongitude < 0 ? "W" : "E"));
    gps.push_back(w.Rational(4, dms(f.gpsLongitude)));
    // The altitude's sign goes into this byte entry, 1 meaning below sea level, because the
    // fraction after it is unsigned.
    VxTiffEntry below{5, 1, 1, {std::uint8_t(f.gpsAltitude < 0 ? 1 : 0)}};
    gps.push_back(below);
    gps.push_back(w.Rational(6, {Fraction(f.gpsAltitude, 100)}));
  }
}

std::vector<std::uint8_t> VxBuildExifBlock(const VxExifFields& fields) {
  const VxTiffWriter writer(fields.bigEndian);
  std::vector<VxTiffEntry> first, exif, gps;
  VxExifEntries(fields, writer, first, exif, gps);
  return writer.Build(std::move(first), std::move(exif), std::move(gps));
}
