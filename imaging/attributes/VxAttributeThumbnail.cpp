/*
 * Gives a photo thumbnails of two sizes as attributes, with one set of templates serving both
 * classes. Adding an attribute runs OnAdd, which by default calls CreateAndLoad: the cache files
 * are rebuilt if not valid, then LoadThumbnail reads the one for m_Size. FindOrAdd checks the
 * outcome with IsValid, while Build takes the same steps with an attribute that has no parent, and
 * so hands it the photo.
 */
#include "imaging/attributes/VxAttributeThumbnail.h"

#include "imaging/attributes/VxAttributeKind.h"

#include <algorithm>
#include <cmath>

namespace {

// Find, else an added attribute of class T that stays only when it loaded.
template <class T>
T* FindOrAddLoaded(VxPhoto* photo) {
  if (photo == nullptr) return nullptr;
  if (T* found = VxAttributeKind<T>::Find(photo, T::kName)) return found;
  auto* added = new T();
  // OnAdd does the loading during this call, so IsValid tells the outcome only afterwards.
  photo->AddAttribute(added);
  if (added->IsValid()) return added;
  // Detach before deleting, or the photo would keep a pointer to a destroyed attribute.
  photo->SubtractAttribute(added);
  delete added;
  return nullptr;
}

template <class T>
std::unique_ptr<T> BuildLoaded(VxPhoto* photo) {
  if (photo == nullptr) return nullptr;
  // The result of the rebuild is not checked here; reading the file below decides.
  if (!VxAttributeThumbnail::HasValidThumbnailFiles(photo, true)) VxAttributeThumbnail::CreateThumbnailFiles(photo);
  auto thumb = std::make_unique<T>();
  if (!thumb->LoadThumbnail(photo)) return nullptr;
  return thumb;
}

template <class T>
void LoadAll(VxPhotoList* photos) {
  if (photos == nullptr) return;
  // Unlike FindOrAdd, this keeps an attribute whose load failed, so a later call finds it and does
  // not try that photo again.
  for (VxPhoto* p = photos->First(); p != nullptr; p = p->Next())
    if (p->IsDigital() && VxAttributeKind<T>::Find(p, T::kName) == nullptr) p->AddAttribute(new T());
}

}  // namespace

VxAttributeThumbnail::VxAttributeThumbnail() : VxAttributeThumbnail(kName, kSize) {}

VxAttributeThumbnail::VxAttributeThumbnail(const char* name, int size) : VxAttributeImage(name), m_Size(size) {}

VxAttributeThumbnail::~VxAttributeThumbnail() = default;

VxAttributeThumbnail* VxAttributeThumbnail::Find(const VxPhoto* photo) {
  return VxAttributeKind<VxAttributeThumbnail>::Find(photo, kName);
}

VxAttributeThumbnail* VxAttributeThumbnail::FindOrAdd(VxPhoto* photo) {
  return FindOrAddLoaded<VxAttributeThumbnail>(photo);
}

void VxAttributeThumbnail::Delete(VxPhoto* photo) { VxAttributeKind<VxAttributeThumbnail>::Delete(photo, kName); }

void VxAttributeThumbnail::Delete(VxPhotoList* photos) { VxAttributeKind<VxAttributeThumbnail>::Delete(photos, kName); }

void VxAttributeThumbnail::Load(VxPhotoList* photos) { LoadAll<VxAttributeThumbnail>(photos); }

std::unique_ptr<VxAttributeThumbnail> VxAttributeThumbnail::Build(VxPhoto* photo) {
  return BuildLoaded<VxAttributeThumbnail>(photo);
}

double VxAttributeThumbnail::GetScale() const {
  const auto* photo = dynamic_cast<const VxPhoto*>(GetParent());
  if (!IsValid() || photo == nullptr) return 1.0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  photo->GetDigiRegion().Get(x1, y1, x2, y2);
  // The longer side of the region is set against the longer side of the thumbnail: 6000 x 4000 and
  // 256 pixels give 256 / 6000, about 0.043. The absolute values allow corners in either order.
  const double extent = std::max(std::fabs(x2 - x1), std::fabs(y2 - y1));
  if (extent == 0) return 1.0;
  return double(GetImage()->GetMaxSize()) / extent;
}

int VxAttributeThumbnail::OnAdd() {
  // SetLoadThumbnailOnAdd(0) must therefore come before the attribute is added.
  if (m_NoLoadOnAdd == 0) CreateAndLoad();
  return 0;
}

void VxAttributeThumbnail::CreateAndLoad() {
  auto* photo = dynamic_cast<VxPhoto*>(GetParent());
  if (photo == nullptr) return;
  if (!HasValidThumbnailFiles(photo, true)) CreateThumbnailFiles(photo);
  LoadThumbnail(nullptr);
}

bool VxAttributeThumbnail::LoadThumbnail(VxPhoto* photo) {
  if (photo == nullptr) photo = dynamic_cast<VxPhoto*>(GetParent());
  if (photo == nullptr) return false;
  auto image = std::make_unique<VexaGmImage>();
  if (!image->ReadImageFile(GetThumbFilename(photo, m_Size, ".tif"))) {
    // Drops the image of an earlier load, so that IsValid does not vouch for an outdated one.
    Clear();
    return false;
  }
  image->RotateMultiple90(photo->GetDigPictRot());
  SetImage(image.release());
  return true;
}

// The separate name matters: this class also passes a cast to VxAttributeThumbnail, so the class
// alone would not tell the two sizes apart.
VxAttributeBigThumbnail::VxAttributeBigThumbnail() : VxAttributeThumbnail(kName, kBigSize) {}

VxAttributeBigThumbnail::~VxAttributeBigThumbnail() = default;

VxAttributeBigThumbnail* VxAttributeBigThumbnail::Find(const VxPhoto* photo) {
  return VxAttributeKind<VxAttributeBigThumbnail>::Find(photo, kName);
}

VxAttributeBigThumbnail* VxAttributeBigThumbnail::FindOrAdd(VxPhoto* photo) {
  return FindOrAddLoaded<VxAttributeBigThumbnail>(photo);
}

void VxAttributeBigThumbnail::Delete(VxPhoto* photo) { VxAttributeKind<VxAttributeBigThumbnail>::Delete(photo, kName); }

void VxAttributeBigThumbnail::Delete(VxPhotoList* photos) {
  VxAttributeKind<VxAttributeBigThumbnail>::Delete(photos, kName);
}

void VxAttributeBigThumbnail::Load(VxPhotoList* photos) { LoadAll<VxAttributeBigThumbnail>(photos); }

std::unique_ptr<VxAttributeBigThumbnail> VxAttributeBigThumbnail::Build(VxPhoto* photo) {
  return BuildLoaded<VxAttributeBigThumbnail>(photo);
}
