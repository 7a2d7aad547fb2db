/*
 * Reads a JPEG segment by segment and passes those with metadata to the handlers of ExifParser.
 * ReadJpegFile resets the record and opens the file; ReadJpegSections does the walk and leaves
 * closing to its caller. One buffer serves the segments in turn, so the bytes a handler sees are
 * overwritten by the next one.
 */
#include "imaging/exif/JpgFile.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// C4, C8 and CC lie within the frame header range but stand for Huffman tables, a reserved code
// and arithmetic coding.
bool IsStartOfFrame(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

int JpgFile::ReadJpegFile(const std::string& path) {
  ResetJpgfile();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return 0;
  return ReadJpegSections(file.get());
}

int JpgFile::ReadJpegSections(std::FILE* file) {
  if (std::fgetc(file) != 0xFF || std::fgetc(file) != 0xD8) return 0;
  bool commentSeen = false;
  std::vector<std::uint8_t> section;
  for (;;) {
    // Padding 0xFF bytes before the code; after seven, 0xFF is the code.
    int marker = 0;
    for (int a = 0; a < 7; ++a) {
      marker = std::fgetc(file);
      if (marker == EOF) return 0;
      if (marker != 0xFF) break;
    }
    const int high = std::fgetc(file), low = std::fgetc(file);
    if (high == EOF || low == EOF) return 0;
    const std::size_t length = std::size_t(high) << 8 | std::size_t(low);
    // The length counts its own two bytes; a smaller one would make length - 2 wrap around in the
    // read below.
    if (length < 2) return 0;
    section.resize(length);
    section[0] = std::uint8_t(high);
    section[1] = std::uint8_t(low);
    if (std::fread(section.data() + 2, 1, length - 2, file) != length - 2) return 0;

    const std::uint8_t* s = section.data();
    if (IsStartOfFrame(marker)) {
      ProcessSof(s, length, marker);
    } else if (marker == 0xD9) {
      return 0;
    } else if (marker == 0xDA) {
      return 1;
    } else if (marker == 0xE1) {
      if (length >= 6 && std::memcmp(s + 2, "Exif", 4) == 0) ProcessExif(s, length);
    } else if (marker == 0xED) {
      ProcessIptc(s, length);
    } else if (marker == 0xFE && !commentSeen) {
      commentSeen = true;
      ProcessComment(s, length);
    }
  }
}
