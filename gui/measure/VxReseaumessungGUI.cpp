#include "gui/measure/VxReseaumessungGUI.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/VxRotatePhoto.h"
#include "imaging/IGImageTag.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t kTagWidth = 256;
constexpr std::uint32_t kTagHeight = 257;
constexpr std::uint32_t kTagModel = 272;

// Lower case without trailing blanks.
std::string Folded(const std::string& text) {
  std::string folded(text);
  while (!folded.empty() && std::isspace(static_cast<unsigned char>(folded.back()))) folded.pop_back();
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

std::string TypeOf(const VxReseauFile& reseau) { return Folded(reseau.GetName().chars()); }

void FromImage(const VexaGmImage& image, VxReseauMatchData& data) {
  const IGImageTagArray& tags = image.GetTagSet(0);
  if (const IGImageTag* model = tags.FindTag(kTagModel)) data.cameraType = model->GetValueText();
  data.width = image.Width();
  data.height = image.Height();
  if (const IGImageTag* width = tags.FindTag(kTagWidth)) data.width = std::atoi(width->GetValueText().c_str());
  if (const IGImageTag* height = tags.FindTag(kTagHeight)) data.height = std::atoi(height->GetValueText().c_str());
}

}  // namespace

VxReseauMatchData VxReseauMatchDataOf(const VxPhoto& photo) {
  VxReseauMatchData data;
  if (const VxAttributeExif* exif = VxAttributeExif::Find(&photo)) {
    data.cameraType = exif->GetInfo().CameraModel;
    data.width = exif->GetInfo().Width;
    data.height = exif->GetInfo().Height;
  }
  if (Folded(data.cameraType).empty()) {
    const VxAttributeImage* image = VxAttributeImage::Find(&photo);
    if (!image || !image->IsValid()) image = VxAttributeThumbnail::Find(&photo);
    if (image && image->IsValid()) FromImage(*image->GetImage(), data);
  }
  return data;
}

bool VxReadImageHeaderSize(const std::string& path, int* width, int* height) {
  std::vector<VexaGmImageInfo> pages;
  VexaGmImage::GetImageInfo(path, pages);
  const int largest = GetLargestPageIndex(pages);
  if (largest < 0) return false;
  if (width) *width = pages[largest].width;
  if (height) *height = pages[largest].height;
  return true;
}

VxReseauFile* VxMatchReseauFile(const VxReseaufileList& reseaus, const VxReseauMatchData& data,
                                const std::string& headerPath) {
  const std::string type = Folded(data.cameraType);
  if (!type.empty()) {
    VxReseauFile* match = nullptr;
    for (VxReseauFile* reseau = reseaus.First(); reseau; reseau = reseau->Next()) {
      if (TypeOf(*reseau) != type) continue;
      const int w = reseau->GetExifPixelWidth(), h = reseau->GetExifPixelHeight();
      if ((w == 0 && h == 0) || (w == data.width && h == data.height)) match = reseau;
    }
    if (match) return match;
  }
  int width = data.headerWidth, height = data.headerHeight;
  if (!data.headerKnown && !VxReadImageHeaderSize(headerPath, &width, &height)) return nullptr;
  int withType = 0, withoutType = 0;
  VxReseauFile* firstWithType = nullptr;
  VxReseauFile* lastWithoutType = nullptr;
  for (VxReseauFile* reseau = reseaus.First(); reseau; reseau = reseau->Next()) {
    if (reseau->GetExifPixelWidth() != width || reseau->GetExifPixelHeight() != height) continue;
    if (TypeOf(*reseau).empty()) {
      ++withoutType;
      lastWithoutType = reseau;
    } else {
      ++withType;
      if (!firstWithType) firstWithType = reseau;
    }
  }
  VxReseauFile* candidate = lastWithoutType ? lastWithoutType : firstWithType;
  return withType < 2 || withoutType == 1 ? candidate : nullptr;
}

// ---------------------------------------------------------------------------

VxReseaumessungGUI::VxReseaumessungGUI(VxMeasure* measure, bool withoutControl)
    : VxReseauMeasurement(measure, withoutControl), m_pContext(measure) {}

VxReseaumessungGUI::~VxReseaumessungGUI() = default;

void VxReseaumessungGUI::DlgNoValidProject() {
  VxPrompts::Message(QStringLiteral("Es existiert kein gültiges Projekt!"));
}

void VxReseaumessungGUI::DlgNoReseaufileSelected() {
  VxPrompts::Message(QStringLiteral("Sie haben keine Réseaudatei für das Photo ausgewählt"));
}

void VxReseaumessungGUI::DlgNonExternPhotoExist() {
  VxPrompts::Message(QStringLiteral("Es exisitert bereits ein Photo mit dieser Nummer in dem Projekt."));
}

bool VxReseaumessungGUI::GetPhotoPixelSize(VxRegion* pixels, int* rotation) {
  VxPhoto* photo = GetReseauPhoto();
  const VxAttributeImage* image = photo ? VxAttributeImage::Find(photo) : nullptr;
  if (!image || !pixels) return false;
  const VxImageSize size = image->GetSize();
  *pixels = VxRegion(0, 0, size.cx, size.cy);
  pixels->Sort();
  if (rotation) *rotation = 0;
  return true;
}

void VxReseaumessungGUI::SetHeaderSize(int width, int height) {
  m_bHeaderKnown = true;
  m_nHeaderWidth = width;
  m_nHeaderHeight = height;
}

VxReseauFile* VxReseaumessungGUI::FindMatchingReseauFromImageData() {
  VxPhoto* photo = GetReseauPhoto();
  VxProject* project = m_pContext && m_pContext->IsProjectValid() ? m_pContext->GetProject() : nullptr;
  if (!photo || !project) return nullptr;
  VxReseauMatchData data = VxReseauMatchDataOf(*photo);
  data.headerKnown = m_bHeaderKnown;
  data.headerWidth = m_nHeaderWidth;
  data.headerHeight = m_nHeaderHeight;
  return VxMatchReseauFile(*project->GetReseaufileList(), data, photo->GetName().chars());
}

// ---------------------------------------------------------------------------

VxReseaumessungGUIAutoReseau::VxReseaumessungGUIAutoReseau(VxMeasure* measure, VxPhoto* photo, VxReseauFile* file,
                                                           int headerWidth, int headerHeight)
    : VxReseaumessungGUI(measure, true) {
  if (headerWidth > 0 && headerHeight > 0) SetHeaderSize(headerWidth, headerHeight);
  int rotation = 0;
  m_bSucceeded = DoDigitalAutoReseauMeasurement(photo, rotation, file);
  if (m_bSucceeded && rotation != 0) VxRotatePhoto(photo).Rotate(rotation);
}

VxReseaumessungGUIAutoReseau::~VxReseaumessungGUIAutoReseau() = default;

std::function<void(VxPhoto&)> VxComputeAutoReseau(const VxPhoto& snapshot) {
  if (!snapshot.IsDigital() || snapshot.IsActive()) return {};
  int width = 0, height = 0;
  if (!VxReadImageHeaderSize(snapshot.GetName().chars(), &width, &height)) width = height = 0;
  return [width, height](VxPhoto& photo) {
    VxMeasure* measure = VxMeasure::GetInstance();
    if (!measure || !measure->IsProjectValid() || measure->GetProject()->FindPhoto(photo.GetId()) != &photo) return;
    if (!photo.IsDigital() || photo.IsActive()) return;
    VxReseaumessungGUIAutoReseau automatic(measure, &photo, nullptr, width, height);
  };
}
