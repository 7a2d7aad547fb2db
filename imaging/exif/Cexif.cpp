/*
 * Picks a reader by the first four bytes. A TIFF header sends the whole mapped file through
 * ReadBytes to ExifParser, and anything else goes to JpgFile as a JPEG. ReadBytes makes the same
 * choice for bytes in memory. On each path the record is handed on just when its IsExif is set;
 * otherwise the caller gets an all-zero one.
 */
#include "imaging/exif/Cexif.h"

#include "imaging/exif/JpgFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool IsTiffHeader(const unsigned char* h) {
  return (h[0] == 'I' && h[1] == 'I' && h[2] == 42 && h[3] == 0) ||
         (h[0] == 'M' && h[1] == 'M' && h[2] == 0 && h[3] == 42);
}

// A TIFF file's directories may lie anywhere in it (often behind the image
// data), so the file is mapped rather than read.
ExifInfo ReadTiffFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  ExifInfo info;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 8) {
    void* map = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      // The record is a plain value with no pointers into the map, so it outlives the munmap that
      // follows.
      info = Cexif::ReadBytes(static_cast<const unsigned char*>(map), std::size_t(st.st_size));
      ::munmap(map, std::size_t(st.st_size));
    }
  }
  ::close(fd);
  return info;
}

}  // namespace

Cexif::Cexif(const std::string& path) {
  unsigned char head[4] = {};
  {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    // A file that cannot be opened or has under four bytes leaves the record all zero.
    if (!file || std::fread(head, 1, 4, file.get()) != 4) return;
  }
  if (IsTiffHeader(head)) {
    m_ExifInfo = ReadTiffFile(path);
    return;
  }
  JpgFile reader;
  reader.ReadJpegFile(path);
  if (reader.GetInfo().IsExif != 0) m_ExifInfo = reader.GetInfo();
}

Cexif::~Cexif() = default;

ExifInfo Cexif::ReadBytes(const unsigned char* data, std::size_t size) {
  if (data == nullptr || size < 4) return {};
  if (IsTiffHeader(data)) {
    ExifParser parser;
    parser.ProcessTiff(data, size);
    return parser.GetInfo().IsExif != 0 ? parser.GetInfo() : ExifInfo();
  }
  // fmemopen takes a non-const pointer, but the stream is opened for reading, so the bytes stay
  // unchanged.
  std::FILE* stream = ::fmemopen(const_cast<unsigned char*>(data), size, "rb");
  if (stream == nullptr) return {};
  JpgFile reader;
  reader.ReadJpegSections(stream);
  std::fclose(stream);
  return reader.GetInfo().IsExif != 0 ? reader.GetInfo() : ExifInfo();
}
