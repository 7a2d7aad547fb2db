/*
 * Moves the GeoTIFF fields between a TIFF on disk and an image's tag set. Both directions open the
 * file with XTIFFOpen, which makes the GeoTIFF tags known to libtiff, so that TIFFGetField and
 * TIFFSetField accept them. Reading appends one tag for each field found. Writing edits a
 * temporary copy beside the file and renames it over the file only after the directory was
 * rewritten and the copy closed. libtiff's messages are muted during either call.
 */
#include "imaging/geotiff/VxGeoTiffFile.h"

#include "imaging/IGImageTag.h"
#include "imaging/geotiff/VxGeoTiffData.h"
#include "imaging/tags/VxImageTagText.h"

#include <geotiff/xtiffio.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

// libtiff reports through handlers that print by default; the image class
// reports its own failures.
void Silent(const char*, const char*, va_list) {}

// The handlers are global to libtiff, so the destructor puts the old ones back on every way out.
// Declared before the TiffFile, the object also outlives the closing of the file.
struct SilenceLibTiff {
  SilenceLibTiff() : error(TIFFSetErrorHandler(&Silent)), warning(TIFFSetWarningHandler(&Silent)) {}
  ~SilenceLibTiff() {
    TIFFSetErrorHandler(error);
    TIFFSetWarningHandler(warning);
  }
  TIFFErrorHandler error;
  TIFFErrorHandler warning;
};

struct CloseTiff {
  void operator()(TIFF* tif) const { XTIFFClose(tif); }
};
using TiffFile = std::unique_ptr<TIFF, CloseTiff>;

constexpr unsigned kDoubleTags[] = {VxTagModelPixelScale, VxTagModelTiepoint, VxTagModelTransformation,
                                    VxTagGeoDoubleParams};

bool IsGeoTag(unsigned id) {
  for (unsigned t : kDoubleTags)
    if (t == id) return true;
  return id == VxTagGeoKeyDirectory || id == VxTagGeoAsciiParams;
}

}  // namespace

bool ReadGeoTiffTags(const std::string& path, IGImageTagArray& tags) {
  SilenceLibTiff silence;
  TiffFile tif(XTIFFOpen(path.c_str(), "r"));
  if (!tif) return false;
  for (unsigned id : kDoubleTags) {
    // TIFFGetField is variadic and converts nothing: these tags need exactly a 16-bit count and a
    // pointer. The array stays libtiff's, so the tag is built while the file is open.
    std::uint16_t count = 0;
    double* values = nullptr;
    if (TIFFGetField(tif.get(), id, &count, &values) && values != nullptr && count > 0)
      tags.Add(IGImageTag(id, VxTiffDouble, values, count * sizeof(double)));
  }
  std::uint16_t count = 0;
  std::uint16_t* keys = nullptr;
  if (TIFFGetField(tif.get(), VxTagGeoKeyDirectory, &count, &keys) && keys != nullptr && count > 0)
    tags.Add(IGImageTag(VxTagGeoKeyDirectory, VxTiffShort, keys, count * sizeof(std::uint16_t)));
  char* ascii = nullptr;
  if (TIFFGetField(tif.get(), VxTagGeoAsciiParams, &ascii) && ascii != nullptr)
    tags.Add(IGImageTag(VxTagGeoAsciiParams, VxTiffAscii, ascii, std::strlen(ascii) + 1));
  return true;
}

bool WriteGeoTiffTags(const std::string& path, const IGImageTagArray& tags) {
  namespace fs = std::filesystem;
  SilenceLibTiff silence;
  const fs::path target(path);
  fs::path temp = target;
  temp += ".vxgeo.tmp";
  std::error_code error;
  if (!fs::copy_file(target, temp, fs::copy_options::overwrite_existing, error)) return false;
  bool ok = false;
  {
    TiffFile tif(XTIFFOpen(temp.c_str(), "r+"));
    if (tif) {
      ok = true;
      for (int i = 0; i < tags.Size() && ok; ++i) {
        const IGImageTag& tag = tags[i];
        if (!IsGeoTag(tag.GetId()) || tag.GetData() == nullptr) continue;
        if (tag.GetId() == VxTagGeoAsciiParams) {
          // The stored text may lack its final zero: strnlen stops at the tag's length, and the
          // string supplies the zero that TIFFSetField relies on.
          const std::string text(reinterpret_cast<const char*>(tag.GetData()),
                                 strnlen(reinterpret_cast<const char*>(tag.GetData()), tag.GetLength()));
          ok = tag.GetType() != VxTiffAscii || TIFFSetField(tif.get(), tag.GetId(), text.c_str());
        } else if (tag.GetId() == VxTagGeoKeyDirectory) {
          if (tag.GetType() != VxTiffShort) continue;
          // Whole keys only: 7 bytes give 3 keys. The vector also gives libtiff an aligned array.
          std::vector<std::uint16_t> keys(tag.GetLength() / 2);
          std::memcpy(keys.data(), tag.GetData(), keys.size() * 2);
          ok = TIFFSetField(tif.get(), tag.GetId(), static_cast<std::uint16_t>(keys.size()), keys.data());
        } else {
          if (tag.GetType() != VxTiffDouble) continue;
          std::vector<double> values(tag.GetLength() / sizeof(double));
          std::memcpy(values.data(), tag.GetData(), values.size() * sizeof(double));
          ok = TIFFSetField(tif.get(), tag.GetId(), static_cast<std::uint16_t>(values.size()), values.data());
        }
      }
      ok = ok && TIFFRewriteDirectory(tif.get()) != 0;
    }
  }
  // The scope above has closed the copy, so its data are on disk before it takes the target's
  // name.
  if (ok) {
    fs::rename(temp, target, error);
    ok = !error;
  }
  if (!ok) fs::remove(temp, error);
  return ok;
}
