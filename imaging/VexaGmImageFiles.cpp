// Reading, probing and writing image files.
#include "imaging/VexaGmImage.h"
#include "imaging/geotiff/VxGeoTiffFile.h"

#include "core/base/VxAtomicSave.h"
#include "core/base/VxCLocale.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The library takes file names of at most this many bytes and silently
// cuts longer ones, which would name another file.
constexpr std::size_t kMaxName = MaxTextExtent - 1;

// The absolute form of a path, so that a name such as "png:x" or "msl:x" is
// never read as a format prefix; "" when there is none.
std::string AbsolutePath(const std::string& path) {
  // No file has to exist for this, so it serves targets still to be written as well. With the
  // error code overload a failure ends in "" instead of an exception, and callers treat "" as a
  // missing name.
  if (path.empty()) return {};
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return ec ? std::string() : absolute.string();
}

std::string Upper(std::string text) {
  // Bytes of UTF-8 text can be negative as char, and toupper is undefined for such values, hence
  // the detour over unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// libjpeg reports a file that ends within its scan data as a warning and
// fills the rest grey; such a photo is not taken.
bool IsTruncation(const std::string& warning) { return warning.find("Premature end of") != std::string::npos; }

// RAII holder of a library image list.
struct ImageList {
  // Owns the whole list, so no frame may be used once the holder has gone out of scope.
  MagickLib::Image* images = nullptr;
  ~ImageList() {
    if (images) MagickLib::DestroyImageList(images);
  }
};

struct ImageInfoHolder {
  // Cloning null yields a record with the library's default settings.
  MagickLib::ImageInfo* info = MagickLib::CloneImageInfo(nullptr);
  ~ImageInfoHolder() { MagickLib::DestroyImageInfo(info); }
};

struct ExceptionHolder {
  MagickLib::ExceptionInfo exception;
  // The library expects an initialised record before it stores an error in it.
  ExceptionHolder() { MagickLib::GetExceptionInfo(&exception); }
  ~ExceptionHolder() { MagickLib::DestroyExceptionInfo(&exception); }
};

}  // namespace

// Expects the library's format names, not file extensions: "jpeg" gives GmTypeJPEG, but "JPG"
// falls through to GmTypeOther.
VexaGmImageType VexaGmImage::GetGmImageTypeFromMagick(const std::string& name) {
  const std::string upper = Upper(name);
  if (upper.empty()) return GmTypeUndefined;
  if (upper == "BMP") return GmTypeBMP;
  if (upper == "JPEG") return GmTypeJPEG;
  if (upper == "TIF" || upper == "TIFF") return GmTypeTIFF;
  if (upper == "PCD") return GmTypePCD;
  return GmTypeOther;
}

const char* VexaGmImage::GetExtension(VexaGmImageType type) {
  switch (type) {
    case GmTypeJPEG: return "JPG";
    case GmTypeTIFF: return "TIFF";
    default: return "BMP";
  }
}

// Pings the file, takes the kind from the first frame and then lists the frames. Pages are
// appended, so entries already in the vector stay.
VexaGmImageType VexaGmImage::GetImageInfo(const std::string& path, std::vector<VexaGmImageInfo>& pages) {
  InitMagick();
  const std::string file = AbsolutePath(path);
  if (file.empty() || file.size() > kMaxName) return GmTypeUndefined;
  VxCLocale numbers(LC_NUMERIC);
  ImageInfoHolder info;
  // The length test above makes this copy fit: the field holds MaxTextExtent bytes, and kMaxName
  // leaves one for the terminating zero.
  std::strcpy(info.info->filename, file.c_str());
  ExceptionHolder exception;
  ImageList list;
  // A ping reads the sizes without handing over decoded pixels. Every return below frees the
  // frames through the holder.
  list.images = MagickLib::PingImage(info.info, &exception.exception);
  if (!list.images) return GmTypeUndefined;
  const VexaGmImageType type = GetGmImageTypeFromMagick(list.images->magick);
  if (type == GmTypeUndefined) return type;
  // Doubling from 192 x 128 ends at 6144 x 4096. The byte count of these entries is left at 0.
  if (type == GmTypePCD) {
    // The six resolutions of a Photo CD image pack.
    for (int w = 192, h = 128, i = 0; i < 6; ++i, w *= 2, h *= 2) pages.push_back({w, h, 0});
    return type;
  }
  for (MagickLib::Image* frame = list.images; frame; frame = frame->next) {
    // A frame without area ends the listing; the pages before it stay.
    if (frame->columns == 0 || frame->rows == 0) break;
    pages.push_back({static_cast<int>(frame->columns), static_cast<int>(frame->rows),
                     static_cast<std::int64_t>(MagickLib::GetBlobSize(frame))});
  }
  return type;
}

