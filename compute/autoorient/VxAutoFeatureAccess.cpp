/*
 * Puts image features on photos as attributes and keeps the memory they hold within a budget,
 * deleting the least recently loaded first. Load has LoadUncounted find, read or detect the
 * features, then Account books their size and Evict frees others, passing over pinned photos.
 * m_Bytes, m_Recent and m_nHeld describe the same set of photos and must change together. Features
 * loaded by LoadPositions stay outside this count.
 */
#include "compute/autoorient/VxAutoFeatureAccess.h"

#include <algorithm>
#include <new>
#include <utility>

#include "compute/matching/VxPhotoImageFeatures.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxAttributeImgFeature.h"
#include "match/maps/VxLargeBuffer.h"

namespace {

constexpr std::size_t kMaxBudget = std::size_t(2) << 30;  // 2 GiB

bool HasFullLevel(const VxAttributeImgFeature* features) {
  return features && !features->GetFeatures().GetLevel(2).empty();
}

}  // namespace

VxAutoFeatureAccess::VxAutoFeatureAccess() : m_nBudget(DefaultBudget()) {}

VxAutoFeatureAccess::~VxAutoFeatureAccess() = default;

std::size_t VxAutoFeatureAccess::DefaultBudget() {
  const std::size_t quarter = VxGetLargeBufferCommitLimit() / 4;
  // A limit of 4 GiB gives 1 GiB, and 16 GiB is capped at 2. Zero must not get through, because
  // Evict reads a budget of 0 as no limit.
  return quarter == 0 ? kMaxBudget : std::min(kMaxBudget, quarter);
}

std::size_t VxAutoFeatureAccess::BytesOf(const VxAttributeImgFeature& features) {
  std::size_t bytes = sizeof(VxAttributeImgFeature);
  for (int level = 0; level < 3; ++level) {
    const std::vector<KeypointN>& keypoints = features.GetFeatures().GetLevel(level);
    // Capacity, not size, since reserved but unused elements take up memory too.
    bytes += keypoints.capacity() * sizeof(KeypointN);
    for (const KeypointN& kp : keypoints) bytes += kp.m_Descriptor.capacity() * sizeof(kp.m_Descriptor[0]);
  }
  return bytes;
}

VxAutoFeatureAccess::eResult VxAutoFeatureAccess::LoadUncounted(VxPhoto* photo, int level, bool lowContrast) {
  if (!photo) return Missing;
  try {
    if (m_nInjectedFailures > 0) {
      --m_nInjectedFailures;
      throw std::bad_alloc();
    }
    if (VxAttributeImgFeature* found = VxAttributeImgFeature::Find(photo)) {
      if (found->EnsureDescriptors(level) && HasFullLevel(found)) return Loaded;
      // An attribute without descriptors or with an empty level 2 is removed, so that the load
      // below starts afresh.
      VxAttributeImgFeature::Delete(photo);
    }
    if (HasFullLevel(VxAttributeImgFeature::Load(photo, level, true))) return Loaded;
    VxAttributeImgFeature::Delete(photo);
    // No usable keypoint file: detect on the photo's image (writes the file).
    auto* features = new VxAttributeImgFeature();
    // Attached before detection, so that Delete can reach it by its photo if detection fails or
    // throws.
    photo->AddAttribute(features);
    if (VxCreateFeaturesFromPhotoImage(*features, lowContrast) && HasFullLevel(features)) return Loaded;
    VxAttributeImgFeature::Delete(photo);
    return Missing;
  } catch (const VxImageFeaturesMemoryLowException&) {
  } catch (const std::bad_alloc&) {}
  // Both handlers end up here, and no half-filled attribute stays on the photo.
  VxAttributeImgFeature::Delete(photo);
  return OutOfMemory;
}

VxAutoFeatureAccess::eResult VxAutoFeatureAccess::Load(VxPhoto* photo, int level, bool lowContrast) {
  const eResult result = LoadUncounted(photo, level, lowContrast);
  if (result == Loaded)
    Account(photo);
  else
    Drop(photo);
  return result;
}

