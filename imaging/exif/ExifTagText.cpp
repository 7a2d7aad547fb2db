/*
 * Turns a photo's EXIF, IPTC and GPS record into label and value texts. Labels go by number: the
 * language pack is asked first, then the German table. VxExifRows builds the list in display
 * order, and the flash and GPS helpers append to the same row vector. Record texts pass through
 * Shown, which bounds the read and yields UTF-8; wide comments are converted from UTF-16 instead.
 * The summaries that take a photo find its record through InfoOf and forward to those that take
 * the record.
 */
#include "imaging/exif/ExifTagText.h"

#include "core/base/TextConversion.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxFormatText.h"
#include "core/model/VxGPSPosition.h"
#include "core/model/VxUtmPoint.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxPhotoImagePorts.h"

#include <algorithm>
#include <cstring>

namespace {

struct Text {
  unsigned id;
  const char* german;
};

// Searched by id from the front, so gaps are allowed: 1214 has no entry. The leading blanks of
// 1167 indent its row under the focal length. The functions below return these numbers as
// literals, so a changed id must change there too.
constexpr Text kGerman[] = {
    {790, "Nein"},
    {934, "Ja"},
    {1154, "Kamera Hersteller"},
    {1155, "Kamera Modell"},
    {1156, "Datum Aufnahme"},
    {1157, "Exif Version"},
    {1158, "Breite * Höhe"},
    {1159, "X Auflösung (DPI)"},
    {1160, "Y Auflösung (DPI)"},
    {1161, "Orientierung"},
    {1162, "Aufnahme"},
    {1163, "Farbbild"},
    {1164, "Schwarzweiss"},
    {1165, "Blitz verwendet"},
    {1166, "Brennweite"},
    {1167, "  Entspricht 35mm Kleinbild"},
    {1168, "CCD Breite"},
    {1169, "Verschlusszeit"},
    {1170, "Helligkeit"},
    {1171, "Blende"},
    {1172, "Fokus"},
    {1173, "Unendlich"},
    {1174, "ISO Äquivalent"},
    {1175, "Belichtung"},
    {1176, "Tageslicht"},
    {1177, "Sonnig"},
    {1178, "fluoreszierend"},
    {1179, "Tungsten"},
    {1180, "bewölkt"},
    {1181, "Belichtungsmessung"},
    {1182, "Mitte gewichtet"},
    {1183, "Spot"},
    {1184, "Matrix"},
    {1185, "Durchschnitt"},
    {1186, "Mehrfach Spot"},
    {1187, "Programm (automatik)"},
    {1188, "Belichtung (semi automatisch)"},
    {1189, "Verschluss (semi automatisch)"},
    {1190, "Jpeg Qualität"},
    {1191, "Grob"},
    {1192, "Normal"},
    {1193, "Fein"},
    {1194, "Kommentar"},
    {1195, "Lichtquelle Blitz"},
    {1196, "Lichtart Schatten"},
    {1197, "Tageslicht fluoreszierend"},
    {1198, "Tageslicht weiß fluoreszierend"},
    {1199, "Kaltweiß fluoreszierend"},
    {1200, "Licht weiß fluoreszierend"},
    {1201, "Standard Licht A"},
    {1202, "Standard Licht B"},
    {1203, "Standard Licht C"},
    {1204, "Lichtquelle D55"},
    {1205, "Lichtquelle D65"},
    {1206, "Lichtquelle D75"},
    {1207, "Lichtquelle D50"},
    {1208, "Studio Tungsten"},
    {1209, "Software"},
    {1210, "Künstler"},
    {1211, "Copyright"},
    {1212, "Lichtquelle"},
    {1213, "Partial"},
    {1215, "Kein Blitzlicht empfangen"},
    {1216, "Blitzlicht empfangen"},
    {1217, "Zwangsweise geblitzt"},
    {1218, "Blitz unterdrückt"},
    {1219, "Automatisch"},
    {1220, "Blitz vorhanden"},
    {1221, "Kein Blitz vorhanden"},
    {1222, "Rote Augenkorrektur nicht vorhanden"},
    {1223, "Rote Augenkorrektur vorhanden"},
};

// Labels of the IPTC texts in the list, in record order.
constexpr const char* kIptcLabels[kExifIptcTextCount] = {"SuplementalCategories",
                                                         "Keywords",
                                                         "Caption",
                                                         "Author",
                                                         "Headline",
                                                         "SpecInstr",
                                                         "Category",
                                                         "Byline",
                                                         "BylineTitle",
                                                         "Credit",
                                                         "Source",
                                                         "CopyRightNotice",
                                                         "ObjectName",
                                                         "City",
                                                         "State",
                                                         "Country",
                                                         "OriginalTransmissionReference",
                                                         "DateCreated",
                                                         "CopyRightFlag",
                                                         "CountryCode",
                                                         "RefService",
                                                         "TimeCreated",
                                                         "SubLocation",
                                                         "Imagetype"};
// The same items as choices of the settings page.
constexpr const char* kIptcItems[kExifIptcTextCount] = {"IPTC SuplementalCategories",
                                                        "IPTC Keywords",
                                                        "IPTC Caption",
                                                        "IPTC Author",
                                                        "IPTC Headline",
                                                        "IPTC Special Instruction",
                                                        "IPTC Category",
                                                        "IPTC Byline",
                                                        "IPTC BylineTitle",
                                                        "IPTC Credit",
                                                        "IPTC Source",
                                                        "IPTC CopyRightNotice",
                                                        "IPTC ObjectName",
                                                        "IPTC City",
                                                        "IPTC State",
                                                        "IPTC Country",
                                                        "IPTC OriginalTransmissionReference",
                                                        "IPTC DateCreated",
                                                        "IPTC CopyRightFlag",
                                                        "IPTC CountryCode",
                                                        "IPTC RefService",
                                                        "IPTC TimeCreated",
                                                        "IPTC SubLocation",
                                                        "IPTC Imagetype"};

// Gives 0 for items whose text GetExifText finds elsewhere, such as the GPS and IPTC ones. Items
// may share a label: width and height both give 1158; metering mode, exposure program and exposure
// mode give 1181.
unsigned LabelIdOf(eExifTag tag) {
  switch (tag) {
    case ExifTagVersion: return 1157;
    case ExifTagDateTimeOriginal:
    case ExifTagDateTime: return 1156;
    case ExifTagCameraMake: return 1154;
    case ExifTagCameraModel: return 1155;
    case ExifTagSoftware: return 1209;
    case ExifTagArtist: return 1210;
    case ExifTagCopyright: return 1211;
    case ExifTagWidth:
    case ExifTagHeight: return 1158;
    case ExifTagOrientation: return 1161;
    case ExifTagColor: return 1162;
    case ExifTagFlash: return 1165;
    case ExifTagXResolution: return 1159;
    case ExifTagYResolution: return 1160;
    case ExifTagFocalLength: return 1166;
    case ExifTagFocalLength35mm: return 1167;
    case ExifTagBrightness: return 1170;
    case ExifTagJpegQuality: return 1190;
    case ExifTagExposureTime: return 1169;
    case ExifTagAperture: return 1171;
    case ExifTagDistance: return 1172;
    case ExifTagCCDWidth:
    case ExifTagCCDHeight: return 1168;
    case ExifTagExposureBias: return 1175;
    case ExifTagMeteringMode:
    case ExifTagExposureProgram:
    case ExifTagExposureMode: return 1181;
    case ExifTagISO: return 1174;
    case ExifTagLightSource: return 1212;
    case ExifTagComment: return 1194;
    default: return 0;
  }
}

// Codes without a case, such as 1, fall back to daylight (1176), so the result is never 0 and
// needs no LabelOrEmpty. VxExifRows filters out code 0 beforehand.
unsigned LightSourceText(int source) {
  switch (source) {
    case 2: return 1178;
    case 3: return 1179;
    case 4: return 1195;
    case 9: return 1177;
    case 10: return 1180;
    case 11: return 1196;
    case 12: return 1197;
    case 13: return 1198;
    case 14: return 1199;
    case 15: return 1200;
    case 17: return 1201;
    case 18: return 1202;
    case 19: return 1203;
    case 20: return 1204;
    case 21: return 1205;
    case 22: return 1206;
    case 23: return 1207;
    case 24: return 1208;
    default: return 1176;
  }
}

// A code outside 1 to 6 gives 0, which LabelOrEmpty turns into an empty value: mode 255 still
// produces a row, with a label and nothing beside it.
unsigned MeteringModeText(int mode) {
  switch (mode) {
    case 1: return 1185;
    case 2: return 1182;
    case 3: return 1183;
    case 4: return 1186;
    case 5: return 1184;
    case 6: return 1213;
    default: return 0;
  }
}

// Codes other than 2 to 4 give 0 and so a row with an empty value, as for program 1.
unsigned ExposureProgramText(int program) {
  switch (program) {
    case 2: return 1187;
    case 3: return 1188;
    case 4: return 1189;
    default: return 0;
  }
}

unsigned CompressionText(int level) {
  switch (level) {
    case 1: return 1191;
    case 2: return 1192;
    case 4: return 1193;
    default: return 0;
  }
}

std::string LabelOrEmpty(unsigned id) { return id != 0 ? VxExifLabel(id) : std::string(); }

// Record texts are shown as UTF-8, or taken as Windows-1252 when not valid.
std::string Shown(const char* text, size_t size) { return VxCp1252ToUtf8(std::string_view(text, strnlen(text, size))); }

// Takes the bound from the array type, so a field filled to its last byte without a terminator is
// still read within its size. A plain pointer does not match; its caller has to pass the size.
template <size_t N>
std::string Shown(const char (&text)[N]) {
  return Shown(text, N);
}

// Unpacks the EXIF flash bits: bit 0 fired, bits 1-2 returned light, bits 3-4 mode, bit 5 no flash
// function, bit 6 red-eye reduction. Rows after the first have an empty label and read as its
// continuation. Example: 0x5F gives Ja, then 1216 (returned light 3), 1219 (mode 3), 1220 and
// 1223.
void AddFlashRows(VxPropRows& rows, int flash) {
  if ((flash & 1) == 0) {
    rows.emplace_back(VxExifLabel(1165), VxExifLabel(790));
    return;
  }
  rows.emplace_back(VxExifLabel(1165), VxExifLabel(934));
  const int returned = (flash >> 1) & 3;
  if (returned == 2) rows.emplace_back("", VxExifLabel(1215));
  if (returned == 3) rows.emplace_back("", VxExifLabel(1216));
  // Modes 1 to 3 lie in the table as 1217 to 1219, hence the sum. Mode 0 must be left out, as 1216
  // is the text for returned light.
  const int mode = (flash >> 3) & 3;
  if (mode != 0) rows.emplace_back("", VxExifLabel(1216 + mode));
  // The bit has an inverted sense: set means that there is no flash function.
  rows.emplace_back("", VxExifLabel((flash & 0x20) == 0 ? 1220 : 1221));
  rows.emplace_back("", VxExifLabel((flash & 0x40) == 0 ? 1222 : 1223));
}

// Joins the parts into decimal degrees: 7, 30 and 36 give 7 + 0.5 + 0.01 = 7.51. The sign goes on
// the sum, because negating the degrees alone would let the minutes pull towards zero (-7 + 0.5 =
// -6.5).
double Degrees(double degrees, double minutes, double seconds, bool negative) {
  const double value = degrees + minutes / 60.0 + seconds / 3600.0;
  return negative ? -value : value;
}

// The UTM row is computed from the numeric fields and is added even when the three texts are
// empty.
void AddGpsRows(VxPropRows& rows, const ExifInfo& info) {
  rows.emplace_back(" ", " ");
  rows.emplace_back("GPS Data", " ");
  if (info.GpsLat[0] != 0) rows.emplace_back("Latitude", Shown(info.GpsLat));
  if (info.GpsLong[0] != 0) rows.emplace_back("Longitude", Shown(info.GpsLong));
  if (info.GpsAlt[0] != 0) rows.emplace_back("Altitude", Shown(info.GpsAlt));
  VxGPSPosition position;
  // The hemisphere is the first character of the text: S or W makes the value negative; anything
  // else, an empty text included, leaves it positive.
  position.SetLatitude(Degrees(info.GpsLatDeg, info.GpsLatMin, info.GpsLatSec, info.GpsLat[0] == 'S'));
  position.SetLongitude(Degrees(info.GpsLongDeg, info.GpsLongMin, info.GpsLongSec, info.GpsLong[0] == 'W'));
  position.SetAltitude(info.GpsAltitude);
  VxUtmPoint utm;
  utm.FromGPSPosition(position);  // outside the grid the zero point is shown
  rows.emplace_back("UTM", VxFormatText("%s %.1fm", utm.GetString().chars(), info.GpsAltitude));
}

// The size of the code picks one to four bytes; the lead byte takes the top bits, each further
// byte six more. 0x20AC becomes E2 82 AC. Surrogates are not checked here; Utf16LeToUtf8 replaces
// them before the call.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Stops at a zero unit or after units values, so data must hold up to 2 * units bytes. Reading
// bytewise makes alignment and host byte order irrelevant.
std::string Utf16LeToUtf8(const unsigned char* data, size_t units) {
  std::string out;
  for (size_t i = 0; i < units; ++i) {
    unsigned code = data[2 * i] | (data[2 * i + 1] << 8);
    if (code == 0) break;
    // The test i + 1 < units keeps the look-ahead inside the buffer. A high surrogate in last
    // place goes to the branch below and becomes U+FFFD.
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
      const unsigned low = data[2 * i + 2] | (data[2 * i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment skips the
        // low half used up here.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      } else {
        code = 0xFFFD;
      }
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;
    }
    AppendUtf8(out, code);
  }
  return out;
}

// Points at the record inside the photo's attribute, so the result must not outlive that
// attribute. A null photo, a missing attribute and a record without IsExif lead to the same null,
// which the summaries answer with an empty text.
const ExifInfo* InfoOf(const VxPhoto* photo) {
  const VxAttributeExif* exif = photo != nullptr ? VxAttributeExif::Find(photo) : nullptr;
  return exif != nullptr && exif->GetInfo().IsExif ? &exif->GetInfo() : nullptr;
}

}  // namespace

