/*
 * Assembles the tip by appending to one QString, from the general to the specific, and returns
 * early for the kinds of photo that lack the later parts. Each part after the first brings its own
 * leading line break, either in the code or at the start of its resource text, so a part can drop
 * out without leaving a blank line.
 */
#include "gui/framework/views/VxThumbnailToolTip.h"

#include "compute/project/VxProject.h"
#include "core/base/TextConversion.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/common/VxGUIModule.h"
#include "gui/images/properties/VxPhotoPropRules.h"

namespace {

enum : unsigned {
  kCameraText = 834,
  kPhotoText = 924,
  kNotOrientedText = 925,
  kOrientedText = 927,
  kReseauText = 1232,
  kNoReseauText = 1233,
};

QString SystemText(const String& text) { return QString::fromStdString(VxCp1252ToUtf8(text)); }

QString SizeLine(VxPhoto& photo) {
  // Both factors become double before the product, so large images cannot overflow int. 6000 by
  // 4000 gives "6000 * 4000 Pixel;  24.0 MPixel".
  const VxImagePageInfo info = VxImagePageInfoOf(photo);
  return QString::asprintf("%d * %d Pixel;  %.1f MPixel", info.width, info.height,
                           double(info.width) * double(info.height) / 1000000.0);
}

QString PanoramaGrid(const VxZarerUruzPano& pano) {
  const VxIdTable2D& table = pano.GetPhotoIdTable();
  QString text;
  // One text line per table row. Get takes the column first, and ids are padded to four places so
  // that the columns line up.
  for (int row = 0; row < table.GetRows(); ++row) {
    text += QLatin1Char('\n');
    for (int column = 0; column < table.GetColumns(); ++column)
      text += QString::asprintf("%4d ", int(table.Get(column, row)));
  }
  return text;
}

QString CameraLine(const VxPhoto& photo) {
  const VxCamera& camera = photo.GetCamera();
  // Camera id 0 yields an empty string, which drops the line. A camera without a name is shown by
  // id and c instead, such as "3 - 50.000mm".
  if (camera.GetId() == 0) return {};
  const QString name = camera.GetName().length() == 0 ? QString::asprintf("%d - %.3fmm", int(camera.GetId()), camera.c)
                                                      : SystemText(camera.GetName());
  return QLatin1Char('\n') + VxGUIModule().String(kCameraText) + QLatin1Char(' ') + name;
}

}  // namespace

QString VxThumbnailToolTip(const VxProject& project, VxPhoto* photo) {
  // This test has to stay ahead of every use of the pointer, which may be stale by now.
  if (!project.IsValidPhotoPtr(photo)) return {};
  QString text = VxGUIModule().String(kPhotoText).arg(SystemText(VxPhotoGuiString(photo, false)));
  text += QLatin1Char('\n') + SizeLine(*photo);
  if (photo->IsZoriPanorama()) return text + PanoramaGrid(*static_cast<const VxZarerUruzPano*>(photo));
  if (photo->IsOrthoPhoto()) return text;
  // With réseau data both values go into one arg call, which replaces %1 and %2 together; chained
  // calls would misread a name that itself contains "%2".
  if (photo->IsInactive())
    text += VxGUIModule().String(kNoReseauText);
  else
    text += VxGUIModule()
                .String(kReseauText)
                .arg(SystemText(photo->GetReseauData().GetName()), QString::fromUtf8(photo->GetReseauTrafoName()));
  text += CameraLine(*photo);
  text += VxGUIModule().String(photo->HasAOR() ? kOrientedText : kNotOrientedText);
  return text;
}

std::vector<VxResourceString> VxThumbnailViewStrings() {
  using S = VxTextStyle;
  return {{kPhotoText, "Photo %1", S::Numbered},
          {kNotOrientedText, "\nNicht orientiert.", S::Plain},
          {kOrientedText, "\nOrientiert", S::Plain},
          {kReseauText, "\nRéseaudaten: %1, %2", S::Numbered},
          {kNoReseauText, "\nKeine Réseaudaten.", S::Plain}};
}