VxAutoFeatureAccess::eResult VxAutoFeatureAccess::LoadPair(VxPhoto* photo1, VxPhoto* photo2, int level,
                                                           bool lowContrast) {
  // Both are pinned before the first load, otherwise loading the second could evict the first. The
  // pins outlast the call.
  Pin(photo1, photo2);
  const eResult first = Load(photo1, level, lowContrast);
  if (first != Loaded) return first;
  return Load(photo2, level, lowContrast);
}

VxAutoFeatureAccess::eResult VxAutoFeatureAccess::LoadPositions(VxPhoto* photo) {
  if (!photo) return Missing;
  try {
    if (m_nInjectedFailures > 0) {
      --m_nInjectedFailures;
      throw std::bad_alloc();
    }
    return VxAttributeImgFeature_NoDesc::FindOrLoad(photo, kAllLevels) ? Loaded : Missing;
  } catch (const VxImageFeaturesMemoryLowException&) {
  } catch (const std::bad_alloc&) {}
  VxAttributeImgFeature_NoDesc::Delete(photo);
  return OutOfMemory;
}

void VxAutoFeatureAccess::Pin(const VxPhoto* photo1, const VxPhoto* photo2) {
  m_Pinned[0] = photo1;
  m_Pinned[1] = photo2;
}

void VxAutoFeatureAccess::PinWindow(std::set<const VxPhoto*> photos) {
  m_WindowPinned = std::move(photos);
  // Photos that left the window can be evicted from now on, so the budget is applied at once.
  Evict();
}

void VxAutoFeatureAccess::Account(const VxPhoto* photo) {
  const VxAttributeImgFeature* features = VxAttributeImgFeature::Find(photo);
  const std::size_t bytes = features ? BytesOf(*features) : 0;
  auto it = m_Bytes.find(photo);
  if (it != m_Bytes.end()) {
    // A reload replaces the old size: going from 300 to 500 bytes adds 200. The photo also moves
    // to the back of m_Recent as the newest.
    m_nHeld -= it->second;
    it->second = bytes;
    m_Recent.remove(photo);
  } else {
    m_Bytes.emplace(photo, bytes);
  }
  m_nHeld += bytes;
  m_Recent.push_back(photo);
  // Taken before eviction, so the peak can exceed the budget.
  m_nPeak = std::max(m_nPeak, m_nHeld);
  Evict();
}

void VxAutoFeatureAccess::Evict() {
  if (m_nBudget == 0) return;
  for (auto it = m_Recent.begin(); m_nHeld > m_nBudget && it != m_Recent.end();) {
    const VxPhoto* photo = *it;
    // Step on first, because Release removes this photo's node from the list.
    ++it;
    // If only pinned photos remain, the loop ends with m_nHeld still above the budget.
    if (photo == m_Pinned[0] || photo == m_Pinned[1] || m_WindowPinned.count(photo) != 0) continue;
    Release(photo);
    ++m_nEvictions;
  }
}

void VxAutoFeatureAccess::Drop(const VxPhoto* photo) {
  auto it = m_Bytes.find(photo);
  if (it == m_Bytes.end()) return;
  m_nHeld -= it->second;
  m_Bytes.erase(it);
  m_Recent.remove(photo);
}

void VxAutoFeatureAccess::Release(const VxPhoto* photo) {
  if (!photo) return;
  VxAttributeImgFeature::Delete(photo);
  Drop(photo);
}

void VxAutoFeatureAccess::ReleaseAll(VxPhotoList* photos) {
  if (photos)
    for (const VxPhoto* photo = photos->First(); photo; photo = photo->Next()) VxAttributeImgFeature::Delete(photo);
  m_Bytes.clear();
  m_Recent.clear();
  m_nHeld = 0;
}

// Clears the pointer from the books and all pins but leaves the attribute alone, so a later photo
// at the same address is not mistaken for this one.
void VxAutoFeatureAccess::Forget(const VxPhoto* photo) {
  Drop(photo);
  m_WindowPinned.erase(photo);
  if (m_Pinned[0] == photo) m_Pinned[0] = nullptr;
  if (m_Pinned[1] == photo) m_Pinned[1] = nullptr;
}
