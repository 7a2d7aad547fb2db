/*
 * Turns a réseau file into display texts and a sort order for the combo box and the list columns.
 * Everything is computed from the files passed in, and no state is kept between calls. The sensor
 * helpers choose between the extent of the crosses and the photo region; area, pixel size, cell
 * texts and sorting build on them, so a column shows and sorts the same quantity. The column
 * numbers are spread over four switches, which have to change together.
 */
#include "gui/measure/camera/VxReseauTexts.h"

#include "core/base/VxFormatText.h"
#include "core/model/VxReseauFile.h"
#include "gui/measure/camera/VxCameraTexts.h"

#include <cstdint>
#include <cstring>

namespace {

const char* Name(const VxReseauFile& file) { return static_cast<const char*>(file.GetName()); }
const char* Comment(const VxReseauFile& file) { return static_cast<const char*>(file.GetComment()); }

// NaN gives 0, since both comparisons fail.
int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Both factors are widened before multiplying: 50000 * 50000 = 2,500,000,000 would not fit a
// 32-bit int.
int64_t PixelProduct(const VxReseauFile& file) {
  return static_cast<int64_t>(file.GetExifPixelWidth()) * static_cast<int64_t>(file.GetExifPixelHeight());
}

// A réseau made from a photo has no crosses: its sensor is the photo's
// image-coordinate region (the crosses' extent of an empty list is -20000).
double SensorWidth(const VxReseauFile& file) {
  if (file.GetCrossList().Count() > 0) return file.GetReseauWidth();
  return file.GetPhotoRegion().GetUR().X - file.GetPhotoRegion().GetLL().X;
}

double SensorHeight(const VxReseauFile& file) {
  if (file.GetCrossList().Count() > 0) return file.GetReseauHeight();
  return file.GetPhotoRegion().GetUR().Y - file.GetPhotoRegion().GetLL().Y;
}

// In mm. Without crosses it is the mean of the horizontal and vertical pitch: 36 mm over 6000 and
// 24 mm over 4000 pixels give (0.006 + 0.006) / 2 = 0.006, shown as 6.00 µm. A pixel count of 0
// takes the stored size and so avoids dividing by zero.
double PixelSize(const VxReseauFile& file) {
  if (file.GetCrossList().Count() > 0 || file.GetExifPixelWidth() == 0 || file.GetExifPixelHeight() == 0)
    return file.GetCCDPixelSize();
  return (SensorWidth(file) / file.GetExifPixelWidth() + SensorHeight(file) / file.GetExifPixelHeight()) / 2.0;
}

double Number(const VxReseauFile& file, int column) {
  switch (column) {
    case 5: return SensorWidth(file);
    case 6: return SensorHeight(file);
    case 7: return SensorWidth(file) * SensorHeight(file);
    case 9: return PixelSize(file);
    default: return 0.0;
  }
}

}  // namespace

std::string VxReseauComboText(const VxReseauFile& file) {
  const std::string pixels = VxFormatText("%d*%d Pixel", file.GetExifPixelWidth(), file.GetExifPixelHeight());
  const std::string sensor = VxFormatText("%.3f * %.3f mm", SensorWidth(file), SensorHeight(file));
  return std::string(Name(file)) + " \t " + pixels + "\t " + sensor;
}

VxReseauColumn VxReseauListColumn(int column) {
  switch (column) {
    case 0: return {"Exif Type", 0};
    case 1: return {"Sub Id", 0};
    case 2: return {VxCameraGuiText(840), 0};
    case 3: return {"Pixel X", 1};
    case 4: return {"Pixel Y", 1};
    case 5: return {"CCD X [mm]", 1};
    case 6: return {"CCD Y [mm]", 1};
    case 7: return {"CCD [mm²]", 1};
    case 8: return {"MPixel", 1};
    case 9: return {"Pixel [µm]", 1};
    default: return {};
  }
}

std::string VxReseauCellText(const VxReseauFile& file, int column) {
  switch (column) {
    case 0: return Name(file);
    case 1: return VxFormatText("%d", static_cast<int>(file.GetSubId()));
    case 2: return Comment(file);
    case 3: return VxFormatText("%d", file.GetExifPixelWidth());
    case 4: return VxFormatText("%d", file.GetExifPixelHeight());
    case 5:
    case 6: return VxFormatText("%.3f", Number(file, column));
    case 7: return VxFormatText("%.1f", Number(file, column));
    case 8: return VxFormatText("%.2f", static_cast<double>(PixelProduct(file)) / 1e6);
    case 9: return VxFormatText("%.2f", PixelSize(file) * 1000.0);
    default: return {};
  }
}

int VxReseauSortCompare(int column, const VxReseauFile& a, const VxReseauFile& b) {
  switch (column) {
    case 0: return Sign(std::strcmp(Name(a), Name(b)));
    // Converted before subtracting, so the difference can go negative even for unsigned ids.
    case 1: return Sign(static_cast<double>(a.GetSubId()) - static_cast<double>(b.GetSubId()));
    case 2: return Sign(std::strcmp(Comment(a), Comment(b)));
    case 3: return Sign(a.GetExifPixelWidth() - b.GetExifPixelWidth());
    case 4: return Sign(a.GetExifPixelHeight() - b.GetExifPixelHeight());
    case 8: {
      const int64_t pa = PixelProduct(a), pb = PixelProduct(b);
      return pa < pb ? -1 : (pa > pb ? 1 : 0);
    }
    // Compares the unrounded values, so rows showing the same text can still have a fixed order.
    case 5:
    case 6:
    case 7:
    case 9: return Sign(Number(a, column) - Number(b, column));
    default: return 0;
  }
}
