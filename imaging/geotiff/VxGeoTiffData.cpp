/*
 * Holds the GeoTIFF tags of an image as arrays and moves them between a tag list, readable text
 * and the FTZ side file. Data comes in through ReadTags or the setters; WriteTags, GetText and
 * FillGisInfo read the same members. ReadTags appends to the number arrays, so a reused object
 * needs Clear first. The two resolution members point at tags of the array given to ReadTags,
 * which therefore has to outlive GetText and FillGisInfo. GisInfoFTZ keeps the side file as text
 * lines until WriteFile.
 */
#include "imaging/geotiff/VxGeoTiffData.h"

#include "core/base/VxAtomicSave.h"
#include "core/base/VxPathHelpers.h"
#include "core/geometry/VxCadRectangle.h"
#include "core/model/VxPointList.h"
#include "imaging/IGImageTag.h"
#include "imaging/geotiff/VxGeoKeyNames.h"
#include "imaging/tags/VxImageTagText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kNameWidth = 23;

// The separate declaration carries the attribute that lets the compiler check the arguments. One
// call adds at most 255 characters and cuts the rest, so text of unknown length, such as the ASCII
// parameters, is better added directly.
void Append(String& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(String& text, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n >= 0) text += buffer;
}

// Uses memcpy because tag bytes need not be aligned for T. An incomplete value at the end is
// dropped: 7 bytes of shorts give 3 values.
template <class T>
void AppendValues(TVxArray<T>& target, const std::uint8_t* data, unsigned long length) {
  const unsigned long count = length / sizeof(T);
  for (unsigned long i = 0; i < count; ++i) {
    T value;
    std::memcpy(&value, data + i * sizeof(T), sizeof(T));
    target.Add(value);
  }
}

template <class T>
void AddTag(TVxArray<IGImageTag>& tags, unsigned id, std::uint32_t type, const TVxArray<T>& values) {
  if (values.IsEmpty()) return;
  std::vector<T> copy(values.Size());
  for (int i = 0; i < values.Size(); ++i) copy[i] = values[i];
  tags.Add(IGImageTag(id, type, copy.data(), copy.size() * sizeof(T)));
}

void AppendName(String& text, const std::string& name, int number) {
  if (name.empty())
    Append(text, "%-*d", kNameWidth, number);
  else
    Append(text, "%-*s", kNameWidth, name.c_str());
}

std::string InlineValueName(unsigned short key, int value) {
  if (key == 1024) {
    static const char* const kModelTypes[] = {nullptr, "ModelTypeProjected", "ModelTypeGeographic",
                                              "ModelTypeGeocentric"};
    // The range check also keeps out entry 0, a null pointer that must not become a std::string.
    return value >= 1 && value <= 3 ? kModelTypes[value] : std::string();
  }
  if (key == 1025) return value == 1 ? "RasterPixelIsArea" : value == 2 ? "RasterPixelIsPoint" : std::string();
  return VxGeoKeyValueName(key, value);
}

// A complete rectangle through three points; false when they span none.
bool Rectangle(double a[3], double b[3], double c[3], std::vector<VxPoint>& corners) {
  VxPointList list;
  list.Add(VxPoint(1, a[0], a[1], a[2]));
  list.Add(VxPoint(2, b[0], b[1], b[2]));
  list.Add(VxPoint(3, c[0], c[1], c[2]));
  VxCadRectangle rectangle(&list, 0.1);
  if (!rectangle.IsOk() || rectangle.m_Corners.Count() < 4) return false;
  corners.clear();
  // Copied out because the corners belong to the local rectangle. RotateTiePoints relies on
  // neighbours following each other round the outline.
  for (const VxPoint* p = rectangle.m_Corners.First(); p != nullptr; p = p->Next()) corners.push_back(*p);
  return true;
}

}  // namespace

void VxGeoTiffData::Clear() {
  m_pXResolution = nullptr;
  m_pYResolution = nullptr;
  m_KeyDirectory.Clear();
  m_DoubleParams.Clear();
  m_AsciiParams = "";
  m_TiePoints.Clear();
  m_PixelScale.Clear();
  m_Transformation.Clear();
}

void VxGeoTiffData::InitKeyDirectory() {
  for (unsigned short value : {1, 1, 8, 0}) m_KeyDirectory.Add(value);
}

