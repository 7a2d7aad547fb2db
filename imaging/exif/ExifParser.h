#pragma once
// Parses the metadata segments of a JPEG file (EXIF in APP1, IPTC in a
// Photoshop APP13 block, the comment, the frame size) and the directories of
// a TIFF file into one ExifInfo. The input is untrusted: every read is
// bounded by its segment (offsets and sizes in 64 bits), directories nest at
// most four levels deep and each directory is walked once, so a broken or
// crafted file ends in a partly filled record, never in a read outside the
// data or an endless walk. A number that its field cannot hold (NaN, beyond
// the int or float range, a negative image size) is refused with a log line
// and leaves the field as it was.

#include "imaging/exif/ExifInfo.h"

#include <cstddef>
#include <cstdint>
#include <set>

class ExifParser {
 public:
  ExifParser();
  ExifParser(const ExifParser&) = delete;
  ExifParser& operator=(const ExifParser&) = delete;
  virtual ~ExifParser();

  const ExifInfo& GetInfo() const { return m_Info; }
  // Zeroes the record for the next file.
  void ResetJpgfile();

  // The segments, each from its two length bytes on (length bytes in all).
  void ProcessExif(const std::uint8_t* segment, std::size_t length);
  void ProcessIptc(const std::uint8_t* segment, std::size_t length);
  void ProcessComment(const std::uint8_t* segment, std::size_t length);
  void ProcessSof(const std::uint8_t* segment, std::size_t length, int marker);
  // The bytes of a whole TIFF file: its header ("II" or "MM"), the first
  // directory with its EXIF and GPS directories, and its image size.
  void ProcessTiff(const std::uint8_t* data, std::size_t size);

 protected:
  ExifInfo m_Info;

 private:
  // The TIFF-structured data that offsets count from.
  struct Block {
    const std::uint8_t* base;
    std::uint64_t length;
    bool Holds(const std::uint8_t* p, std::uint64_t bytes) const;
  };
  struct Entry {
    unsigned tag = 0;
    int format = 0;
    std::uint64_t components = 0;
    std::uint64_t bytes = 0;
    const std::uint8_t* value = nullptr;
  };

  bool ReadHeader(const std::uint8_t* header, std::uint64_t available, std::uint64_t& firstOffset);
  void WalkTiff(const Block& block, std::uint64_t firstOffset);
  void ProcessExifDir(std::uint64_t dirOffset, const Block& block, int nesting);
  void ProcessTag(const Entry& e, const Block& block, int nesting, const std::uint8_t*& thumbnailOffset,
                  std::uint64_t& thumbnailSize);
  void ProcessGpsInfo(std::uint64_t dirOffset, const Block& block);
  void ProcessGpsAngle(const Entry& e, char* text, double* values);
  void ProcessMakerNote(const Entry& note, const Block& block);
  // False when the entry is to be skipped (unknown type, too many
  // components, no value, or a value outside the block).
  bool DecodeEntry(const std::uint8_t* entry, const Block& block, Entry& out) const;
  double ConvertAnyFormat(const std::uint8_t* value, int format) const;
  unsigned Get16(const std::uint8_t* p) const;
  unsigned Get32(const std::uint8_t* p) const;
  void ApplyUnit(float& field, unsigned tag, double value) const;
  void FinishExif();

  int m_MotorolaOrder = 0;
  const std::uint8_t* m_pThumbnailDir = nullptr;
  int m_OrientationCount = 0;
  const std::uint8_t* m_pOrientation[2] = {};
  int m_OrientationFormat[2] = {};
  std::set<std::uint64_t> m_Walked;  // offsets of the directories already walked
};
