/*
 * Supplies the camera texts, with column codes as the common key. VxCameraListColumn is the table
 * the cell, sort and edit functions consult to learn whether a code has a column or may be
 * changed; Field then leads to the double behind it. A new numeric column therefore needs entries
 * in both, a format in Pattern if the exponent form does not suit it, and a header string. The
 * combo entry and VxLeadingCameraId belong together: the first puts the id in front, the second
 * reads it back.
 */
#include "gui/measure/camera/VxCameraTexts.h"

#include "core/base/VxFormatText.h"
#include "core/model/VxCamera.h"
#include "gui/common/VxGUIModule.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kDigits8 = "########";
constexpr const char* kDigits10 = "##########";
constexpr const char* kDigits15 = "###############";

const char* Name(const VxCamera& camera) { return static_cast<const char*>(camera.GetName()); }

// Takes the sign while the difference is still a double: 0.0002 - 0.0001 gives 1, where a plain
// conversion to int would give 0 and call the two equal.
int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// The double field of a column code; null for the other codes.
double* Field(VxCamera& camera, int code) {
  switch (code) {
    case VxCameraDispC: return &camera.c;
    case VxCameraDispCV: return &camera.cZori;
    case VxCameraDispXh: return &camera.xh;
    case VxCameraDispYh: return &camera.yh;
    case VxCameraDispXhV: return &camera.xhZori;
    case VxCameraDispYhV: return &camera.yhZori;
    case VxCameraDispR0: return &camera.r0;
    case VxCameraDispRmax: return &camera.rmax;
    case VxCameraDispA1: return &camera.a1;
    case VxCameraDispA2: return &camera.a2;
    case VxCameraDispA3: return &camera.a3;
    case VxCameraDispC1: return &camera.c1;
    case VxCameraDispC2: return &camera.c2;
    case VxCameraDispB1: return &camera.b1;
    case VxCameraDispB2: return &camera.b2;
    default: return nullptr;
  }
}

// Codes without a double field read as 0.0, which looks like a real value, so callers check the
// code before they show it.
double Value(const VxCamera& camera, int code) {
  const double* field = Field(const_cast<VxCamera&>(camera), code);
  return field != nullptr ? *field : 0.0;
}

const char* Pattern(int code) {
  switch (code) {
    case VxCameraDispC:
    case VxCameraDispCV: return "%.4f";
    case VxCameraDispXh:
    case VxCameraDispYh:
    case VxCameraDispXhV:
    case VxCameraDispYhV: return "%.6f";
    case VxCameraDispR0:
    case VxCameraDispRmax: return "%.2f";
    // The A, B and C coefficients come here because they can be very small: 0.00000012 shows as
    // "1.200000e-07", where "%.6f" would leave "0.000000".
    default: return "%.6e";
  }
}

}  // namespace

std::string VxCameraComboText(const VxCamera& camera) {
  const char* name = Name(camera);
  // The constant is appended only if the name does not already carry a length. Id 12 with "Wide
  // 28mm" gives "12 - Wide 28mm"; with "Wide" and c = 28.5 it gives "12 - Wide 28.50mm". The
  // search is case sensitive, so "28MM" still gets the suffix.
  std::string text = std::strstr(name, "mm") != nullptr
                         ? VxFormatText("%u - %s", camera.GetId(), name)
                         : VxFormatText("%u - %s %.2fmm", camera.GetId(), name, camera.c);
  VxUtf8Cut(text, 255);
  return text;
}

unsigned VxLeadingCameraId(const std::string& text) {
  // strtol skips leading blanks and stops at the first character that is no digit. Negative ids
  // are folded into 0, so a caller cannot tell "-5" from a text without a number.
  const long id = std::strtol(text.c_str(), nullptr, 10);
  return id > 0 ? static_cast<unsigned>(id) : 0u;
}