// Appends one group of four: key, location 0 for inline, count and the value itself.
// SetModelType(1) on an empty object gives 1 1 8 1, then 1024 0 1 1. Nothing is sorted or replaced
// here, while GeoTIFF wants ascending keys, so set the model type (1024) before the raster type
// (1025), and both just once.
void VxGeoTiffData::AddInlineKey(unsigned short key, short value) {
  if (m_KeyDirectory.Size() < 4) InitKeyDirectory();
  // Count 1: GeoTIFF readers refuse an inline key with count 0.
  for (unsigned short v :
       {key, static_cast<unsigned short>(0), static_cast<unsigned short>(1), static_cast<unsigned short>(value)})
    m_KeyDirectory.Add(v);
  ++m_KeyDirectory[3];
}

void VxGeoTiffData::SetModelType(short value) { AddInlineKey(1024, value); }

void VxGeoTiffData::SetRasterType(short value) { AddInlineKey(1025, value); }

// Six values make one tie point, raster position first, then model position; the loops that step
// by 6 depend on this.
void VxGeoTiffData::AddTiePoint(double i, double j, double k, double x, double y, double z) {
  for (double v : {i, j, k, x, y, z}) m_TiePoints.Add(v);
}

// The first scale stays, also one from ReadTags; later calls have no effect until Clear.
void VxGeoTiffData::SetPixelScale(double x, double y, double z) {
  if (!m_PixelScale.IsEmpty()) return;
  for (double v : {x, y, z}) m_PixelScale.Add(v);
}

// A GeoTIFF tag of an unexpected type is ignored. The result is the number of shorts in the key
// directory, not of keys: a header with two keys gives 12.
int VxGeoTiffData::ReadTags(const IGImageTagArray* tags) {
  if (tags == nullptr) return m_KeyDirectory.Size();
  for (int n = 0; n < tags->Size(); ++n) {
    const IGImageTag& tag = (*tags)[n];
    const std::uint8_t* data = tag.GetData();
    const unsigned long length = tag.GetLength();
    const bool isDouble = tag.GetType() == VxTiffDouble && data != nullptr;
    switch (tag.GetId()) {
      case VxTagGeoKeyDirectory:
        if (tag.GetType() == VxTiffShort && data != nullptr) AppendValues(m_KeyDirectory, data, length);
        break;
      case VxTagGeoDoubleParams:
        if (isDouble) AppendValues(m_DoubleParams, data, length);
        break;
      case VxTagModelPixelScale:
        if (isDouble) AppendValues(m_PixelScale, data, length);
        break;
      case VxTagModelTransformation:
        if (isDouble) AppendValues(m_Transformation, data, length);
        break;
      case VxTagModelTiepoint:
        if (isDouble) AppendValues(m_TiePoints, data, length);
        break;
      case VxTagGeoAsciiParams:
        if (tag.GetType() == VxTiffAscii)
          m_AsciiParams = data != nullptr
                              ? String(reinterpret_cast<const char*>(data),
                                       static_cast<int>(strnlen(reinterpret_cast<const char*>(data), length)))
                              : String();
        break;
      case VxTagXResolution: m_pXResolution = &tag; break;
      case VxTagYResolution: m_pYResolution = &tag; break;
      default: break;
    }
  }
  return m_KeyDirectory.Size();
}

int VxGeoTiffData::WriteTags(TVxArray<IGImageTag>& tags) const {
  tags.Clear();
  AddTag(tags, VxTagModelPixelScale, VxTiffDouble, m_PixelScale);
  AddTag(tags, VxTagModelTiepoint, VxTiffDouble, m_TiePoints);
  AddTag(tags, VxTagModelTransformation, VxTiffDouble, m_Transformation);
  AddTag(tags, VxTagGeoKeyDirectory, VxTiffShort, m_KeyDirectory);
  AddTag(tags, VxTagGeoDoubleParams, VxTiffDouble, m_DoubleParams);
  // The added 1 covers the terminating zero, which TIFF counts as part of an ASCII value.
  if (!m_AsciiParams.empty())
    tags.Add(IGImageTag(VxTagGeoAsciiParams, VxTiffAscii, m_AsciiParams.chars(), m_AsciiParams.length() + 1));
  return 1;
}

