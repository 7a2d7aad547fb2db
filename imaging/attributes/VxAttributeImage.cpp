/*
 * Decodes a photo's file into an image, keeps it as an attribute, and saves or scales it.
 * DecodePhotoImage does the work: it chooses the page, reads the file, then turns and
 * colour-adjusts the result. Adding the attribute to a photo triggers that decode through OnAdd
 * and CreateAndLoad, unless an image was set before. The BGRA map is derived from the image on
 * demand and dropped when the attribute replaces, clears or turns the image.
 */
#include "imaging/attributes/VxAttributeImage.h"

#include "core/base/VxLogger.h"
#include "core/base/VxProgressBarRouter.h"
#include "imaging/VexaGmMonitor.h"
#include "imaging/attributes/VxAttributeImageAdjust.h"
#include "imaging/attributes/VxAttributeKind.h"
#include "imaging/attributes/VxImageSettings.h"
#include "imaging/attributes/VxPhotoImagePorts.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

using Kind = VxAttributeKind<VxAttributeImage>;

bool IsJpegFileName(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative char values;
  // ".JPG" becomes ".jpg".
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".jpg" || extension == ".jpeg" || extension == ".jpe";
}

// The sub-image to decode; none when the user cancels the page dialog.
std::optional<int> ChooseSubImage(VxPhoto& photo, const std::string& path, bool ask) {
  std::vector<VexaGmImageInfo> pages;
  const VexaGmImageType type = VexaGmImage::GetImageInfo(path, pages);
  // A single page, or a file for which no pages were listed, needs no choice; the photo's page
  // number is neither read nor changed.
  if (pages.size() < 2) return 0;
  int page = photo.GetDigPictPage();
  // A page stored earlier wins over the settings and the dialog.
  if (page <= 0) {
    // Page numbers count from 1 here, so the largest page at index 2 becomes page 3.
    const VxImageSettings settings = VxGetImageSettings();
    if (type == GmTypePCD)
      page = settings.DigiPhotoCDDefaultPage;
    else if (settings.MultiPagePhotoDefaultPage != 0)
      page = GetLargestPageIndex(pages) + 1;
    // The dialog appears only when the settings gave no page; without a registered chooser page 1
    // is taken.
    if (page <= 0 && ask) {
      VxPageChooser* chooser = VxGetPageChooser();
      page = chooser != nullptr ? chooser->ChoosePage(photo, pages) : 1;
      if (page <= 0) return std::nullopt;
    }
    if (page <= 0) return 0;  // not asked: the first page, nothing stored
    // A page that came from the settings is stored too, so the next decode uses it directly.
    if (ask) photo.SetDigPictPage(page);
  }
  // Page 3 is sub-image 2 of a TIFF but sub-image 3 of a Photo CD.
  return type == GmTypePCD ? page : page - 1;
}

// The progress bar follows the decode or write in 5 % steps (GUI thread only).
class ProgressScope {
 public:
  // On other threads no bar is shown and no monitor target is pushed.
  explicit ProgressScope(const std::string& text) : m_Shown(VxIsGuiThread()) {
    if (!m_Shown) return;
    VxProgressBarRouter::ShowProgressBar(text.c_str(), 0, 100);
    m_Monitor.emplace([](std::int64_t done, std::uint64_t total) {
      // A total of 0 would mean dividing by zero. Otherwise 31 of 200 gives 15, which moves the
      // bar, and 33 of 200 gives 16, which does not.
      if (total != 0) {
        const int percent = int(double(done) / double(total) * 100);
        if (percent % 5 == 0) VxProgressBarRouter::SetProgressBarPos(percent);
      }
      return true;
    });
  }
  ~ProgressScope() {
    // The target goes first, so that no report can reach the bar once it is hidden.
    m_Monitor.reset();
    if (m_Shown) VxProgressBarRouter::HideProgressBar();
  }

 private:
  bool m_Shown;
  std::optional<VexaGmMonitorScope> m_Monitor;
};

// The quarter turns that undo the given ones, from 0 to 3: 1 gives 3, 5 also gives 3, and 0 gives
// 4, which the outer mask makes 0.
int QuarterTurnsBack(int turns) { return (4 - (turns & 3)) & 3; }

}  // namespace