// An empty answer from the language pack counts as missing. An id that the table does not know
// either gives an empty string.
std::string VxExifLabel(unsigned id) {
  std::string text = VxImagingText(id);
  if (!text.empty()) return text;
  for (const Text& entry : kGerman)
    if (entry.id == id) return entry.german;
  return {};
}

std::string GetExifText(eExifTag tag) {
  if (tag == ExifTagNone) return "---";
  if (const unsigned id = LabelIdOf(tag)) return VxExifLabel(id);
  switch (tag) {
    case ExifTagGpsLatitude: return "GPS Latitude";
    case ExifTagGpsLongitude: return "GPS Longitude";
    case ExifTagGpsAltitude: return "GPS Altitude";
    case ExifTagIptcVersion: return "IPTC Version";
    // The range check guards the index. It counts from ExifTagIptcFirst, so ExifTagIptcCaption
    // (58) reads entry 2, IPTC Caption; enum and table must keep the same order.
    default: return tag >= ExifTagIptcFirst && tag <= ExifTagIptcLast ? kIptcItems[tag - ExifTagIptcFirst] : "";
  }
}

std::vector<eExifTag> VxExifAssignTags() {
  return {ExifTagNone,
          ExifTagArtist,
          ExifTagComment,
          static_cast<eExifTag>(57),
          ExifTagIptcCaption,
          static_cast<eExifTag>(59),
          static_cast<eExifTag>(67)};
}

