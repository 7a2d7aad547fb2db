// The cache files of the thumbnail attributes.

#include "imaging/attributes/VxAttributeThumbnail.h"

#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxPhotoImagePorts.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The image file's last-write time, UTC, 14 digits; "X" when unreadable.
std::string TimeText(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "X";
  // Times before 1970 are clamped to 0 and give "19700101000000".
  std::time_t t = st.st_mtime < 0 ? 0 : st.st_mtime;
  std::tm utc{};
  // The variant with a caller's buffer, since thumbnails are also built on worker threads.
  gmtime_r(&t, &utc);
  char text[100];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &utc);
  return text;
}

bool ModificationTime(const std::string& path, timespec& time) {
  struct stat st {};
  // On failure time is left as it was; HasValidThumbnailFiles relies on this for its default.
  if (::stat(path.c_str(), &st) != 0) return false;
  time = st.st_mtim;
  return true;
}

bool Earlier(const timespec& a, const timespec& b) {
  // Strict down to the nanosecond: equal times are not earlier, so a thumbnail as old as its image
  // is rebuilt.
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The image file a thumbnail was made from (its description).
std::string SourceName(const std::string& thumbnail) {
  try {
    Magick::Image probe;
    probe.quiet(true);
    // Reads the file's attributes without decoding its pixels, which keeps the validity check
    // cheap.
    probe.ping(thumbnail);
    return probe.comment();
  } catch (const std::exception&) {
    // An unreadable thumbnail yields no name, fails the comparison with the image's file name and
    // so gets rebuilt.
    return {};
  }
}

std::string FileName(const std::string& path) { return static_cast<const char*>(VxGetFilename(path.c_str())); }

}  // namespace

std::string VxAttributeThumbnail::GetTempFolderThumbPath() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string base;
  // Only an absolute path is accepted; a relative one would make the cache depend on the working
  // directory.
  if (cache != nullptr && cache[0] == '/') {
    base = cache;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.cache";
  }
  return base + "/vexametric/ThumbnailsV8";
}

std::string VxAttributeThumbnail::GetThumbFolder(const std::string& path, bool create) {
  const std::string folder = static_cast<const char*>(VxGetPath(path.c_str()));
  const bool temporary = folder.empty();
  const std::string thumbs = temporary ? GetTempFolderThumbPath() : folder + "/Thumbnails";
  if (create) {
    // A failure to create the folder is not reported here; the path is returned regardless and
    // writing into it fails later.
    std::error_code error;
    if (!std::filesystem::is_directory(thumbs, error)) {
      // One level beside the images; the whole path of the user's cache.
      if (temporary)
        std::filesystem::create_directories(thumbs, error);
      else
        std::filesystem::create_directory(thumbs, error);
    }
  }
  return thumbs;
}

std::string VxAttributeThumbnail::GetThumbFilename(const std::string& path, int size, const std::string& ext) {
  const bool temporary = VxGetPath(path.c_str()).empty() != 0;
  // Passing true creates the folder even when the name is only wanted for a check. "/p/a.jpg" with
  // 256 and ".tif" gives "/p/Thumbnails/a_256.tif".
  std::string name = GetThumbFolder(path, true) + "/" + static_cast<const char*>(VxGetFilenameNoExt(path.c_str())) +
                     "_" + std::to_string(size);
  // With the time in the name, a changed image gets new cache files instead of matching the old
  // ones.
  if (temporary) name += "_" + TimeText(path);
  return name + ext;
}

std::string VxAttributeThumbnail::GetThumbFilename(const VxPhoto* photo, int size, const std::string& ext) {
  return photo != nullptr ? GetThumbFilename(VxPhotoFilePath(*photo), size, ext) : std::string();
}

bool VxAttributeThumbnail::HasValidThumbnailFiles(const VxPhoto* photo, bool checkTime) {
  return photo != nullptr && HasValidThumbnailFiles(VxPhotoFilePath(*photo), checkTime);
}

bool VxAttributeThumbnail::HasValidThumbnailFiles(const std::string& path, bool checkTime) {
  timespec image{0, 0};
  ModificationTime(path, image);  // a missing image counts as time 0
  for (const int size : {kSize, kBigSize}) {
    const std::string file = GetThumbFilename(path, size, ".tif");
    timespec thumb{};
    if (!ModificationTime(file, thumb)) return false;
    // With the image missing its time stays 0, so existing thumbnails still count as newer and can
    // be shown without it.
    if (checkTime && !Earlier(image, thumb)) return false;
    // Last, because it has to open the file, while the tests above only ask for its times.
    if (SourceName(file) != FileName(path)) return false;
  }
  return true;
}

// Samples both thumbnails, turns each by turns quarter turns and writes it.
bool VxAttributeThumbnail::WriteThumbnails(const VexaGmImage& image, const std::string& path, int turns) {
  if (!image.isValid()) return false;
  bool written = true;
  for (const int size : {kSize, kBigSize}) {
    std::unique_ptr<VexaGmImage> thumb(image.CreateThumbnail(size));
    if (!thumb) return false;
    thumb->RotateMultiple90(turns);
    // Must be set before writing: HasValidThumbnailFiles compares this very text and would
    // otherwise reject the pair each time.
    thumb->comment(FileName(path));
    // WriteFile stands first so that the second size is still written after the first one failed;
    // the result is true only if both succeeded.
    written = thumb->WriteFile(GetThumbFilename(path, size, ".tif")) && written;
  }
  return written;
}

bool VxAttributeThumbnail::CreateThumbnailFiles(const VexaGmImage* image, const std::string& path) {
  return image != nullptr && WriteThumbnails(*image, path, 0);
}

bool VxAttributeThumbnail::CreateThumbnailFiles(VxPhoto* photo) {
  if (photo == nullptr) return false;
  const std::string path = VxPhotoFilePath(*photo);
  // The loaded image serves on the GUI thread, which alone may look at
  // the photo's attributes.
  const VxAttributeImage* loaded = VxIsGuiThread() ? VxAttributeImage::Find(photo) : nullptr;
  if (loaded != nullptr && loaded->IsValid())
    return WriteThumbnails(*loaded->GetImage(), path, (4 - (photo->GetDigPictRot() & 3)) & 3);
  // The larger size serves as the hint, as both thumbnails are sampled from this one decode.
  const std::unique_ptr<VexaGmImage> decoded = DecodePhotoImage(*photo, false, kBigSize, false);
  return decoded && CreateThumbnailFiles(decoded.get(), path);
}
