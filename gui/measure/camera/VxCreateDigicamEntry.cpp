/*
 * Prepares a réseau description for the first matching photo and appends it on request. The
 * constructor runs the whole analysis and drops its result, so a null GetPhotoWithNoReseau tells
 * that nothing was found. Image size comes first, because both the pixel size and the suggested
 * sensor size are derived from it. The setters then let a caller correct the sensor before
 * AddResultToReseauList uses the members as they stand.
 */
#include "gui/measure/camera/VxCreateDigicamEntry.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/common/VxFrameworkDocument.h"
#include "gui/common/VxLaunchers.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

VxCreateDigicamEntry::VxCreateDigicamEntry(VxProject* project) { AnalyzeProject(project); }

VxCreateDigicamEntry::~VxCreateDigicamEntry() = default;

bool VxCreateDigicamEntry::AnalyzeProject(VxProject* project) {
  m_pProject = project;
  // Cleared before the search so that a failed analysis does not leave a photo of the previous
  // project behind.
  m_pPhoto = nullptr;
  if (!project) return false;
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) {
    if (photo->IsDigital() && photo->IsInactive() && photo->ExistFile()) {
      m_pPhoto = photo;
      break;
    }
  }
  if (!m_pPhoto) return false;
  GetImageSize();
  SuggestCCDSize();
  return true;
}

bool VxCreateDigicamEntry::GetImageSize() {
  m_dCcdX = 0;
  m_nImageX = 0;
  m_nImageY = 0;
  if (!m_pPhoto) return false;
  // The sources are tried in turn: the loaded image attribute, the digital region of a photo that
  // is not inactive, then the image file's header. AnalyzeProject picks inactive photos, so for
  // them the region is normally passed over.
  if (VxAttributeImage* image = VxAttributeImage::Find(m_pPhoto); image && image->IsValid()) {
    const VxImageSize size = image->GetSize();
    m_nImageX = size.cx;
    m_nImageY = size.cy;
    return true;
  }
  if (!m_pPhoto->IsInactive()) {
    const VxRegion& region = m_pPhoto->GetDigiRegion();
    m_nImageX = static_cast<int>(region.Right() - region.Left());
    m_nImageY = static_cast<int>(region.Top() - region.Bottom());
    return true;
  }
  std::vector<VexaGmImageInfo> pages;
  VexaGmImage::GetImageInfo(m_pPhoto->GetName().chars(), pages);
  if (pages.empty()) return false;
  // A negative index falls back to the first page, which exists because an empty list has returned
  // above.
  const int largest = std::max(0, GetLargestPageIndex(pages));
  m_nImageX = pages[largest].width;
  m_nImageY = pages[largest].height;
  return true;
}

bool VxCreateDigicamEntry::CalcPixelSize() {
  // A side of 0 pixels has no pixel size (0 rather than an infinite one).
  m_dPixelX = m_nImageX > 0 ? m_dCcdX / m_nImageX * 1000.0 : 0.0;
  m_dPixelY = m_nImageY > 0 ? m_dCcdY / m_nImageY * 1000.0 : 0.0;
  return true;
}

bool VxCreateDigicamEntry::SuggestCCDSize() {
  GetImageSize();
  m_dCcdX = 0;
  m_dCcdY = 0;
  if (const VxAttributeExif* exif = m_pPhoto ? VxAttributeExif::Find(m_pPhoto) : nullptr) {
    if (exif->GetInfo().CCDWidth != 0) m_dCcdX = exif->GetInfo().CCDWidth;
    if (exif->GetInfo().CCDHeight != 0) m_dCcdY = exif->GetInfo().CCDHeight;
    CalcPixelSize();
  }
  // A missing EXIF width replaces both sides, even if a height was read.
  if (m_dCcdX == 0) {
    m_dPixelX = 5;
    m_dPixelY = 5;
    // 5e-6 m per pixel times 1000 gives millimetres: 4000 pixels make a sensor width of 20 mm.
    m_dCcdX = m_nImageX * 5e-6 * 1000.0;
    m_dCcdY = m_nImageY * 5e-6 * 1000.0;
  }
  return true;
}

void VxCreateDigicamEntry::SetCCD_x(double mm) {
  m_dCcdX = mm;
  CalcPixelSize();
}

void VxCreateDigicamEntry::SetCCD_y(double mm) {
  m_dCcdY = mm;
  CalcPixelSize();
}

bool VxCreateDigicamEntry::AddResultToReseauList(bool reloadThumbnails) {
  if (!m_pProject || !m_pPhoto || !HasImageSize()) return false;
  String type;
  if (const VxAttributeExif* exif = VxAttributeExif::Find(m_pPhoto)) type = String(exif->GetInfo().CameraModel);
  String name(type);
  name += "Temp";
  auto reseau = std::make_unique<VxReseauFile>();
  reseau->SetName(type);
  reseau->SetComment(name);
  reseau->CreateDigitalFormat(m_nImageX, m_nImageY, m_dCcdX, m_dCcdY);
  VxReseaufileList* list = m_pProject->GetReseaufileList();
  // Starting from 0 gives id 1 in an empty list; with ids 2 and 7 present the new one gets 8.
  unsigned int largest = 0;
  for (VxReseauFile* file = list->First(); file; file = file->Next()) largest = std::max(largest, file->GetId());
  reseau->SetId(largest + 1);
  // Until here the unique_ptr would free the description if a step threw; release() hands it over
  // to the list.
  list->Add(reseau.release());
  if (reloadThumbnails && VxLaunch::ActiveDocument.IsSet())
    if (VxFrameworkDocument* doc = VxLaunch::ActiveDocument()) doc->LoadThumbnails();
  return true;
}
