/*
 * Decides for the photo property sheet which pages a photo gets, what the image page shows and
 * applies, and which points the distortion curve has. For the tabs the data runs one way:
 * VxPhotoPageFactsOf reads the photo, VxPhotoPropPages turns the facts into an ordered list,
 * VxPhotoPropIndex inverts that list, and VxPhotoPropActivePosition looks a page up.
 * VxImagePageInfoOf reads a photo for the image page, and VxImagePageApply writes a choice back.
 */
#include "gui/images/properties/VxPhotoPropRules.h"

#include "core/model/VxPhoto.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <cmath>

namespace {

constexpr std::uint32_t kGeoKeyDirectoryTag = 34735;

bool HasExifAttribute(const VxPhoto& photo) {
  // Attribute names compare without regard to the case of ASCII letters.
  const auto* list = const_cast<VxPhoto&>(photo).GetAttributeList();
  return list != nullptr && list->Find(String("Exif"), false) != nullptr;
}

}  // namespace

VxPhotoPageFacts VxPhotoPageFactsOf(const VxPhoto& photo) {
  VxPhotoPageFacts facts;
  facts.orthophoto = photo.IsOrthoPhoto();
  facts.zoriPanorama = photo.IsZoriPanorama();
  facts.digital = photo.IsDigital();
  facts.exif = HasExifAttribute(photo);
  const VxAttributeImage* image = VxAttributeImage::Find(const_cast<VxPhoto*>(&photo));
  if (image != nullptr && image->IsValid() && image->GetImage() != nullptr) {
    const VexaGmImage& gm = *image->GetImage();
    facts.geoTiff = gm.GetTagSet(0).FindTag(kGeoKeyDirectoryTag) != nullptr ||
                    gm.GetTagSet(2).FindTag(kGeoKeyDirectoryTag) != nullptr;
  }
  return facts;
}

std::vector<ePhotoPropPage> VxPhotoPropPages(const VxPhotoPageFacts& facts,
                                             const std::function<bool(ePhotoPropPage)>& available) {
  std::vector<ePhotoPropPage> pages;
  auto add = [&](ePhotoPropPage page) {
    if (available(page)) pages.push_back(page);
  };
  add(ePhotoPropGeneral);
  if (facts.exif) add(ePhotoPropExif);
  // Only a digital orthophoto that is also a Zori panorama loses the image page; either property
  // alone keeps it.
  if (facts.digital && !(facts.orthophoto && facts.zoriPanorama)) add(ePhotoPropImage);
  const bool plain = !facts.orthophoto && !facts.zoriPanorama;
  if (plain) {
    add(ePhotoPropImo);
    add(ePhotoPropVxsp);
    add(ePhotoPropCamera);
  }
  if (facts.geoTiff) add(ePhotoPropGeoTiff);
  if (facts.digital && plain) add(ePhotoPropManipulation);
  return pages;
}

VxPhotoPropIndexTable VxPhotoPropIndex(const std::vector<ePhotoPropPage>& pages) {
  // All zero at first, so a missing page points to the first tab. General, image, camera in this
  // order give table[0] = 0, table[2] = 1 and table[5] = 2.
  VxPhotoPropIndexTable table{};
  for (std::size_t i = 0; i < pages.size(); ++i)
    // The manipulation page's position is never recorded.
    if (pages[i] != ePhotoPropManipulation) table[static_cast<std::size_t>(pages[i])] = static_cast<int>(i);
  return table;
}

int VxPhotoPropActivePosition(const VxPhotoPropIndexTable& table, int page) {
  if (page < 0 || page > 7) return 0;
  return table[static_cast<std::size_t>(page)];
}

QString VxImagePageResolution(int width, int height) {
  // Multiplied as double, since the int product of a large image could overflow. 800 * 600 is
  // 480000 and is written in full, while 1000 * 800 becomes 0.8 MPixel.
  const double pixels = static_cast<double>(width) * height;
  if (pixels > 500000.0) return QString::asprintf("%d * %d Pixel;  %.1f MPixel", width, height, pixels / 1e6);
  return QString::asprintf("%d * %d Pixel;  %d Pixel", width, height, width * height);
}

std::vector<QString> VxImagePageEntries(const std::vector<VexaGmImageInfo>& pages) {
  std::vector<QString> entries;
  for (std::size_t i = 0; i < pages.size(); ++i)
    entries.push_back(QString::asprintf("%d  (%d*%d", static_cast<int>(i) + 1, pages[i].width, pages[i].height));
  return entries;
}

int VxImagePageNumber(const QString& entry) {
  const QString text = entry.trimmed();
  int end = 0;
  while (end < text.size() && text[end].isDigit()) ++end;
  // toInt also gives 0 when the digits do not fit an int.
  return end == 0 ? 0 : text.left(end).toInt();
}

VxImagePageInfo VxImagePageInfoOf(VxPhoto& photo) {
  VxImagePageInfo info;
  const VxAttributeImage* attribute = VxAttributeImage::Find(&photo);
  if (attribute != nullptr && attribute->IsValid() && attribute->GetImage() != nullptr) {
    const VexaGmImage& image = *attribute->GetImage();
    info.width = static_cast<int>(image.Width());
    info.height = static_cast<int>(image.Height());
    info.colourDepth = image.GetColorDepth();
    return info;
  }
  // Reached only without a loaded image, so colourDepth stays 0.
  VexaGmImage::GetImageInfo(VxPhotoFilePath(photo), info.pages);
  GetLargestPageSize(&info.width, &info.height, info.pages);
  if (photo.GetActiveFlag() == 0) {
    const VxRegion& region = photo.GetDigiRegion();
    // Both edges belong to the region, hence the + 1: left 0 and right 799 give a width of 800.
    info.width = static_cast<int>(region.Right() - region.Left() + 1);
    info.height = static_cast<int>(region.Top() - region.Bottom() + 1);
  }
  return info;
}

bool VxImagePageApply(VxPhoto& photo, const std::string& chosenFile, int selectedPage) {
  const std::string current(static_cast<const char*>(photo.GetName()));
  if (chosenFile == current && selectedPage == photo.GetDigPictPage()) return false;
  photo.SetName(String(chosenFile.c_str()));
  photo.SetDigPictPage(selectedPage);
  // With state 1, VxImagePageInfoOf no longer replaces the file's size by the digitizing region.
  photo.SetActiveFlag(1);
  return true;
}

std::vector<QPointF> VxDistortionCurve(const VxCamera& camera, double diagonal, bool a1a2) {
  std::vector<QPointF> points;
  const double end = diagonal / 2 + 2;
  // A diagonal of 10 gives end = 7, so 28 points from r = 0 to 6.75. The limit on i ends the loop
  // for a huge or infinite diagonal.
  for (int i = 0; i * 0.25 < end && i < 1000000; ++i) {
    const double r = i * 0.25;
    points.emplace_back(r, a1a2 ? camera.CalcdrA1A2(r, 0) : camera.Calc_drForGraph(r, 0));
  }
  return points;
}