// Refits the tie points after the image was rotated by quarter turns. Three of them (18 values)
// are needed to span the rectangle; further ones are not kept. The new ones sit at (0,0), (c,0)
// and (c,d) of the rotated raster.
void VxGeoTiffData::RotateTiePoints(int oldOrientation, int newOrientation) {
  if (oldOrientation == newOrientation || m_TiePoints.Size() < 18) return;
  double raster[3][3], model[3][3];
  for (int t = 0; t < 3; ++t)
    for (int c = 0; c < 3; ++c) {
      raster[t][c] = m_TiePoints[6 * t + c];
      model[t][c] = m_TiePoints[6 * t + 3 + c];
    }
  std::vector<VxPoint> rasterCorners, modelCorners;
  // Tie points that span no rectangle stay as they are rather than be lost.
  if (!Rectangle(raster[0], raster[1], raster[2], rasterCorners) ||
      !Rectangle(model[0], model[1], model[2], modelCorners))
    return;
  // The operator % keeps the sign of its left side, so 4 is added before the second one: from 3 to
  // 0 is -3, which becomes 1 turn.
  const int turns = ((newOrientation - oldOrientation) % 4 + 4) % 4;
  for (int t = 0; t < turns; ++t) {
    // Moves the last corner to the front: A B C D becomes D A B C. With raster corners (0,0),
    // (400,0), (400,300), (0,300), one turn gives c = 300 and d = 400 below, the sides swapped.
    std::rotate(rasterCorners.rbegin(), rasterCorners.rbegin() + 1, rasterCorners.rend());
    std::rotate(modelCorners.rbegin(), modelCorners.rbegin() + 1, modelCorners.rend());
  }
  const double c = rasterCorners[0].Distance(rasterCorners[1]);
  const double d = rasterCorners[1].Distance(rasterCorners[2]);
  m_TiePoints.Clear();
  const double rasterPoints[3][2] = {{0, 0}, {c, 0}, {c, d}};
  for (int t = 0; t < 3; ++t)
    AddTiePoint(rasterPoints[t][0], rasterPoints[t][1], 0, modelCorners[t].X, modelCorners[t].Y, modelCorners[t].Z);
}

String VxGeoTiffData::GetText() const {
  String text;
  const TVxArray<unsigned short>& dir = m_KeyDirectory;
  if (dir.Size() >= 4) {
    Append(text, "GeoTIFF Version %d Revision %d.%d\nNumber of Tags: %d\n\n", dir[0], dir[1], dir[2], dir[3]);
    // The loop is bounded by the groups present as well as by the announced count, so a header
    // that promises too many keys cannot lead past the array.
    const int groups = (dir.Size() - 4) / 4;
    for (int k = 0; k < groups && k < dir[3]; ++k) {
      const unsigned short key = dir[4 + 4 * k];
      // Location 0 means that offset is the value itself; otherwise location names the tag holding
      // the values, and offset is the index of the first.
      const unsigned short location = dir[5 + 4 * k];
      const int count = dir[6 + 4 * k];
      const int offset = dir[7 + 4 * k];
      AppendName(text, VxGeoKeyName(key), key);
      if (location == VxTagGeoKeyDirectory) {
        for (int i = offset; i < offset + count && i < dir.Size(); ++i) Append(text, "%d ", dir[i]);
      } else if (location == VxTagGeoDoubleParams) {
        for (int i = offset; i < offset + count && i < m_DoubleParams.Size(); ++i)
          Append(text, "%g ", m_DoubleParams[i]);
      } else if (location == VxTagGeoAsciiParams) {
        const int available = static_cast<int>(m_AsciiParams.length());
        // GeoTIFF ends an ASCII parameter with a bar that the count includes, so one character
        // less is taken: "WGS 84|" with count 7 prints "WGS 84".
        if (offset < available) text += String(m_AsciiParams.chars() + offset, std::min(count - 1, available - offset));
        text += " ";
      } else if (location == 0) {
        AppendName(text, InlineValueName(key, offset), offset);
      }
      text += "\n";
    }
  }
  double value = 0;
  if (VxRationalTagValue(m_pXResolution, &value)) Append(text, "\nX Pixel Size: %g", value);
  if (VxRationalTagValue(m_pYResolution, &value)) Append(text, "\nY Pixel Size: %g", value);
  if (m_pXResolution != nullptr || m_pYResolution != nullptr) text += "\n";
  if (!m_TiePoints.IsEmpty()) {
    Append(text, "\n%s:\n", VxImageTagName(VxTagModelTiepoint).c_str());
    for (int i = 0; i + 6 <= m_TiePoints.Size(); i += 6)
      Append(text, "(%g %g %g) -> (%g %g %g)\n", m_TiePoints[i], m_TiePoints[i + 1], m_TiePoints[i + 2],
             m_TiePoints[i + 3], m_TiePoints[i + 4], m_TiePoints[i + 5]);
    text += "\n";
  }
  if (m_PixelScale.Size() == 3) {
    Append(text, "\n%s:\n", VxImageTagName(VxTagModelPixelScale).c_str());
    Append(text, "%g %g %g\n", m_PixelScale[0], m_PixelScale[1], m_PixelScale[2]);
  }
  if (m_Transformation.Size() == 16) {
    Append(text, "\n%s:\n", VxImageTagName(VxTagModelTransformation).c_str());
    for (int r = 0; r < 4; ++r)
      Append(text, "  %g %g %g %g\n", m_Transformation[4 * r], m_Transformation[4 * r + 1], m_Transformation[4 * r + 2],
             m_Transformation[4 * r + 3]);
    text += "\n";
  }
  return text;
}