std::string VxCameraInfoText(const VxCamera& c) {
  const std::string camera = VxCameraGuiText(1329), principal = VxCameraGuiText(1324), constant = VxCameraGuiText(1327),
                    distortion = VxCameraGuiText(1325);
  // Each call returns a temporary string; its c_str() stays valid to the end of the full
  // expression, which covers the formatting call it is passed to. Do not keep such a pointer in a
  // variable.
  auto t = [](unsigned id) { return VxCameraGuiText(id); };
  std::string text = VxFormatText("%s: %u - %s (%d)\n", camera.c_str(), c.GetId(), Name(c), c.mode);
  switch (c.mode) {
    case VxCameraModeVexa:
      text +=
          VxFormatText("%s:   %s %.4fmm %s %.4f mm\n", principal.c_str(), t(838).c_str(), c.xh, t(839).c_str(), c.yh);
      text += VxFormatText("%s:   %s %.4f mm\n", constant.c_str(), t(833).c_str(), c.c);
      text += VxFormatText("%s:   %s %.5f,  %s %.5f,  %s %.1f,  %s %.1f\n", distortion.c_str(), t(831).c_str(), c.a1,
                           t(832).c_str(), c.a2, t(837).c_str(), c.r0, t(1323).c_str(), c.rmax);
      break;
    case VxCameraModeZori:
      text += VxFormatText("%s:   %s %.4f %s %.4f\n", principal.c_str(), t(838).c_str(), c.xh, t(839).c_str(), c.yh);
      // This model has a second principal point line, labelled XhV and YhV, and a second constant,
      // CV, next to the first.
      text += VxFormatText("%s:   %s %.4f,  %s %.4f\n", principal.c_str(), t(1315).c_str(), c.xhZori, t(1316).c_str(),
                           c.yhZori);
      text += VxFormatText("%s:   %s %.4f mm,  %s %.4f mm\n", constant.c_str(), t(833).c_str(), c.c, t(1314).c_str(),
                           c.cZori);
      text += VxFormatText("%s:   %s %.5f,  %s %.5f,  %s %.1f  %s %.1f\n", distortion.c_str(), t(831).c_str(), c.a1,
                           t(832).c_str(), c.a2, t(837).c_str(), c.r0, t(1323).c_str(), c.rmax);
      break;
    case VxCameraModeCAP:
      text += VxFormatText("%s:   %s %.4f %s %.4f\n", principal.c_str(), t(838).c_str(), c.xh, t(839).c_str(), c.yh);
      text += VxFormatText("%s:   %s %.4f mm\n", constant.c_str(), t(833).c_str(), c.c);
      text += VxFormatText("%s:   %s %.5f,  %s %.5f,  %s %.5f,  %s %.1f,  %s %.1f\n", distortion.c_str(),
                           t(831).c_str(), c.a1, t(832).c_str(), c.a2, t(1317).c_str(), c.a3, t(837).c_str(), c.r0,
                           t(1323).c_str(), c.rmax);
      // The affine and tangential terms and A3 above are printed for this model alone, so the
      // distortion label appears on two lines.
      text += VxFormatText("%s:   %s %.5f,  %s %.5f,  %s %.5f,  %s %.5f\n", distortion.c_str(), t(1320).c_str(), c.b1,
                           t(1321).c_str(), c.b2, t(1318).c_str(), c.c1, t(1319).c_str(), c.c2);
      break;
    default: break;
  }
  return text;
}

VxCameraColumn VxCameraListColumn(int code) {
  switch (code) {
    case VxCameraDispId: return {834, kDigits8, 1, true};
    case VxCameraDispName: return {835, "####################", 0, true};
    case VxCameraDispModel: return {1322, nullptr, 0, true};
    case VxCameraDispC: return {833, kDigits10, 1, true};
    // CV, XhV and YhV are shown but closed to editing, unlike the other columns of the table.
    case VxCameraDispCV: return {1314, kDigits10, 1, false};
    case VxCameraDispXh: return {838, kDigits10, 1, true};
    case VxCameraDispYh: return {839, kDigits10, 1, true};
    case VxCameraDispXhV: return {1315, kDigits10, 1, false};
    case VxCameraDispYhV: return {1316, kDigits10, 1, false};
    case VxCameraDispR0: return {837, kDigits8, 1, true};
    case VxCameraDispRmax: return {1323, kDigits8, 1, true};
    case VxCameraDispA1: return {831, kDigits15, 1, true};
    case VxCameraDispA2: return {832, kDigits15, 1, true};
    case VxCameraDispA3: return {1317, kDigits15, 1, true};
    case VxCameraDispC1: return {1318, kDigits15, 1, true};
    case VxCameraDispC2: return {1319, kDigits15, 1, true};
    case VxCameraDispB1: return {1320, kDigits15, 1, true};
    case VxCameraDispB2: return {1321, kDigits15, 1, true};
    // The empty entry has text 0 and editable false, which is what makes cell text, sorting and
    // editing turn down an unknown code.
    default: return {};
  }
}

