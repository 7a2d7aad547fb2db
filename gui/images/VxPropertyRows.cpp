/*
 * Builds two lists of caption and value strings, one with the details of a photo and one with the
 * figures of a project. Captions are fetched by number through VxGuiText, values are formatted on
 * the spot, and rows are appended in the order they are to be shown. Several rows depend on the
 * state of the photo or project, so row positions vary; that is why the photo function reports
 * where its orientation row landed. Nothing is cached: after a change the list has to be built
 * again.
 */
#include "gui/images/VxPropertyRows.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFormatText.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxUtmPoint.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/VxImageListStrings.h"

#include <cmath>

namespace {

std::string Yes() { return VxGuiText(934); }
std::string No() { return VxGuiText(790); }

// Appends nothing when no GPS position is set; otherwise a blank spacer row and the position. The
// UTM object only supplies the caption, the numbers come from the GPS position as a point. The
// delta row needs an orientation and is orientation minus GPS: x 105.2 against 103.0 shows 2.200.
void AddGpsRows(VxPropertyRows& rows, VxPhoto& photo) {
  const VxGPSPosition& gps = photo.GetGPSPosition();
  if (!gps.IsSet()) return;
  rows.emplace_back(" ", " ");
  VxUtmPoint utm;
  utm.FromGPSPosition(gps);
  const VxPoint at = gps.GetAsVxPoint();
  rows.emplace_back(utm.GetUTMZone(true).chars(), VxFormatText("%.3f, %.3f, %.3f", at.X, at.Y, at.Z));
  if (photo.HasAOR()) {
    double x = 0, y = 0, z = 0;
    photo.GetPosAOR(&x, &y, &z);
    rows.emplace_back(" Delta", VxFormatText("%.3f, %.3f, %.3f", x - at.X, y - at.Y, z - at.Z));
  }
}

// Total with the oriented part in brackets: 12 photos, 9 of them oriented, give "12 (::9)".
std::string Counted(int count, int oriented) { return VxFormatText("%d (::%d)", count, oriented); }

}  // namespace

VxPropertyRows VxPhotoDetailRows(VxPhoto& photo, int* orientedRow) {
  VxPropertyRows rows;
  // Set before anything else, because a panorama never reaches the orientation row and the caller
  // must still get -1.
  if (orientedRow != nullptr) *orientedRow = -1;
  rows.emplace_back(VxGuiText(802), VxFormatText("%u", photo.GetId()));
  rows.emplace_back(VxGuiText(808), photo.GetComment().chars());
  // The flag works inversely: 0 shows the "yes" text, any other value the "no" text.
  rows.emplace_back(VxGuiText(807), photo.GetActiveFlag() == 0 ? Yes() : No());
  if (photo.IsDigital()) {
    rows.emplace_back(VxGuiText(824), VxGuiText(823));
    rows.emplace_back(VxGuiText(810), photo.GetName().chars());
  } else {
    rows.emplace_back(VxGuiText(824), VxGuiText(825));
  }
  if (photo.GetActiveFlag() == 0 && !photo.IsZoriPanorama()) {
    rows.emplace_back(VxGuiText(816), photo.GetReseauData().GetName().chars());
    // The name may be null, and a std::string must not be built from a null pointer, hence the
    // empty text.
    rows.emplace_back(VxGuiText(812), photo.GetReseauTrafoName() != nullptr ? photo.GetReseauTrafoName() : "");
    // The factor 1000 turns millimetres into the µm of the label: 0.009 shows as 9.0000.
    rows.emplace_back(VxGuiText(948), VxFormatText("%.4f * %.4f (%.4f) [µm]", photo.GetPixelSizeX() * 1000,
                                                   photo.GetPixelSizeY() * 1000, photo.GetPixelSize() * 1000));
    if (photo.IsDigital()) {
      const VxRegion& biko = photo.GetBikoRegion();
      // The Ø figure is the diagonal of the region: 36 by 24 gives 43.267.
      rows.emplace_back("CCD", VxFormatText("%.3f * %.3f [mm] Ø %.3f [mm]", biko.Width(), biko.Height(),
                                            std::hypot(biko.Width(), biko.Height())));
    }
  }
  if (!photo.GetTpsSetupId().empty()) rows.emplace_back("Zori IS uniqueID", photo.GetTpsSetupId().chars());
  if (!photo.IsZoriPanorama()) {
    rows.emplace_back(VxGuiText(852), VxFormatText("%d", photo.CountImo()));
    rows.emplace_back(VxGuiText(842), VxFormatText("%d", photo.GetVxspList()->Count()));
    // The size before appending is the index of the row appended next, so no row may be inserted
    // between this line and the following one.
    if (orientedRow != nullptr) *orientedRow = static_cast<int>(rows.size());
    rows.emplace_back(VxGuiText(814), photo.HasAOR() ? Yes() : No());
    if (photo.HasAOR()) {
      VxPoint aor;
      // Here the point carries the position in X, Y, Z and the three angles, shown after "GON", in
      // Dx, Dy, Dz.
      photo.GetAOR(&aor, true);
      rows.emplace_back(VxGuiText(814) + " (x,y,z)", VxFormatText("%.3f, %.3f, %.3f  GON %.1f %.1f %.1f", aor.X, aor.Y,
                                                                  aor.Z, aor.Dx, aor.Dy, aor.Dz));
    }
    AddGpsRows(rows, photo);
    rows.emplace_back(VxGuiText(811), photo.GetCamera().GetName().chars());
  }
  return rows;
}

