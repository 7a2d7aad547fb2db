/*
 * Builds small EXIF, JPEG and IPTC byte strings in memory. Entries are collected per directory,
 * and nothing is placed until Tiff sorts a copy of them and Layout turns directory numbers into
 * file offsets. Jpeg wraps that result in segments made by JpegSegment, while IptcPayload yields a
 * payload that still needs such a wrapper. The byte order given to the constructor governs the
 * TIFF part; JPEG and IPTC lengths are big-endian in either case.
 */
#include "ExifWriter.h"

#include <algorithm>

// Overwrites two bytes, so out must already reach at + 2. Bits of v above the low 16 are dropped.
void ExifWriter::Put16(VxBytes& out, std::size_t at, unsigned v) const {
  if (m_Motorola) {
    out[at] = std::uint8_t(v >> 8);
    out[at + 1] = std::uint8_t(v);
  } else {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
  }
}

void ExifWriter::Put32(VxBytes& out, std::size_t at, std::uint32_t v) const {
  // For 0x01020304 the shifts 24, 16, 8, 0 give 01 02 03 04 in Motorola order; 0, 8, 16, 24 give
  // 04 03 02 01.
  for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = std::uint8_t(v >> (m_Motorola ? 24 - 8 * i : 8 * i));
}

// The count is written as given and not compared with the size of value, so the caller keeps the
// two in step.
void ExifWriter::Add(int dir, unsigned tag, unsigned type, std::uint32_t count, const VxBytes& value) {
  m_Dirs[std::size_t(dir)].entries.push_back({tag, type, count, value});
}

void ExifWriter::AddDir(int dir, unsigned tag, int sub, unsigned type) {
  Entry e{tag, type, 1, {}};
  e.sub = sub;
  m_Dirs[std::size_t(dir)].entries.push_back(e);
}

void ExifWriter::AddRaw(int dir, unsigned tag, unsigned type, std::uint32_t count, std::uint32_t valueOrOffset) {
  Entry e{tag, type, count, {}};
  e.raw = true;
  e.rawValue = valueOrOffset;
  m_Dirs[std::size_t(dir)].entries.push_back(e);
}

VxBytes ExifWriter::Short(std::initializer_list<unsigned> v) const {
  VxBytes out(2 * v.size());
  std::size_t at = 0;
  for (unsigned x : v) Put16(out, (at++) * 2, x);
  return out;
}

VxBytes ExifWriter::Long(std::initializer_list<std::uint32_t> v) const {
  VxBytes out(4 * v.size());
  std::size_t at = 0;
  for (std::uint32_t x : v) Put32(out, (at++) * 4, x);
  return out;
}

// The 64-bit parameters take both signed and unsigned 32-bit values: -1 is stored as FFFFFFFF, and
// 4294967295 gives the same bytes.
VxBytes ExifWriter::Rational(std::initializer_list<std::pair<std::int64_t, std::int64_t>> v) const {
  VxBytes out(8 * v.size());
  std::size_t at = 0;
  for (const auto& [n, d] : v) {
    Put32(out, at, std::uint32_t(n));
    Put32(out, at + 4, std::uint32_t(d));
    at += 8;
  }
  return out;
}

