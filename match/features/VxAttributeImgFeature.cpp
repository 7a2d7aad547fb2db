/*
 * Attaches sets of feature points to photos as attributes and moves them between memory, the
 * keypoint file and the detector. The static operations find, replace or delete an attribute by
 * the name of its kind, through templates that both kinds share. The other methods work on the set
 * itself and reach the file through the parent photo, so an attribute must be attached before it
 * can load or save. The kind with descriptors also records how its set was read, which lets a tree
 * build first reload descriptors that are missing.
 */
#include "match/features/VxAttributeImgFeature.h"

#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"

#include <atomic>

namespace {

// Shared by all photos and threads; a detection reads it once, at its start.
std::atomic<bool> gDeepMemorySearch{false};

// The photo whose attribute list holds the attribute.
const VxPhoto* ParentPhoto(const VxAttribute& attribute) {
  return attribute.GetParent() ? VxPhoto::cast(attribute.GetParent()) : nullptr;
}

// Attributes are run-time state of a photo, not part of its stored data:
// the static operations change them on a constant photo.
VxPhoto* Mutable(const VxPhoto* photo) { return const_cast<VxPhoto*>(photo); }

template <class Attribute>
Attribute* FindKind(const VxPhoto* photo) {
  if (!photo) return nullptr;
  // An attribute of this name but of another class gives null, so DeleteKind leaves it in place.
  return dynamic_cast<Attribute*>(photo->FindAttribute(Attribute::kName));
}

template <class Attribute>
void DeleteKind(const VxPhoto* photo) {
  if (Attribute* attribute = FindKind<Attribute>(photo)) Mutable(photo)->DelAttribute(attribute);
}

// Deletes the photo's attribute of the kind, attaches a new one and reads it
// with read(attribute); on a failed read (or an exception) the new attribute
// is removed again.
template <class Attribute, class ReadFn>
Attribute* LoadKind(const VxPhoto* photo, ReadFn read) {
  if (!photo) return nullptr;
  // The old attribute goes first and does not come back when the read fails; pointers to it dangle
  // from here on.
  DeleteKind<Attribute>(photo);
  auto* attribute = new Attribute;
  // Attached before reading because LoadFromFile finds its path through the parent photo. From
  // here on the attribute is released through DelAttribute, not by a plain delete.
  Mutable(photo)->AddAttribute(attribute);
  bool ok = false;
  try {
    ok = read(*attribute);
  } catch (...) {
    // Otherwise a later Find would return the half-read set as if it were complete.
    Mutable(photo)->DelAttribute(attribute);
    throw;
  }
  if (ok) return attribute;
  Mutable(photo)->DelAttribute(attribute);
  return nullptr;
}

}  // namespace

std::string VxKeypointFilePath(const VxPhoto* photo) {
  if (!photo) return std::string();
  String path = photo->GetName();
  // Images that differ only in their extension, such as a.jpg and a.png, share one keypoint file.
  VxChangeFileExtension(path, "autopt");
  return std::string(path.chars());
}

// --- VxAttributeImgFeature ------------------------------------------------

VxAttributeImgFeature::VxAttributeImgFeature() : VxAttribute(kName) {}

VxAttributeImgFeature::VxAttributeImgFeature(const VxAttributeImgFeature& other)
    : VxAttribute(other),
      m_Features(other.m_Features),
      m_bCreateFlag(other.m_bCreateFlag),
      m_bFromFile(other.m_bFromFile),
      m_bReadDescriptors(other.m_bReadDescriptors),
      m_nReadMaxLevel(other.m_nReadMaxLevel) {}

VxAttribute& VxAttributeImgFeature::operator=(const VxAttribute& other) {
  VxAttribute::operator=(other);
  // An attribute of another class passes on its base part only; the set and its read state stay as
  // they were.
  if (const auto* same = dynamic_cast<const VxAttributeImgFeature*>(&other); same && same != this) {
    m_Features = same->m_Features;
    m_bCreateFlag = same->m_bCreateFlag;
    m_bFromFile = same->m_bFromFile;
    m_bReadDescriptors = same->m_bReadDescriptors;
    m_nReadMaxLevel = same->m_nReadMaxLevel;
  }
  return *this;
}

VxAttributeImgFeature::~VxAttributeImgFeature() = default;

VxAttributeImgFeature* VxAttributeImgFeature::Find(const VxPhoto* photo) {
  return FindKind<VxAttributeImgFeature>(photo);
}

void VxAttributeImgFeature::Delete(const VxPhoto* photo) { DeleteKind<VxAttributeImgFeature>(photo); }

VxAttributeImgFeature* VxAttributeImgFeature::Load(const VxPhoto* photo, int level, bool withDescriptors) {
  return LoadKind<VxAttributeImgFeature>(
      photo, [&](VxAttributeImgFeature& attribute) { return attribute.LoadFromFile(withDescriptors, level); });
}

VxAttributeImgFeature* VxAttributeImgFeature::FindOrLoad(const VxPhoto* photo, int level, bool withDescriptors) {
  // A present attribute is returned as it is, even if it was read to a lower level or without
  // descriptors; EnsureDescriptors makes up the difference.
  if (VxAttributeImgFeature* found = Find(photo)) return found;
  return Load(photo, level, withDescriptors);
}