VxPropertyRows VxProjectDetailRows(VxProject& project) {
  VxProjectInfo info;
  // Fills the counts that most rows below read, so it has to come before them.
  project.GetInfo(&info);
  VxPropertyRows rows;
  rows.emplace_back(VxGuiText(873), project.GetProjectFilename().chars());
  rows.emplace_back(VxGuiText(875), GetUnitLanguageString(project.GetUnit()));
  // The sum of the three groups listed below it: 10 digital, 3 other and 2 extern photos show 15.
  rows.emplace_back(VxGuiText(872), Counted(info.m_nDigitalPhotos + info.m_nOtherPhotos + info.m_nExternPhotos,
                                            info.m_nDigitalPhotosOriented + info.m_nOtherPhotosOriented +
                                                info.m_nExternPhotosOriented));
  rows.emplace_back(VxGuiText(868), Counted(info.m_nDigitalPhotos, info.m_nDigitalPhotosOriented));
  if (const int panoramas = project.GetPanoramaList()->Count(); panoramas != 0)
    rows.emplace_back(VxGuiText(967), VxFormatText("%d", panoramas));
  rows.emplace_back(VxGuiText(854), Counted(info.m_nOtherPhotos, info.m_nOtherPhotosOriented));
  rows.emplace_back(VxGuiText(871), Counted(info.m_nExternPhotos, info.m_nExternPhotosOriented));
  std::string points = VxFormatText("%d", info.m_nCoo);
  if (!info.m_RayCountHistogram.empty()) {
    points += " |   ";
    // Entries with key 0 or count 0 are left out. 120 points with 80 under key 2 and 40 under key
    // 3 read "120 |   2: 80  3: 40  ".
    for (const auto& [code, count] : info.m_RayCountHistogram)
      if (code != 0 && count != 0) points += VxFormatText("%d: %d  ", code, count);
  }
  rows.emplace_back(VxGuiText(867), points);
  if (info.m_nPointClouds != 0) {
    // The casts give each count exactly the type its format specifier expects, whatever type the
    // info fields have.
    rows.emplace_back(VxGuiText(991), VxFormatText("%u", static_cast<unsigned>(info.m_nPointClouds)));
    rows.emplace_back(VxGuiText(993), VxFormatText("%llu", static_cast<unsigned long long>(info.m_nScanPoints)));
    const VxBoundingBox3d& box = info.m_CloudBox;
    rows.emplace_back(VxGuiText(995),
                      VxFormatText("%.3f * %.3f * %.3f", box.GetXSize(), box.GetYSize(), box.GetZSize()));
  }
  rows.emplace_back(VxGuiText(869), VxFormatText("%d", info.m_nImo));
  rows.emplace_back(VxGuiText(870), VxFormatText("%d", info.m_nRectifications));
  rows.emplace_back(VxGuiText(876), VxFormatText("%d", info.m_nSipPlanes));
  rows.emplace_back("", "");
  rows.emplace_back(VxGuiText(816), VxFormatText("%d", project.GetReseaufileList()->Count()));
  rows.emplace_back(VxGuiText(906), VxFormatText("%d", project.GetCameraList()->Count()));
  return rows;
}