// The order sets the priority: the Y resolution replaces the X one, and the pixel scale replaces
// both. The origin needs a tie point at raster position (0,0), such as the first one after
// RotateTiePoints; with several, the last counts, and without one the origin lines stay as they
// are.
void VxGeoTiffData::FillGisInfo(GisInfoFTZ& info) const {
  double value = 0;
  if (VxRationalTagValue(m_pXResolution, &value)) info.SetPixelSize(value);
  if (VxRationalTagValue(m_pYResolution, &value)) info.SetPixelSize(value);
  if (!m_PixelScale.IsEmpty()) info.SetPixelSize(m_PixelScale[0]);
  for (int i = 0; i + 6 <= m_TiePoints.Size(); i += 6)
    if (m_TiePoints[i] == 0 && m_TiePoints[i + 1] == 0) {
      info.SetOriginX(m_TiePoints[i + 3]);
      info.SetOriginY(m_TiePoints[i + 4]);
    }
}

// A TIFF rational is a 32-bit numerator and denominator: 600 and 2 give 300. A zero denominator
// gives 0 and still returns true; on false, value is left untouched.
bool VxRationalTagValue(const IGImageTag* tag, double* value) {
  if (tag == nullptr || tag->GetType() != VxTiffRational || tag->GetLength() < 8) return false;
  std::uint32_t parts[2];
  std::memcpy(parts, tag->GetData(), sizeof parts);
  *value = parts[1] != 0 ? static_cast<double>(parts[0]) / parts[1] : 0.0;
  return true;
}

// ---------------------------------------------------------------- side file

GisInfoFTZ::GisInfoFTZ() {
  for (String& line : m_Lines) line = "0";
  m_Lines[2] = "3";
}

void GisInfoFTZ::SetLine(int line, const String& text) {
  if (line >= 0 && line < kLines) m_Lines[line] = text;
}

// Returns a reference, so the text for an index out of range is static and outlives the call.
const String& GisInfoFTZ::GetLine(int line) const {
  static const String kEmpty;
  return line >= 0 && line < kLines ? m_Lines[line] : kEmpty;
}

// Indexes count from 0: the width in m_Lines[10] is the eleventh line of the file.
void GisInfoFTZ::SetWidth(int width) { m_Lines[10] = String(std::to_string(width).c_str()); }

void GisInfoFTZ::SetHeight(int height) { m_Lines[11] = String(std::to_string(height).c_str()); }

namespace {
String Printed(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  // snprintf follows the process locale and may write a decimal comma; the side file gets a point.
  std::replace(buffer, buffer + std::strlen(buffer), ',', '.');
  return buffer;
}
}  // namespace

// Rounds to whole units and keeps a trailing point: 3456789.6 is stored as "3456790."
void GisInfoFTZ::SetOriginX(double x) { m_Lines[13] = Printed("%.0f.", x); }

void GisInfoFTZ::SetOriginY(double y) { m_Lines[14] = Printed("%.0f.", y); }

void GisInfoFTZ::SetPixelSize(double size) { m_Lines[15] = Printed("%f", size); }

// The side file takes the image path with the extension changed to FTZ. Binary mode keeps the \r\n
// endings as written on every platform, and the result is that of Commit.
bool GisInfoFTZ::WriteFile(const String& imagePath) const {
  String path = imagePath;
  VxChangeFileExtension(path, "FTZ");
  VxAtomicFileWriter file(std::string(path.chars()), std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return false;
  for (const String& line : m_Lines) file.Stream() << line.chars() << "\r\n";
  return file.Commit();
}
