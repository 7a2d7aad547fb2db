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
    const int row = topDown ? i : height - 1 - i;
    const T* cell = cells + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    line.clear();
    for (int x = 0; x < width; ++x) {
      char number[8];
      const auto end = std::to_chars(number, number + sizeof number, static_cast<int>(cell[x])).ptr;
      line.append(number, end);
      line += ' ';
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

template bool VxSaveCellsAsPgm<char>(const std::string&, bool, int, int, long, const char*);
template bool VxSaveCellsAsPgm<short>(const std::string&, bool, int, int, long, const short*);
template bool VxSaveCellsAsPgm<unsigned char>(const std::string&, bool, int, int, long, const unsigned char*);