bool VxAttributeImgFeature::GetFeatureLevels(const VxPhoto* photo, std::vector<int>& counts) {
  counts.clear();
  if (const VxAttributeImgFeature* attribute = Find(photo)) {
    const VxImgFeatures& f = attribute->m_Features;
    // A level may be empty because it was not read, so a single empty level sends the question to
    // the file instead of reporting 0.
    if (!f.GetLevel(eKpLevel0).empty() && !f.GetLevel(eKpLevel1).empty() && !f.GetLevel(eKpLevel2).empty()) {
      for (int level = eKpLevel0; level <= eKpLevel2; ++level)
        counts.push_back(static_cast<int>(f.GetLevel(level).size()));
      return true;
    }
  }
  if (!photo) return false;
  return VxImgFeatures::Check(VxKeypointFilePath(photo), counts);
}

void VxAttributeImgFeature::SetDeepMemorySearch(bool deep) { gDeepMemorySearch.store(deep); }

bool VxAttributeImgFeature::GetDeepMemorySearch() { return gDeepMemorySearch.load(); }

std::string VxAttributeImgFeature::GetKeypointFilePath() const { return VxKeypointFilePath(ParentPhoto(*this)); }

bool VxAttributeImgFeature::LoadFromFile(bool withDescriptors, int level) {
  // Set before the read, these hold what was asked for, whatever the read returns.
  m_bFromFile = true;
  m_bReadDescriptors = withDescriptors;
  m_nReadMaxLevel = level;
  return m_Features.Read(GetKeypointFilePath(), withDescriptors, level);
}

bool VxAttributeImgFeature::TestFileExist() {
  if (!m_Features.Check(GetKeypointFilePath())) return false;
  m_bFromFile = true;
  // The levels now hold blank keypoints; marking them as read without descriptors makes
  // EnsureDescriptors replace them by a full read.
  m_bReadDescriptors = false;
  m_nReadMaxLevel = -1;
  return true;
}

bool VxAttributeImgFeature::SaveToFile() const { return m_Features.Write(GetKeypointFilePath()); }

bool VxAttributeImgFeature::CreateFromImage(const VxBgraView& image, bool createFlag) {
  m_bCreateFlag = createFlag;
  return DetectFeaturePoints(image);
}

bool VxAttributeImgFeature::DetectFeaturePoints(const VxBgraView& image) {
  if (!m_Features.Create(image, m_bCreateFlag, GetDeepMemorySearch())) return false;
  // A detected set no longer mirrors the file, so EnsureDescriptors must accept it and not read
  // over it.
  m_bFromFile = false;
  // A failed write is only logged: the detected set stays usable in memory and the result is still
  // true.
  if (!SaveToFile())
    VxApplicationLogger::Log(2, "Keypoint file not saved: %s could not be written", GetKeypointFilePath().c_str());
  return true;
}

bool VxAttributeImgFeature::EnsureDescriptors(int level) {
  // A set read with descriptors up to level 1 passes for levels 0 and 1 but is read again for
  // level 2. A detected or empty set passes at once.
  if (!m_bFromFile || (m_bReadDescriptors && m_nReadMaxLevel >= level)) return true;
  // The old set is dropped before the read, so pointers to its keypoints become invalid and a
  // failed read does not restore it.
  m_Features = VxImgFeatures();
  return LoadFromFile(true, level);
}

bool VxAttributeImgFeature::CreateSingleTree(int level) {
  if (!EnsureDescriptors(level)) return false;
  return m_Features.CreateSingleTree(level);
}

bool VxAttributeImgFeature::CreateCombinedTree() {
  // Asks for the highest level, so a set read only up to level 0 or 1 is reloaded first.
  if (!EnsureDescriptors(eKpLevel2)) return false;
  return m_Features.CreateCombinedTree();
}

// --- VxAttributeImgFeature_NoDesc -------------------------------------------

VxAttributeImgFeature_NoDesc::VxAttributeImgFeature_NoDesc() : VxAttribute(kName) {}

VxAttributeImgFeature_NoDesc::VxAttributeImgFeature_NoDesc(const VxAttributeImgFeature_NoDesc& other)
    : VxAttribute(other), m_Features(other.m_Features) {}

VxAttribute& VxAttributeImgFeature_NoDesc::operator=(const VxAttribute& other) {
  VxAttribute::operator=(other);
  if (const auto* same = dynamic_cast<const VxAttributeImgFeature_NoDesc*>(&other); same && same != this)
    m_Features = same->m_Features;
  return *this;
}

VxAttributeImgFeature_NoDesc::~VxAttributeImgFeature_NoDesc() = default;

VxAttributeImgFeature_NoDesc* VxAttributeImgFeature_NoDesc::Find(const VxPhoto* photo) {
  return FindKind<VxAttributeImgFeature_NoDesc>(photo);
}

void VxAttributeImgFeature_NoDesc::Delete(const VxPhoto* photo) { DeleteKind<VxAttributeImgFeature_NoDesc>(photo); }

VxAttributeImgFeature_NoDesc* VxAttributeImgFeature_NoDesc::Load(const VxPhoto* photo, int level) {
  return LoadKind<VxAttributeImgFeature_NoDesc>(
      photo, [&](VxAttributeImgFeature_NoDesc& attribute) { return attribute.LoadFromFile(level); });
}

VxAttributeImgFeature_NoDesc* VxAttributeImgFeature_NoDesc::FindOrLoad(const VxPhoto* photo, int level) {
  // The level counts only when nothing is attached yet. This kind does not record the level it was
  // read to, so a caller that needs a higher one must use Load.
  if (VxAttributeImgFeature_NoDesc* found = Find(photo)) return found;
  return Load(photo, level);
}

std::string VxAttributeImgFeature_NoDesc::GetKeypointFilePath() const { return VxKeypointFilePath(ParentPhoto(*this)); }

bool VxAttributeImgFeature_NoDesc::LoadFromFile(int level) { return m_Features.Read(GetKeypointFilePath(), level); }