VxBytes ExifWriter::Ascii(const std::string& text) {
  VxBytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

VxBytes ExifWriter::Tiff() const {
  // Entries in ascending tag order, as TIFF asks.
  ExifWriter sorted(*this);
  // Sorting moves entries only within their directory, so the numbers held in sub and next stay
  // valid. Entries with equal tags keep the order in which they were added.
  for (Dir& d : sorted.m_Dirs)
    std::stable_sort(d.entries.begin(), d.entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  return sorted.Layout();
}

VxBytes ExifWriter::Layout() const {
  // Header, then each directory followed by its values.
  std::vector<std::size_t> at(m_Dirs.size());
  // Two bytes of order mark, two for the number 42 and four for the first offset. One directory
  // with a single 5-byte value then starts at 8, takes 18 bytes, has its value at 26 and ends at
  // 32.
  std::size_t pos = 8;
  for (std::size_t i = 0; i < m_Dirs.size(); ++i) {
    at[i] = pos;
    pos += DirBytes(m_Dirs[i]);
    // This must count the same values as the writing pass below puts outside their entries, with
    // the same rounding to even, or data would run past the buffer. All positions are fixed first
    // because sub and next may point forward.
    for (const Entry& e : m_Dirs[i].entries)
      if (!e.raw && e.sub < 0 && e.value.size() > 4) pos += (e.value.size() + 1) & ~std::size_t(1);
  }
  VxBytes out(pos);
  out[0] = out[1] = m_Motorola ? 'M' : 'I';
  Put16(out, 2, 42);
  Put32(out, 4, 8);
  for (std::size_t i = 0; i < m_Dirs.size(); ++i) {
    const Dir& d = m_Dirs[i];
    std::size_t data = at[i] + DirBytes(d);
    Put16(out, at[i], unsigned(d.entries.size()));
    for (std::size_t k = 0; k < d.entries.size(); ++k) {
      const Entry& e = d.entries[k];
      const std::size_t p = at[i] + 2 + 12 * k;
      Put16(out, p, e.tag);
      Put16(out, p + 2, e.type);
      if (e.raw) {
        Put32(out, p + 4, e.count);
        Put32(out, p + 8, e.rawValue);
      } else if (e.sub >= 0) {
        const bool inside = e.type == 7;  // the directory is the value
        // Counts the directory table alone, 18 bytes for one entry, without the values that follow
        // it.
        Put32(out, p + 4, inside ? std::uint32_t(DirBytes(m_Dirs[std::size_t(e.sub)])) : 1);
        Put32(out, p + 8, std::uint32_t(at[std::size_t(e.sub)]));
      } else {
        Put32(out, p + 4, e.count);
        // Values of up to four bytes sit at the start of the field in either byte order; the bytes
        // left over stay zero from the buffer's construction.
        if (e.value.size() <= 4) {
          for (std::size_t b = 0; b < e.value.size(); ++b) out[p + 8 + b] = e.value[b];
        } else {
          Put32(out, p + 8, std::uint32_t(data));
          for (std::size_t b = 0; b < e.value.size(); ++b) out[data + b] = e.value[b];
          data += (e.value.size() + 1) & ~std::size_t(1);
        }
      }
    }
    Put32(out, at[i] + 2 + 12 * d.entries.size(), d.next >= 0 ? std::uint32_t(at[std::size_t(d.next)]) : 0);
  }
  return out;
}

VxBytes JpegSegment(int marker, const VxBytes& payload) {
  // The length counts its own two bytes but not the marker: a 10-byte payload gives 00 0C.
  // Payloads of up to 65533 bytes fit.
  const std::size_t length = payload.size() + 2;
  VxBytes out{0xFF, std::uint8_t(marker), std::uint8_t(length >> 8), std::uint8_t(length)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

VxBytes ExifWriter::Jpeg(const std::vector<VxBytes>& extraSegments, int width, int height) const {
  VxBytes out{0xFF, 0xD8};
  VxBytes exif{'E', 'x', 'i', 'f', 0, 0};
  const VxBytes tiff = Tiff();
  // Offsets inside the TIFF part count from its own start, after these six bytes, so it can be
  // appended unchanged.
  exif.insert(exif.end(), tiff.begin(), tiff.end());
  const VxBytes app1 = JpegSegment(0xE1, exif);
  out.insert(out.end(), app1.begin(), app1.end());
  for (const VxBytes& s : extraSegments) out.insert(out.end(), s.begin(), s.end());
  // Height comes before width: the default size is written as 01 E0 02 80.
  const VxBytes sof = JpegSegment(0xC0, {8, std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8),
                                         std::uint8_t(width), 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  out.insert(out.end(), sof.begin(), sof.end());
  const VxBytes sos = JpegSegment(0xDA, {3, 1, 0, 2, 0x11, 3, 0x11, 0, 63, 0});
  out.insert(out.end(), sos.begin(), sos.end());
  out.insert(out.end(), {0x00, 0x00, 0xFF, 0xD9});
  return out;
}

VxBytes IptcPayload(const std::vector<std::pair<int, std::string>>& datasets, int nameLength) {
  VxBytes out;
  const std::string head = "Photoshop 3.0";
  out.insert(out.end(), head.begin(), head.end());
  out.push_back(0);
  out.insert(out.end(), {'8', 'B', 'I', 'M', 0x04, 0x04, std::uint8_t(nameLength)});
  for (int i = 0; i < nameLength; ++i) out.push_back('n');
  // The length byte counts too: a name of 2 letters takes 3 bytes and gets a pad, one of 3 takes 4
  // and gets none.
  if (nameLength % 2 == 0) out.push_back(0);  // padded to an even length
  VxBytes data;
  for (const auto& [dataset, text] : datasets) {
    data.insert(data.end(),
                {0x1C, 2, std::uint8_t(dataset), std::uint8_t(text.size() >> 8), std::uint8_t(text.size())});
    data.insert(data.end(), text.begin(), text.end());
  }
  const std::size_t size = data.size();
  out.insert(out.end(),
             {std::uint8_t(size >> 24), std::uint8_t(size >> 16), std::uint8_t(size >> 8), std::uint8_t(size)});
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
