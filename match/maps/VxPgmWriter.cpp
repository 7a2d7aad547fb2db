/*
 * Writes grey cells as decimal text and BGRA pixels as binary colour data. Both writers build one
 * row at a time in a string and send it to the stream of an atomic file writer; the result is
 * reported by the final Commit.
 */
#include "match/maps/VxPgmWriter.h"

#include "core/base/VxAtomicSave.h"

#include <charconv>
#include <cstddef>

template <class T>
bool VxSaveCellsAsPgm(const std::string& path, bool topDown, int width, int height, long maxValue, const T* cells) {
  VxAtomicFileWriter file(path);
  if (!file.IsOpen()) return false;
  std::ostream& out = file.Stream();
  out << "P2\n# VEXAMETRIC Image, TopDown " << (topDown ? 1 : 0) << '\n'
      << width << ' ' << height << '\n'
      << maxValue << '\n';
  std::string line;
  int count = 0;
  for (int i = 0; i < height; ++i) {
    // Bottom-up order with height 3 writes rows 2, 1, 0.
    const int row = topDown ? i : height - 1 - i;
    const T* cell = cells + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    line.clear();
    for (int x = 0; x < width; ++x) {
      char number[8];
      const auto end = std::to_chars(number, number + sizeof number, static_cast<int>(cell[x])).ptr;
      // to_chars adds no terminating zero, so the end pointer marks the length. Eight characters
      // are enough for the cell types defined below; the longest is -32768.
      line.append(number, end);
      line += ' ';
      // count is not reset between rows: at width 50 the second row starts at 9 and breaks after
      // 32 values.
      if (++count == 41) {
        line += '\n';
        count = 0;
      }
    }
    line += '\n';
    out << line;
  }
  return file.Commit();
}

// The template body is visible only here, so a further cell type needs its own line.
template bool VxSaveCellsAsPgm<char>(const std::string&, bool, int, int, long, const char*);
template bool VxSaveCellsAsPgm<short>(const std::string&, bool, int, int, long, const short*);
template bool VxSaveCellsAsPgm<unsigned char>(const std::string&, bool, int, int, long, const unsigned char*);

bool VxSaveBgraAsPpm(const std::string& path, int width, int height, const VxBgra* pixels) {
  // A null pointer is accepted when the area is 0; only the header is then written.
  if (width < 0 || height < 0 || (!pixels && width > 0 && height > 0)) return false;
  VxAtomicFileWriter file(path, std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return false;
  std::ostream& out = file.Stream();
  out << "P6\n" << width << ' ' << height << "\n255\n";
  std::string row(static_cast<std::size_t>(width) * 3, '\0');
  for (int y = 0; y < height; ++y) {
    const VxBgra* p = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      // Turns BGRA order into RGB and drops the opacity.
      row[3 * static_cast<std::size_t>(x)] = static_cast<char>(p[x].r);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<char>(p[x].g);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<char>(p[x].b);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return file.Commit();
}