// A CommentWidthchars other than 0 marks the buffer as UTF-16 and gives its length in 16-bit
// units, not bytes. The cap at half the buffer size keeps a record that claims more from leading
// the read past Comments.
std::string VxExifCommentText(const ExifInfo& info) {
  std::string text = info.CommentWidthchars != 0
                         ? Utf16LeToUtf8(reinterpret_cast<const unsigned char*>(info.Comments),
                                         std::min<size_t>(info.CommentWidthchars, sizeof info.Comments / 2))
                         : Shown(info.Comments);
  // Done after the conversion, since in UTF-8 the byte 0x0A cannot be part of another character.
  // In UTF-16 it can, as in U+010A.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// A field of 0 or an empty text counts as not recorded and yields no row. The frame size and the
// colour row are exceptions and appear for every record.
VxPropRows VxExifRows(const ExifInfo& info) {
  VxPropRows rows;
  const auto addText = [&rows](unsigned id, const std::string& value) {
    if (!value.empty()) rows.emplace_back(VxExifLabel(id), value);
  };
  addText(1154, Shown(info.CameraMake));
  addText(1155, Shown(info.CameraModel));
  addText(1156, Shown(info.DateTime));
  addText(1157, Shown(info.Version));
  addText(1209, Shown(info.Software));
  addText(1210, Shown(info.Artist));
  addText(1211, Shown(info.Copyright));
  rows.emplace_back(VxExifLabel(1158), VxFormatText("%d * %d", info.Width, info.Height));
  // The unit is a length in millimetres and the divisor below, so 0 has to be kept out. With 10
  // for a centimetre, 100 dots give 100 * 25.4 / 10 = 254 DPI.
  if (info.ResolutionUnit != 0) {
    if (info.XResolution != 0)
      rows.emplace_back(VxExifLabel(1159), VxFormatText("%.0f", info.XResolution * 25.4 / info.ResolutionUnit));
    if (info.YResolution != 0)
      rows.emplace_back(VxExifLabel(1160), VxFormatText("%.0f", info.YResolution * 25.4 / info.ResolutionUnit));
  }
  if (info.Orientation > 1) rows.emplace_back(VxExifLabel(1161), VxFormatText("%d", info.Orientation));
  rows.emplace_back(VxExifLabel(1162), VxExifLabel(info.IsColor ? 1163 : 1164));
  // Tests the whole field, not bit 0: 0x10 still gives a row that says Nein, while 0 gives none.
  if (info.FlashUsed != 0) AddFlashRows(rows, info.FlashUsed);
  if (info.FocalLength != 0) rows.emplace_back(VxExifLabel(1166), VxFormatText("%.1f mm", info.FocalLength));
  if (info.FocalLength35mmEquiv != 0)
    rows.emplace_back(VxExifLabel(1167), VxFormatText("%.1f mm", info.FocalLength35mmEquiv));
  if (info.CCDWidth != 0)
    rows.emplace_back(VxExifLabel(1168), info.CCDHeight != 0
                                             ? VxFormatText("%.3f * %.3f mm", info.CCDWidth, info.CCDHeight)
                                             : VxFormatText("%.3f mm", info.CCDWidth));
  if (info.ExposureTime != 0) {
    std::string value = VxFormatText("%.3f s", info.ExposureTime);
    // Adding 0.5 before the cast rounds to the nearest whole number: 0.008 s gives 125.5 and so
    // 1/125. For longer times the fraction would be too coarse, as 0.7 s would become 1/1.
    if (info.ExposureTime <= 0.5f) value += VxFormatText(" (1/%d)", static_cast<int>(1.0 / info.ExposureTime + 0.5));
    rows.emplace_back(VxExifLabel(1169), value);
  }
  if (info.Brightness != 0) rows.emplace_back(VxExifLabel(1170), VxFormatText("%.3f", info.Brightness));
  if (info.ApertureFNumber != 0) rows.emplace_back(VxExifLabel(1171), VxFormatText("F %.1f", info.ApertureFNumber));
  // A negative distance stands for infinity and is shown as a word.
  if (info.Distance != 0)
    rows.emplace_back(VxExifLabel(1172), info.Distance < 0 ? VxExifLabel(1173) : VxFormatText("%.2f m", info.Distance));
  if (info.ISOequivalent != 0) rows.emplace_back(VxExifLabel(1174), VxFormatText("%2d", info.ISOequivalent));
  if (info.ExposureBias != 0) rows.emplace_back(VxExifLabel(1175), VxFormatText("%.2f", info.ExposureBias));
  if (info.LightSource != 0) rows.emplace_back(VxExifLabel(1212), VxExifLabel(LightSourceText(info.LightSource)));
  if (info.MeteringMode != 0) rows.emplace_back(VxExifLabel(1181), LabelOrEmpty(MeteringModeText(info.MeteringMode)));
  if (info.ExposureProgram != 0)
    rows.emplace_back(VxExifLabel(1181), LabelOrEmpty(ExposureProgramText(info.ExposureProgram)));
  if (info.CompressionLevel != 0)
    rows.emplace_back(VxExifLabel(1190), LabelOrEmpty(CompressionText(info.CompressionLevel)));
  addText(1194, VxExifCommentText(info));
  if (info.IptcPresent) {
    rows.emplace_back(" ", " ");
    rows.emplace_back("IPTC Data", " ");
    rows.emplace_back("Version", VxFormatText("%d", info.IptcVersion));
    for (int i = 0; i < kExifIptcTextCount; ++i) {
      // GetIptcText gives no array bound, so the limit is passed here: reading ends at the
      // terminator or after 120 bytes.
      const std::string text = Shown(GetIptcText(info, i), 120);
      if (!text.empty()) rows.emplace_back(kIptcLabels[i], text);
    }
  }
  if (info.GpsInfoPresent) AddGpsRows(rows, info);
  return rows;
}

std::string GetExifCameraModel(const ExifInfo* info) {
  if (info == nullptr || info->CameraModel[0] == 0) return {};
  return VxExifLabel(1155) + " " + Shown(info->CameraModel);
}

// The two values are independent; the line break is added only when both are present. With the
// German defaults, 8 gives "Brennweite: 8.0 mm" as the first line.
std::string GetExifLensInfo(const ExifInfo* info) {
  if (info == nullptr) return {};
  std::string text;
  if (info->FocalLength != 0) text = VxExifLabel(1166) + ": " + VxFormatText("%.1f mm", info->FocalLength);
  if (info->FocalLength35mmEquiv != 0) {
    std::string label = VxExifLabel(1167);
    // Strips the indent meant for the list. For a label of blanks alone the search returns npos
    // and the erase empties it.
    label.erase(0, label.find_first_not_of(' '));
    if (!text.empty()) text += "\n";
    text += label + ": " + VxFormatText("%.1f mm", info->FocalLength35mmEquiv);
  }
  return text;
}

// The height alone decides: a record with a width but no height gives an empty text here, while
// VxExifRows still shows the width.
std::string GetExifCCDInfo(const ExifInfo* info) {
  if (info == nullptr || info->CCDHeight == 0) return {};
  return VxFormatText("CCD: %.4f * %.4f mm", info->CCDWidth, info->CCDHeight);
}

// InfoOf returns a record pointer, so these calls pick the overloads above, which also handle its
// null. A bare nullptr argument fits both overloads and does not compile; callers need a typed
// pointer.
std::string GetExifCameraModel(const VxPhoto* photo) { return GetExifCameraModel(InfoOf(photo)); }
std::string GetExifLensInfo(const VxPhoto* photo) { return GetExifLensInfo(InfoOf(photo)); }
std::string GetExifCCDInfo(const VxPhoto* photo) { return GetExifCCDInfo(InfoOf(photo)); }

std::string VxExifCameraLine(const ExifInfo& info) {
  // Has to stand before the formatting and live until the return, so that %.3f writes a decimal
  // point.
  VxCLocale c;
  const std::string model = Shown(info.CameraModel);
  return VxFormatText("{ \"%s\" %d \"%s\"   %d   %d  %.3f %.3f }", model.c_str(), 0, model.c_str(), info.Width,
                      info.Height, info.CCDWidth, info.CCDHeight);
}