std::string VxPhotoFilePath(const VxPhoto& photo) { return static_cast<const char*>(photo.GetName()); }

std::unique_ptr<ImageMap<VxBgra>> VxMakeBgraMap(const VexaGmImage& image) {
  if (!image.isValid() || image.Width() <= 0 || image.Height() <= 0) return nullptr;
  try {
    auto map = std::make_unique<ImageMap<VxBgra>>(image.Width(), image.Height());
    // The pixels are written straight into the map, so VxBgra has to be exactly four bytes in the
    // order blue, green, red, opacity.
    if (!image.ExportPixels(reinterpret_cast<std::uint8_t*>(map->GetData()), "BGRO")) return nullptr;
    return map;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<VexaGmImage> DecodePhotoImage(VxPhoto& photo, bool ask, int sizeHint, bool turn) {
  ask = ask && VxIsGuiThread();  // the page dialog only on the GUI thread
  const std::string path = VxPhotoFilePath(photo);
  std::error_code error;
  // With the error code, a path that cannot be examined counts as not a file instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return nullptr;
  const std::optional<int> subImage = ChooseSubImage(photo, path, ask);
  if (!subImage) return nullptr;
  auto image = std::make_unique<VexaGmImage>();
  {
    ProgressScope progress(VxImagingText(758, path));
    if (!image->ReadImageFile(path, *subImage, sizeHint)) return nullptr;
  }
  if (!turn) return image;
  image->RotateMultiple90(photo.GetDigPictRot());
  // ask was cleared above for other threads, so images decoded there keep the file's colours.
  if (ask)
    if (const VxAttributeImageAdjust* adjust = VxAttributeImageAdjust::Find(&photo)) adjust->GetAdjust().Adjust(*image);
  return image;
}

VxAttributeImage::VxAttributeImage() : VxAttribute(kName) {}

VxAttributeImage::VxAttributeImage(const char* name) : VxAttribute(name) {}

VxAttributeImage::~VxAttributeImage() = default;

VxAttributeImage* VxAttributeImage::Find(const VxPhoto* photo) { return Kind::Find(photo, kName); }

void VxAttributeImage::Delete(VxPhoto* photo) { Kind::Delete(photo, kName); }

VxAttributeImage* VxAttributeImage::FindOrAdd(VxPhoto* photo) {
  if (photo == nullptr) return nullptr;
  if (VxAttributeImage* found = Find(photo)) return found;
  auto* added = new VxAttributeImage();
  photo->AddAttribute(added);
  // AddAttribute has run OnAdd, and with it the decode, so validity tells whether the image could
  // be read.
  if (added->IsValid()) return added;
  VxApplicationLogger::Log(2, "%s", VxImagingText(753, VxPhotoFilePath(*photo)).c_str());
  // Taken off the photo before deletion, so that its list keeps no pointer to a deleted attribute.
  photo->SubtractAttribute(added);
  delete added;
  return nullptr;
}

bool VxAttributeImage::IsValid() const { return m_pImage && m_Valid != 0 && m_pImage->isValid(); }

ImageMap<VxBgra>* VxAttributeImage::GetBgraMap() {
  if (!IsValid()) return nullptr;
  if (!m_pBgra) m_pBgra = VxMakeBgraMap(*m_pImage);
  return m_pBgra.get();
}

void VxAttributeImage::Clear() {
  m_pBgra.reset();
  m_pImage.reset();
  m_Valid = 0;
}

// Takes ownership and deletes the former image, so the pointer must come from new and have no
// other owner. A null pointer is possible: m_Valid becomes 1, but IsValid also tests the pointer.
void VxAttributeImage::SetImage(VexaGmImage* image) {
  m_pBgra.reset();
  m_pImage.reset(image);
  m_Valid = 1;
}

VxImageSize VxAttributeImage::GetSize() const { return IsValid() ? m_pImage->GetSize() : VxImageSize{0, 0}; }

int VxAttributeImage::GetOrientation() const {
  if (!IsValid()) return 0;
  switch (m_pImage->orientation()) {
    case Magick::TopRightOrientation:
    case Magick::BottomLeftOrientation: return 1;
    case Magick::BottomRightOrientation: return 2;
    default: return 0;
  }
}

void VxAttributeImage::RotateMultiple90(int n) {
  if (!IsValid()) return;
  // The map shows the image before the turn; pointers obtained from GetBgraMap end here.
  m_pBgra.reset();
  m_pImage->RotateMultiple90(n);
}

// The return value is 0 whether or not the decode worked; callers ask IsValid.
int VxAttributeImage::OnAdd() {
  CreateAndLoad();
  return 0;
}

void VxAttributeImage::CreateAndLoad() {
  auto* photo = dynamic_cast<VxPhoto*>(GetParent());
  // An image set before the attribute is added is kept, which lets CopyAndScalePhoto attach a
  // finished one without decoding.
  if (m_pImage || photo == nullptr) return;
  VxBusyScope busy;
  std::unique_ptr<VexaGmImage> image = DecodePhotoImage(*photo, true);
  if (!image) return;
  m_pImage = std::move(image);
  m_Valid = 1;
}

bool VxAttributeImage::SaveImageAs(const std::string& path) {
  auto* photo = dynamic_cast<VxPhoto*>(GetParent());
  if (!m_pImage || photo == nullptr) return false;
  VxBusyScope busy;
  // A JPEG written from a JPEG keeps its quality rather than the library's
  // default of 75.
  if (IsJpegFileName(path))
    if (const unsigned quality = m_pImage->GetSourceQuality()) m_pImage->SetQuality(quality);
  bool written = false;
  {
    ProgressScope progress(VxImagingText(915, path));
    written = m_pImage->WriteFile(path);
  }
  // The photo changes only after a successful write. Its turns are then in the file's pixels, and
  // keeping DIGITALROT would turn the image a second time at the next decode.
  if (!written) return false;
  photo->SetName(path.c_str());
  photo->SetDigPictRot(0);
  return true;
}

bool VxAttributeImage::SaveImageAs(VxPhoto* photo, const std::string& path) {
  VxAttributeImage* image = Find(photo);
  return image != nullptr && image->SaveImageAs(path);
}

// Reuses the image the photo already holds, otherwise decodes the file through the copy. The two
// ways treat rotation differently: a held image has been turned and must be turned back, while a
// decode reads the copy's DIGITALROT, already 0 unless the rotation is kept.
VxPhoto* VxAttributeImage::CopyAndScalePhoto(VxPhoto* photo, double factor, bool keepRotation) {
  if (photo == nullptr) return nullptr;
  auto copy = std::make_unique<VxPhoto>(*photo);
  copy->RescaleTo(factor);
  const int turns = photo->GetDigPictRot();
  if (!keepRotation) {
    copy->SetDigPictRot(0);
    copy->SetRotation(0);
  }
  const VxAttributeImage* source = Find(photo);
  if (source != nullptr && source->IsValid()) {
    auto image = std::make_unique<VexaGmImage>(*source->GetImage());
    image->Resize(factor, true);
    // The held image was turned by the original's quarter turns, so with 1 turn it is turned 3
    // more to reach the file's orientation.
    if (!keepRotation) image->RotateMultiple90(QuarterTurnsBack(turns));
    auto* attribute = new VxAttributeImage();
    // Set before AddAttribute, because OnAdd would decode the file if it found no image.
    attribute->SetImage(image.release());
    copy->AddAttribute(attribute);
    return copy.release();
  }
  VxAttributeImage* decoded = FindOrAdd(copy.get());
  // The unfinished copy is deleted by its unique_ptr on this return.
  if (decoded == nullptr) return nullptr;
  decoded->GetImage()->Resize(factor, true);
  return copy.release();
}

VxPhoto* VxAttributeImage::CreatePinholeImage(VxPhoto* photo, double factor) {
  VxPinholeImageMaker* maker = VxGetPinholeImageMaker();
  return maker != nullptr && photo != nullptr ? maker->DoCalcPinholeImage(photo, factor) : nullptr;
}
