#pragma once
// A small writer of TIFF-structured metadata for the EXIF tests: directories
// of entries in either byte order, wrapped as a TIFF file or as the APP1
// segment of a JPEG with optional IPTC and comment segments.

#include <cstdint>
#include <string>
#include <vector>

using VxBytes = std::vector<std::uint8_t>;

class ExifWriter {
 public:
  explicit ExifWriter(bool motorola) : m_Motorola(motorola) { m_Dirs.emplace_back(); }

  // Directory 0 is the first one; NewDir adds another and returns its number.
  int NewDir() {
    m_Dirs.emplace_back();
    return int(m_Dirs.size()) - 1;
  }
  // An entry of type and count whose value bytes are given in file order.
  void Add(int dir, unsigned tag, unsigned type, std::uint32_t count, const VxBytes& value);
  // An entry whose value is the offset of directory sub (type LONG), or, with
  // type UNDEFINED, whose value is directory sub itself (a maker note).
  void AddDir(int dir, unsigned tag, int sub, unsigned type = 4);
  // A raw entry (for broken files): tag, type, count, the 4 value bytes.
  void AddRaw(int dir, unsigned tag, unsigned type, std::uint32_t count, std::uint32_t valueOrOffset);
  // The next-directory link of dir.
  void Link(int dir, int next) { m_Dirs[std::size_t(dir)].next = next; }

  // Typed values in the writer's byte order.
  VxBytes Short(std::initializer_list<unsigned> v) const;
  VxBytes Long(std::initializer_list<std::uint32_t> v) const;
  VxBytes Rational(std::initializer_list<std::pair<std::int64_t, std::int64_t>> v) const;
  static VxBytes Ascii(const std::string& text);  // with its closing zero

  // The TIFF structure: header and directories, offsets from its start.
  VxBytes Tiff() const;
  // A JPEG: SOI, APP1 "Exif", the extra segments, a frame of width × height
  // with 3 components, a scan and the end.
  VxBytes Jpeg(const std::vector<VxBytes>& extraSegments = {}, int width = 640, int height = 480) const;

 private:
  struct Entry {
    unsigned tag, type;
    std::uint32_t count;
    VxBytes value;
    int sub = -1;
    bool raw = false;
    std::uint32_t rawValue = 0;
  };
  struct Dir {
    std::vector<Entry> entries;
    int next = -1;
  };
  VxBytes Layout() const;
  void Put16(VxBytes& out, std::size_t at, unsigned v) const;
  void Put32(VxBytes& out, std::size_t at, std::uint32_t v) const;
  std::size_t DirBytes(const Dir& d) const { return 2 + 12 * d.entries.size() + 4; }

  bool m_Motorola;
  std::vector<Dir> m_Dirs;
};

// A JPEG segment: marker and payload, with the two length bytes.
VxBytes JpegSegment(int marker, const VxBytes& payload);
// A Photoshop APP13 payload with the IPTC datasets (record 2) and a resource
// name of that many letters.
VxBytes IptcPayload(const std::vector<std::pair<int, std::string>>& datasets, int nameLength);