std::string VxCameraCellText(const VxCamera& camera, int code) {
  switch (code) {
    case VxCameraDispId: return VxFormatText("%u", camera.GetId());
    case VxCameraDispName: return Name(camera);
    case VxCameraDispModel: return VxFormatText("%d", camera.mode);
    default:
      // Without this check an unknown code would show Value's substitute as "0.000000e+00".
      if (VxCameraListColumn(code).text == 0) return {};
      return VxFormatText(Pattern(code), Value(camera, code));
  }
}

int VxCameraSortCompare(int code, const VxCamera& a, const VxCamera& b) {
  switch (code) {
    // The ids are unsigned, so they are subtracted as doubles; 3 against 5 gives -1 instead of a
    // wrapped positive number.
    case VxCameraDispId: return Sign(static_cast<double>(a.GetId()) - static_cast<double>(b.GetId()));
    // Compares bytes, so capitals sort before small letters: "Zoom" comes before "apo".
    case VxCameraDispName: return Sign(std::strcmp(Name(a), Name(b)));
    case VxCameraDispModel: return Sign(a.mode - b.mode);
    default: return VxCameraListColumn(code).text == 0 ? 0 : Sign(Value(a, code) - Value(b, code));
  }
}

bool VxCameraApplyEdit(VxCamera& camera, int code, const char* text) {
  // This test also protects the default case below: each editable code either has its own case or
  // an entry in Field. An editable column added without one would be written through a null
  // pointer.
  if (text == nullptr || !VxCameraListColumn(code).editable) return false;
  switch (code) {
    // The id is set without a look at other cameras, so a caller that needs unique ids has to
    // check for duplicates itself.
    case VxCameraDispId: camera.SetId(static_cast<unsigned>(std::atoi(text))); return true;
    case VxCameraDispName: camera.SetName(String(text)); return true;
    case VxCameraDispModel: camera.mode = std::atoi(text); return true;
    // A typed "-152.4" is stored as 152.4.
    case VxCameraDispC: camera.c = std::fabs(std::atof(text)); return true;
    default: *Field(camera, code) = std::atof(text); return true;
  }
}

std::vector<VxResourceString> VxCameraStrings() {
  using S = VxTextStyle;
  // The header ids returned by VxCameraListColumn and VxAobListColumn must be found here or among
  // the photo lists' strings.
  return {
      // Camera parameters (831 … 839 come with the photo lists).
      {1314, "CV", S::Plain},
      {1315, "XhV", S::Plain},
      {1316, "YhV", S::Plain},
      {1317, "A3", S::Plain},
      {1318, "C1", S::Plain},
      {1319, "C2", S::Plain},
      {1320, "B1", S::Plain},
      {1321, "B2", S::Plain},
      {1322, "Modus", S::Plain},
      {1323, "Rmax", S::Plain},
      // The camera info.
      {1324, "Hauptpunkt", S::Plain},
      {1325, "Verzeichnung", S::Plain},
      {1327, "Kammerkonstante", S::Plain},
      {1329, "Kamera", S::Plain},
      // The additional bundle observations.
      {692, "Aktiv", S::Plain},
      {693, "Beobachtung", S::Plain},
      {694, "Code", S::Plain},
      {695, "Genauigkeit", S::Plain},
      {696, "Punkt 1", S::Plain},
      {698, "Punkt 2", S::Plain},
      {699, "Abweichung", S::Plain},
  };
}

std::string VxCameraGuiText(unsigned id) { return VxGUIModule().String(id).toStdString(); }
