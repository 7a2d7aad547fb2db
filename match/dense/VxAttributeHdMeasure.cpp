/*
 * Ties a descriptor set to a photo as a named attribute and derives the set's file path from the
 * photo's name. The static functions look up, replace or remove the attribute; the member
 * functions find the path through the parent photo and pass the work on to m_Descriptors. An
 * attribute without a parent photo can therefore compute, but its file operations return false.
 */
#include "match/dense/VxAttributeHdMeasure.h"

#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"

namespace {

// Attributes are run-time state of a photo, not part of its stored data:
// the static operations change them on a constant photo.
VxPhoto* Mutable(const VxPhoto* photo) { return const_cast<VxPhoto*>(photo); }

}  // namespace

std::string VxHdMeasureFilePath(const VxPhoto* photo) {
  if (!photo) return std::string();
  String path = photo->GetName();
  VxChangeFileExtension(path, GetVxExtensionA(VexaFileHdimo));
  return std::string(path.chars());
}

VxAttributeHdMeasure::VxAttributeHdMeasure() : VxAttribute(kName) {}

VxAttributeHdMeasure::VxAttributeHdMeasure(const VxAttributeHdMeasure& other)
    : VxAttribute(other), m_Descriptors(other.m_Descriptors) {}

VxAttribute& VxAttributeHdMeasure::operator=(const VxAttribute& other) {
  VxAttribute::operator=(other);
  // An attribute of another class passes on only its base part.
  if (const auto* same = dynamic_cast<const VxAttributeHdMeasure*>(&other); same && same != this)
    m_Descriptors = same->m_Descriptors;
  return *this;
}

VxAttributeHdMeasure::~VxAttributeHdMeasure() = default;

VxAttributeHdMeasure* VxAttributeHdMeasure::Find(const VxPhoto* photo) {
  // An attribute of this name but another class counts as not found, so FindOrCreate and
  // FindOrLoad replace it.
  return photo ? dynamic_cast<VxAttributeHdMeasure*>(photo->FindAttribute(kName)) : nullptr;
}

void VxAttributeHdMeasure::Delete(const VxPhoto* photo) {
  if (VxAttributeHdMeasure* attribute = Find(photo)) Mutable(photo)->DelAttribute(attribute);
}

VxAttributeHdMeasure* VxAttributeHdMeasure::Create(const VxPhoto* photo) {
  if (!photo) return nullptr;
  // Any attribute of the name goes, whatever its class.
  Mutable(photo)->DelAttribute(String(kName));
  auto* attribute = new VxAttributeHdMeasure;
  Mutable(photo)->AddAttribute(attribute);
  // The pointer is good only until the next Create or Delete on this photo.
  return attribute;
}

VxAttributeHdMeasure* VxAttributeHdMeasure::FindOrCreate(const VxPhoto* photo) {
  if (VxAttributeHdMeasure* found = Find(photo)) return found;
  return Create(photo);
}

VxAttributeHdMeasure* VxAttributeHdMeasure::FindOrLoad(const VxPhoto* photo) {
  if (VxAttributeHdMeasure* found = Find(photo)) return found;
  VxAttributeHdMeasure* attribute = Create(photo);
  // The result is dropped: after a failed load the empty attribute stays, and the next FindOrLoad
  // finds it and does not try the file again.
  if (attribute) attribute->LoadFromFile();
  return attribute;
}

std::string VxAttributeHdMeasure::GetFilePath() const {
  return VxHdMeasureFilePath(GetParent() ? VxPhoto::cast(GetParent()) : nullptr);
}

bool VxAttributeHdMeasure::LoadFromFile() {
  const std::string path = GetFilePath();
  return !path.empty() && m_Descriptors.LoadFromFile(path);
}

bool VxAttributeHdMeasure::TestValidFileExist() {
  const std::string path = GetFilePath();
  return !path.empty() && m_Descriptors.TestValidFileExist(path);
}

bool VxAttributeHdMeasure::SaveToFile() {
  const std::string path = GetFilePath();
  return !path.empty() && m_Descriptors.SaveToFile(path);
}

void VxAttributeHdMeasure::Compute(const VxBgraView& image, bool mser, bool corners, bool daisy) {
  m_Descriptors.CalcDescriptors(image, mser, corners, daisy);
}