bool VexaGmImage::ReadImageFile(const std::string& path) { return ReadPage(path, 0, 0); }

// A negative page would become a huge number in ReadPage's cast to unsigned, so it is taken as
// page 0.
bool VexaGmImage::ReadImageFile(const std::string& path, int page) { return ReadPage(path, std::max(page, 0), 0); }

bool VexaGmImage::ReadImageFile(const std::string& path, int page, int sizeHint) {
  return ReadPage(path, std::max(page, 0), std::max(sizeHint, 0));
}

// Works in two passes: a probe learns the size and checks it against the memory budget, then the
// real read decodes the page. Each failure path gives one report and marks the image invalid, so
// the old picture is not mistaken for the new one.
bool VexaGmImage::ReadPage(const std::string& path, int page, int sizeHint) {
  InitMagick();
  // The old pixels are about to be replaced, so an open view is closed without writing it back.
  DropPixelView();
  DeleteOffscreenDC();
  const std::string file = AbsolutePath(path);
  if (file.empty()) {
    ReportError("Unable to read image: no file name (\"%s\")", path.c_str());
    isValid(false);
    return false;
  }
  if (file.size() > kMaxName) {
    ReportError("Unable to read image: the file name is longer than %zu bytes (%s)", kMaxName, file.c_str());
    isValid(false);
    return false;
  }
  VxCLocale numbers(LC_NUMERIC);

  // The size first: the library holds 8 bytes per pixel.
  try {
    // A separate image, so that probing changes neither the settings nor the content of this one.
    Magick::Image probe;
    // Keeps warnings from being thrown by the probe; they would end the read here, although the
    // read below accepts them.
    probe.quiet(true);
    probe.subImage(static_cast<unsigned>(page));
    probe.subRange(1);
    probe.ping(file);
    // The cast comes first so that the product is formed in 64 bits. 6000 x 4000 pixels need
    // 192,000,000 bytes, reported as 183 MB. The probe is not given the size hint, so a reduced
    // JPEG read is also judged by its full size.
    const std::uint64_t bytes = std::uint64_t(probe.columns()) * probe.rows() * sizeof(MagickLib::PixelPacket);
    const std::uint64_t budget = GetMemoryBudget();
    if (bytes > budget) {
      ReportError("Unable to read image %s: %u x %u pixels need %llu MB, more than the %llu MB available", file.c_str(),
                  unsigned(probe.columns()), unsigned(probe.rows()), static_cast<unsigned long long>(bytes >> 20),
                  static_cast<unsigned long long>(budget >> 20));
      isValid(false);
      return false;
    }
  } catch (const std::exception& e) {
    ReportError("%s", e.what());
    isValid(false);
    return false;
  }

  std::string warning;
  try {
    subImage(static_cast<unsigned>(page));
    subRange(1);
    // JPEG decodes at the smallest DCT scale that keeps this size.
    if (sizeHint > 0) size(Magick::Geometry(unsigned(sizeHint), unsigned(sizeHint)));
    read(file);
  } catch (const Magick::Warning& w) {
    // Kept for later, because the page settings must be reset and the kind of warning decides
    // whether the picture is accepted.
    warning = w.what();
  } catch (const std::exception& e) {
    ReportError("%s", e.what());
    isValid(false);
    return false;
  } catch (...) {
    ReportError("Unable to read image %s", file.c_str());
    isValid(false);
    return false;
  }
  // These settings stay with the object, so they are set back to 0 lest they select a page in a
  // later operation.
  subImage(0);
  subRange(0);
  if (!warning.empty()) {
    ReportError("%s", warning.c_str());
    if (IsTruncation(warning)) {
      isValid(false);
      return false;
    }
  }
  if (!isValid() || columns() == 0 || rows() == 0) {
    // A warning has been reported already, so this keeps it to one report per failure.
    if (warning.empty()) ReportError("Unable to read image %s: no image in the file", file.c_str());
    isValid(false);
    return false;
  }
  try {
    // Brings files in other colour spaces to RGB, so the tone operations and pixel access find the
    // same kind of data.
    colorSpace(Magick::RGBColorspace);
  } catch (const std::exception& e) {
    ReportError("%s", e.what());
    isValid(false);
    return false;
  }
  // The geo-reference of a TIFF travels with the image in its first tag set.
  if (GetGmImageTypeFromMagick(magick()) == GmTypeTIFF) {
    // Tags of a previously read file must not mix with the new ones.
    m_TagSets[0].Clear();
    ReadGeoTiffTags(file, m_TagSets[0]);
  }
  return true;
}

