/*
 * Turns an orthophoto into list cells and detail rows. The column code is the common key: the same
 * number picks the header, the cell text, the sort order and whether the cell can be edited, so a
 * new column needs a case in each switch. Unknown codes give an empty column, an empty text or
 * equal order instead of failing. The detail rows read the photo directly and take their labels by
 * number through VxGuiText; VxOrthoStrings supplies German texts for part of those numbers.
 */
#include "gui/ortho/VxOrthoListColumns.h"

#include "core/base/VxFormatText.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/images/VxImageListStrings.h"

namespace {

// Twenty digits as a width sample for the free text columns; no cell text uses it.
const char* const kTwentyNines = "99999999999999999999";

// Compares instead of subtracting: for unsigned ids 2 - 5 would wrap to a large number, and for
// scales 0.7 - 0.5 would truncate to 0. Here they give -1 and 1.
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// VxUtf8Cut shortens the copy in place, so the photo's own text keeps its full length.
std::string Cut(const String& text) {
  std::string cut(static_cast<const char*>(text));
  VxUtf8Cut(cut, kVxOrthoCellChars);
  return cut;
}

// A time of 0 would divide by zero: the details take 1 second instead.
double ShownTime(const VxOrthoPhoto& photo) { return photo.GetStatTime() == 0.0 ? 1.0 : photo.GetStatTime(); }

std::string Numbered(unsigned id, const String& name) {
  return VxFormatText("%d - %s", static_cast<int>(id), static_cast<const char*>(name));
}

}  // namespace

VxListColumnSpec VxOrthoColumnOf(int code) {
  switch (code) {
    case VxOrthoDispId: return {849, "9999", 1};
    case VxOrthoDispFile: return {844, kTwentyNines, 0};
    case VxOrthoDispComment: return {840, kTwentyNines, 0};
    case VxOrthoDispScale: return {857, "", 1};
    case VxOrthoDispRegion: return {830, kTwentyNines, 0};
    case VxOrthoDispPlanes: return {842, "", 1};
    case VxOrthoDispPixelSize: return {948, "", 1};
    default: return {};
  }
}

std::string VxOrthoCellText(VxOrthoPhoto& photo, int code) {
  switch (code) {
    case VxOrthoDispId: return VxFormatText("%d", static_cast<int>(photo.GetId()));
    case VxOrthoDispFile: return Cut(photo.GetName());
    case VxOrthoDispComment: return Cut(photo.GetComment());
    case VxOrthoDispScale: return VxFormatText("%.3f", photo.GetScale());
    case VxOrthoDispRegion: {
      const VxRegion& r = photo.GetDigiRegion();
      return VxFormatText("(%.1f, %.1f) (%.1f, %.1f)", r.Left(), r.Bottom(), r.Right(), r.Top());
    }
    case VxOrthoDispPlanes: return VxFormatText("%d", photo.VxspPlaneList()->Count());
    case VxOrthoDispPixelSize: return VxFormatText("%.4f", photo.GetPixelSize());
    default: return {};
  }
}

int VxOrthoSortCompare(int code, VxOrthoPhoto& a, VxOrthoPhoto& b) {
  switch (code) {
    case VxOrthoDispId: return Sign(a.GetId(), b.GetId());
    // Sign against 0 brings whatever size of number compare returns down to -1, 0 or 1.
    case VxOrthoDispFile: return Sign(compare(a.GetName(), b.GetName()), 0);
    case VxOrthoDispComment: return Sign(compare(a.GetComment(), b.GetComment()), 0);
    case VxOrthoDispScale: return Sign(a.GetScale(), b.GetScale());
    // Regions sort by area, not by the corners the cell shows, so two of equal area tie wherever
    // they lie.
    case VxOrthoDispRegion: return Sign(a.GetDigiRegion().Area(), b.GetDigiRegion().Area());
    case VxOrthoDispPlanes: return Sign(a.VxspPlaneList()->Count(), b.VxspPlaneList()->Count());
    case VxOrthoDispPixelSize: return Sign(a.GetPixelSize(), b.GetPixelSize());
    default: return 0;
  }
}

bool VxOrthoEditable(int code) { return code == VxOrthoDispComment; }

std::vector<std::pair<std::string, std::string>> VxOrthoDetailRows(VxOrthoPhoto& photo) {
  // A double, so the pixel rate below is no integer division: 5000 pixels in 2 s give 2500.000000.
  // With a time of 0 the rows show 1.000000 and 5000.000000.
  const double time = ShownTime(photo);
  const VxRegion& pixels = photo.GetDigiRegion();
  const VxRegion object = photo.GetObjectRegion();
  // The comment must stay the second row: kVxOrthoCommentRow is its index.
  std::vector<std::pair<std::string, std::string>> rows{
      {VxGuiText(802), VxFormatText("%u", photo.GetId())},
      {VxGuiText(808), static_cast<const char*>(photo.GetComment())},
      {VxGuiText(810), static_cast<const char*>(photo.GetName())},
      {VxGuiText(820), VxFormatText("%d", photo.GetStatPixel())},
      {VxGuiText(822), VxFormatText("%f", time)},
      {VxGuiText(821), VxFormatText("%f", photo.GetStatPixel() / time)},
      {VxGuiText(817), VxFormatText("%f", photo.GetScale())},
      {VxGuiText(815), VxFormatText("%d * %d", static_cast<int>(pixels.Width()), static_cast<int>(pixels.Height()))},
      {VxGuiText(813), VxFormatText("%.3f * %.3f", object.Width(), object.Height())},
      {VxGuiText(948), VxFormatText("%.4f", photo.GetPixelSize())},
      {VxGuiText(809),
       VxFormatText("(%.3f, %.3f) (%.3f, %.3f)", object.Left(), object.Bottom(), object.Right(), object.Top())},
  };
  // Orthophotos from meshes have plane infos without a source photo.
  VxVxspPlaneInfo* first = photo.VxspPlaneList()->First();
  // The first plane info alone decides whether the source section appears; an empty list ends here
  // too.
  if (first == nullptr || first->GetPhotoId() == 0) return rows;
  rows.emplace_back("", "");
  rows.emplace_back(VxGuiText(819), VxGuiText(818));
  for (VxVxspPlaneInfo* info = first; info != nullptr; info = info->Next())
    rows.emplace_back(Numbered(info->GetPhotoId(), info->GetPhoto().GetName()),
                      Numbered(info->GetVxspId(), info->GetVxspTrafo().GetName()));
  return rows;
}

std::vector<VxResourceString> VxOrthoStrings() {
  using S = VxTextStyle;
  return {
      {809, "Bild links unten, rechts oben", S::Plain},
      {813, "Bildgrösse [Objekt]", S::Plain},
      {815, "Bildgrösse [Pixel]", S::Plain},
      {817, "Maßstab", S::Plain},
      {818, "Ursprungsebene", S::Plain},
      {819, "Ursprungsphoto", S::Plain},
      {820, "Entzerrte Pixel", S::Plain},
      {821, "Pixel / Sekunde", S::Plain},
      {822, "Benötigte Zeit [s]", S::Plain},
      // The progress window of the orthophoto computation.
      {6083, "Orthophoto: Berechne Bild", S::Plain},
      {6084, "Orthophoto: Berechne Tiefenkarte", S::Plain},
  };
}