// Reads the first page without a size hint and scales afterwards. With a size of 0 or less the
// picture keeps its full size.
bool VexaGmImage::LoadThumbnail(const std::string& path, int size) {
  if (!ReadImageFile(path)) return false;
  if (size > 0) ChangeTone([&] { scale(Magick::Geometry(size, size)); });
  return true;
}

unsigned VexaGmImage::GetSourceQuality() const {
  if (!isValid()) return 0;
  // The library keeps the estimate as an attribute of the read image.
  const std::string text = const_cast<VexaGmImage*>(this)->attribute("JPEG-Quality");
  unsigned quality = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), quality);
  // "92" gives 92; an empty text, one without leading digits or a value such as 150 gives 0.
  return error == std::errc() && end != text.data() && quality >= 1 && quality <= 100 ? quality : 0;
}

// Settles the format, writes back open pixel changes, lets the library write to a temporary file
// and commits it only once it has content. Every return before Commit leaves the target as it was.
bool VexaGmImage::WriteFile(const std::string& path) {
  InitMagick();
  if (!isValid()) {
    ReportError("Error WriteFile %s: no image", path.c_str());
    return false;
  }
  const std::string file = AbsolutePath(path);
  if (file.empty()) {
    ReportError("Error WriteFile \"%s\": no file name", path.c_str());
    return false;
  }
  // The format from the extension, else the one the image was read in.
  std::string format = Upper(fs::path(file).extension().string());
  // The extension comes with its dot, so ".TIF" becomes "TIF".
  if (!format.empty()) format.erase(0, 1);
  if (format.empty()) format = magick();
  // The format is put before a colon in the name given to the library, so only letters and digits
  // may get in. An extension such as ".t-f" is refused here.
  const bool plain = !format.empty() && format.size() <= 16 && std::all_of(format.begin(), format.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c));
  });
  if (!plain) {
    ReportError("Error WriteFile %s: no image format for this file name", file.c_str());
    return false;
  }
  // Without this the file would lack the changes still held in the 8-bit buffer.
  EndPixelOperation();

  VxAtomicFileWriter target(file, std::ios::binary);
  if (!target.IsOpen()) {
    ReportError("Error WriteFile %s: %s", file.c_str(), std::strerror(errno));
    return false;
  }
  // The prefix and its colon count towards the library's name limit: "TIFF:" takes 5 bytes in
  // front of the temporary path.
  if (target.GetTempPath().size() + format.size() + 1 > kMaxName) {
    ReportError("Error WriteFile %s: the file name is too long", file.c_str());
    return false;
  }
  VxCLocale numbers(LC_NUMERIC);
  try {
    // The explicit prefix fixes the format, whatever the temporary name ends in.
    write(format + ":" + target.GetTempPath());
  } catch (const Magick::Warning& w) {
    // After a warning the file is still checked and committed.
    ReportError("%s", w.what());
  } catch (const std::exception& e) {
    ReportError("%s", e.what());
    return false;  // the writer removes its temporary file
  }
  // The write left the temporary name in the image; this puts the real one back.
  fileName(file);
  std::error_code ec;
  // When the size cannot be read, file_size returns a huge value instead of 0, so the error code
  // has to be tested as well.
  if (fs::file_size(target.GetTempPath(), ec) == 0 || ec) {
    ReportError("Error WriteFile %s: nothing was written", file.c_str());
    return false;
  }
  if (!target.Commit()) {
    ReportError("Error WriteFile %s: %s", file.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}
