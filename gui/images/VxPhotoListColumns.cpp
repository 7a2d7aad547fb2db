/*
 * Supplies the columns of the photo and spheron lists: heading data, cell texts, sort order and
 * check boxes, each chosen by a column code. For photos, Number yields the raw values by which
 * numeric columns sort, while VxPhotoCellText formats them for display, so a new column needs an
 * entry in both as well as in VxPhotoColumnOf. The check columns share the flag bits of
 * VxPhotoCheckFlag. The entry texts at the end put the id in front, from where VxLeadingId and
 * VxPhotoEntryId read it back.
 */
#include "gui/images/VxPhotoListColumns.h"

#include "core/base/VxFormatText.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxSpheron.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Compares instead of subtracting, since a difference of unsigned ids would wrap round: 3 - 5
// would come out large and positive. Values that compare neither way, such as NaN, count as equal.
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares bytes, so upper and lower case differ and no language rules apply. Sign reduces the
// result of strcmp, of which just the sign is defined, to -1, 0 or 1.
int CompareText(const String& a, const String& b) { return Sign(std::strcmp(a.chars(), b.chars()), 0); }

// n must not be negative: the cast would turn it into a huge length.
std::string Nines(int n) { return std::string(static_cast<size_t>(n), '9'); }

// Without a text source the cell stays empty instead of failing.
std::string Text(VxTextById text, unsigned id) { return text != nullptr ? text(id) : std::string(); }

// The code's distance from VxPhotoDispX is the array index, so the X, Y and Z codes must stay
// consecutive and no other code may be passed.
double Coordinate(const VxPhoto& p, int code) {
  double v[3] = {0, 0, 0};
  p.GetPosAOR(&v[0], &v[1], &v[2]);
  return v[code - VxPhotoDispX];
}

// Works like Coordinate, with the same demand on the omega, phi and kappa codes. VxPhotoCellText
// treats the result as radians.
double Angle(const VxPhoto& p, int code) {
  double v[3] = {0, 0, 0};
  p.GetRotAOR(&v[0], &v[1], &v[2]);
  return v[code - VxPhotoDispOmega];
}

// A number column's value, for the text and the sort.
double Number(const VxPhoto& p, int code) {
  const VxCamera& camera = p.GetCamera();
  switch (code) {
    case VxPhotoDispId: return p.GetId();
    // State and type sort by their stored numbers, not by the translated words in the cells.
    case VxPhotoDispState: return p.GetActiveFlag();
    case VxPhotoDispLayer: return p.GetLayer();
    case VxPhotoDispKappa: return p.GetRotation();
    case VxPhotoDispOriented: return p.HasAOR() ? 1 : 0;
    case VxPhotoDispX:
    case VxPhotoDispY:
    // A photo without orientation counts as 0 and sorts among real values near zero, although its
    // cell shows "-".
    case VxPhotoDispZ: return p.HasAOR() ? Coordinate(p, code) : 0;
    case VxPhotoDispOmega:
    case VxPhotoDispPhi:
    case VxPhotoDispKappaAOR: return p.HasAOR() ? Angle(p, code) : 0;
    case VxPhotoDispScale: return p.GetScale();
    case VxPhotoDispType: return p.GetPhototype();
    case VxPhotoDispDigitizer: return p.GetDigitizerId();
    case VxPhotoDispRegion: return p.GetDigiRegion().Area();
    // Columns whose text begins with the camera id sort by that id as a number, so 9 comes before
    // 10.
    case VxPhotoDispCameraId:
    case VxPhotoDispCameraIdName:
    case VxPhotoDispCameraIdFocal: return camera.GetId();
    case VxPhotoDispConstant: return camera.c;
    case VxPhotoDispXh: return camera.xh;
    case VxPhotoDispYh: return camera.yh;
    case VxPhotoDispR0: return camera.r0;
    case VxPhotoDispA1: return camera.a1;
    case VxPhotoDispA2: return camera.a2;
    case VxPhotoDispReseauTrafo: return p.GetReseauTrafoType();
    case VxPhotoDispPlanes: return p.GetVxspList()->Count();
    case VxPhotoDispPage: return p.GetDigPictPage();
    case VxPhotoDispImoCount: return p.CountImo();
    case VxPhotoDispMeasureCount: return p.CountMeasure();
    default: {
      // A check column sorts cleared (0) before set (1); a code without a flag gives 0 for each
      // photo, which leaves the order undecided.
      const int flag = VxPhotoCheckFlag(code);
      return flag != 0 && p.IsFlagSet(flag) ? 1 : 0;
    }
  }
}

// An identity orientation stands for "not oriented", so a spheron whose orientation really equals
// the identity would show as unoriented too.
bool IsOriented(const VxSpheron& s) { return !s.GetAOR().IsIdent(); }

}  // namespace

// The codes are plain numbers here but VxPhotoDisp constants in the other functions, so a change
// of numbering has to be made in both places. An unknown code gives an empty spec, which
// VxPhotoSortCompare recognises by its stringId of 0.
VxListColumnSpec VxPhotoColumnOf(int code) {
  switch (code) {
    case 1: return {849, "9999", 1};
    case 2: return {844, Nines(50), 0};
    case 3: return {844, Nines(20), 0};
    case 4: return {840, Nines(20), 0};
    case 5: return {827, "", 0};
    case 6: return {851, "", 1};
    case 7: return {856, "", 1};
    case 8: return {848, Nines(30), 0};
    case 9: return {828, "", 1};
    case 10: return {829, "", 1};
    case 11: return {748, "", 1};
    case 12: return {1128, "", 1};
    case 13: return {1129, "", 1};
    case 14: return {1130, "", 1};
    case 15: return {857, "", 1};
    case 16: return {858, "", 0};
    case 17: return {841, "", 0};
    case 18: return {830, Nines(20), 0};
    case 19: return {834, "", 1};
    case 20: return {835, Nines(15), 0};
    case 21: return {835, Nines(20), 0};
    case 22: return {835, Nines(20), 0};
    case 23: return {835, Nines(25), 0};
    case 24: return {833, "", 1};
    case 25: return {838, "", 1};
    case 26: return {839, "", 1};
    case 27: return {837, "", 1};
    case 28: return {831, "", 1};
    case 29: return {832, "", 1};
    case 30: return {853, Nines(20), 0};
    case 31: return {855, "", 0};
    case 32: return {842, "", 1};
    case 33: return {843, "", 1};
    case 34: return {850, "", 1};
    case 35: return {852, "", 1};
    case 36: return {846, "", 0};
    case 37: return {845, "", 0};
    case 38: return {836, "", 0};
    case 39: return {847, "", 0};
    default: return {};
  }
}

// As for photos, plain numbers stand for the codes that the spheron functions below name by
// constants; an unknown code gives an empty spec.
VxListColumnSpec VxSpheronColumnOf(int code) {
  switch (code) {
    case 1: return {1234, "9999", 1};
    case 2: return {1238, Nines(20), 1};
    case 3: return {1236, Nines(40), 0};
    case 4: return {1237, Nines(40), 0};
    case 5: return {1235, "9999", 0};
    default: return {};
  }
}

std::string VxUnitHeaderSuffix(eVxUnit unit) {
  switch (unit) {
    case VxUnitNone: return {};
    case VxUnitMillimeter: return "[mm]";
    case VxUnitCentimeter: return "[cm]";
    case VxUnitMeter: return "[m]";
    case VxUnitMicrometer: return "[µm]";
    case VxUnitFoot: return "[ft]";
    case VxUnitInch: return "[in]";
    default: return "??";
  }
}

std::string VxCameraText(const VxCamera& camera, bool withId, bool withFocal) {
  std::string text = withId ? VxFormatText("%u - %s", camera.GetId(), camera.GetName().chars())
                            : std::string(camera.GetName().chars());
  // The focal length is left out when the name already contains "mm". With id 3 and c = 28.5, the
  // name "Wide" gives "3 - Wide 28.50mm", but "Wide 28mm" gives "3 - Wide 28mm".
  if (withFocal && camera.GetName().index("mm") < 0) text += VxFormatText(" %.2fmm", camera.c);
  return text;
}

// Returns 0 for "no id", so an id of 0 cannot be told from a text without one. "12 - a.jpg" gives
// 12, and "x12" gives 0.
unsigned VxLeadingId(const std::string& text) {
  size_t i = text.find_first_not_of(" :");
  // Checking for a digit keeps strtoul from accepting a sign: it would turn "-5" into a huge
  // unsigned number.
  if (i == std::string::npos || text[i] < '0' || text[i] > '9') return 0;
  return static_cast<unsigned>(std::strtoul(text.c_str() + i, nullptr, 10));
}

// Returns false for an unknown code, with text left empty; true may also come with an empty text,
// for instance for an unnamed state. The context supplies translated words, the coordinate format
// and the angle unit.
bool VxPhotoCellText(const VxPhoto& p, int code, const VxPhotoCellContext& context, std::string& text) {
  text.clear();
  const VxCamera& camera = p.GetCamera();
  switch (code) {
    case VxPhotoDispId: text = VxFormatText("%u", p.GetId()); return true;
    case VxPhotoDispPath: text = p.GetName().chars(); return true;
    case VxPhotoDispFileName: text = VxGetFilename(p.GetName()).chars(); return true;
    case VxPhotoDispComment: text = p.GetComment().chars(); return true;
    case VxPhotoDispState: {
      const int state = p.GetActiveFlag();
      text = state == 0   ? Text(context.text, 859)
             : state == 1 ? Text(context.text, 864)
             : state == 2 ? Text(context.text, 862)
                          : "";
      return true;
    }
    case VxPhotoDispLayer: text = VxFormatText("%d", p.GetLayer()); return true;
    // The rotation is stored in quarter turns: 3 shows as 270. Number sorts by the quarter turns,
    // which gives the same order.
    case VxPhotoDispKappa: text = VxFormatText("%d", p.GetRotation() * 90); return true;
    case VxPhotoDispOriented: text = Text(context.text, p.HasAOR() ? 865 : 863); return true;
    case VxPhotoDispX:
    case VxPhotoDispY:
    case VxPhotoDispZ: {
      if (!p.HasAOR()) {
        text = "-";
        return true;
      }
      double value = Coordinate(p, code);
      // The conversion affects the display alone; sorting takes the unconverted coordinate from
      // Number. Without a format the stored value is shown.
      if (context.format != nullptr) value = context.format->GetDisplayValue(context.column, value);
      text = VxFormatText("%.4f", value);
      return true;
    }
    case VxPhotoDispOmega:
    case VxPhotoDispPhi:
    case VxPhotoDispKappaAOR:
      text = p.HasAOR() ? VxFormatText("%.3f", ConvertAngle(Angle(p, code), VxAngleRadian, context.angleUnit)) : "-";
      return true;
    case VxPhotoDispScale: text = VxFormatText("%.3f", p.GetScale()); return true;
    case VxPhotoDispType:
      text = p.GetPhototype() == Digital  ? Text(context.text, 860)
             : p.GetPhototype() == Analog ? Text(context.text, 861)
                                          : "";
      return true;
    case VxPhotoDispDigitizer: text = VxFormatText("%d", static_cast<int>(p.GetDigitizerId())); return true;
    case VxPhotoDispRegion: {
      const VxRegion& r = p.GetDigiRegion();
      text = VxFormatText("(%.1f, %.1f) (%.1f, %.1f)", r.Left(), r.Bottom(), r.Right(), r.Top());
      return true;
    }
    case VxPhotoDispCameraId: text = VxFormatText("%d", static_cast<int>(camera.GetId())); return true;
    case VxPhotoDispCameraName: text = camera.GetName().chars(); return true;
    case VxPhotoDispCameraFocal: text = VxCameraText(camera, false, true); return true;
    case VxPhotoDispCameraIdName: text = VxCameraText(camera, true, false); return true;
    case VxPhotoDispCameraIdFocal: text = VxCameraText(camera, true, true); return true;
    case VxPhotoDispConstant: text = VxFormatText("%.4f", camera.c); return true;
    case VxPhotoDispXh: text = VxFormatText("%.6f", camera.xh); return true;
    case VxPhotoDispYh: text = VxFormatText("%.6f", camera.yh); return true;
    case VxPhotoDispR0: text = VxFormatText("%.6f", camera.r0); return true;
    case VxPhotoDispA1: text = VxFormatText("%.6e", camera.a1); return true;
    case VxPhotoDispA2: text = VxFormatText("%.6e", camera.a2); return true;
    case VxPhotoDispReseauFile: text = p.GetReseauData().GetName().chars(); return true;
    case VxPhotoDispReseauTrafo: text = p.GetReseauTrafoName() != nullptr ? p.GetReseauTrafoName() : ""; return true;
    case VxPhotoDispPlanes: text = VxFormatText("%d", p.GetVxspList()->Count()); return true;
    case VxPhotoDispPage: text = VxFormatText("%d", p.GetDigPictPage()); return true;
    case VxPhotoDispImoCount: text = VxFormatText("%d", p.CountImo()); return true;
    case VxPhotoDispMeasureCount: text = VxFormatText("%d", p.CountMeasure()); return true;
    default:
      if (VxPhotoCheckFlag(code) == 0) return false;
      // The text is the same for a set and a cleared flag, so the state of the box has to be taken
      // from the photo's flag.
      text = "@C";
      return true;
  }
}

// Returns -1, 0 or 1 for ascending order. Null photos and unknown codes compare as equal; text
// columns compare stored strings, and the rest go through Number.
int VxPhotoSortCompare(int code, const VxPhoto* a, const VxPhoto* b) {
  if (a == nullptr || b == nullptr || VxPhotoColumnOf(code).stringId == 0) return 0;
  switch (code) {
    case VxPhotoDispPath:
    case VxPhotoDispFileName: return CompareText(a->GetName(), b->GetName());
    case VxPhotoDispComment: return CompareText(a->GetComment(), b->GetComment());
    case VxPhotoDispCameraName:
    // The focal length shown in the cell plays no part in the order; the camera's name decides.
    case VxPhotoDispCameraFocal: return CompareText(a->GetCamera().GetName(), b->GetCamera().GetName());
    case VxPhotoDispReseauFile: return CompareText(a->GetReseauData().GetName(), b->GetReseauData().GetName());
    default: return Sign(Number(*a, code), Number(*b, code));
  }
}

// Unlike the photo version it clears out in the default branch, as the known codes each assign it.
bool VxSpheronCellText(const VxSpheron& s, int code, VxTextById text, std::string& out) {
  switch (code) {
    case VxSpheronDispId: out = VxFormatText("%d", static_cast<int>(s.GetId())); return true;
    case VxSpheronDispComment: out = s.GetName().chars(); return true;
    case VxSpheronDispFile1: out = s.GetFilePhoto1().chars(); return true;
    case VxSpheronDispFile2: out = s.GetFilePhoto2().chars(); return true;
    case VxSpheronDispOriented: out = Text(text, IsOriented(s) ? 934 : 790); return true;
    default: out.clear(); return false;
  }
}

int VxSpheronSortCompare(int code, const VxSpheron* a, const VxSpheron* b) {
  if (a == nullptr || b == nullptr) return 0;
  switch (code) {
    case VxSpheronDispId: return Sign(a->GetId(), b->GetId());
    case VxSpheronDispComment: return CompareText(a->GetName(), b->GetName());
    case VxSpheronDispFile1: return CompareText(a->GetFilePhoto1(), b->GetFilePhoto1());
    case VxSpheronDispFile2: return CompareText(a->GetFilePhoto2(), b->GetFilePhoto2());
    // false sorts before true, so unoriented spherons come first.
    case VxSpheronDispOriented: return Sign(IsOriented(*a), IsOriented(*b));
    default: return 0;
  }
}

// Each value is a separate bit, so that VxPhotoToggleCheck can combine them into a mask; 0 means
// that the column has no check box.
int VxPhotoCheckFlag(int code) {
  switch (code) {
    case VxPhotoDispSelected: return 2;
    case VxPhotoDispAccept: return 4;
    case VxPhotoDispReject: return 8;
    case VxPhotoDispAverage: return 16;
    default: return 0;
  }
}

// Accept, reject and average exclude one another, while selected is independent. True tells the
// caller that a mark was newly set and the other two were cleared, so their cells may need
// redrawing too.
bool VxPhotoToggleCheck(VxPhoto& photo, int code) {
  const int flag = VxPhotoCheckFlag(code);
  if (flag == 0) return false;
  // Has to be read before the toggle, which reverses the answer.
  const bool wasSet = photo.IsFlagSet(flag) != 0;
  photo.ToggleFlag(flag);
  if (flag == 2 || wasSet) return false;
  // With 4 set and 8 newly toggled on, the mask is 28 without 8, that is 20; it clears 4 and
  // leaves 8.
  photo.ClearFlag((4 | 8 | 16) & ~flag);
  return true;
}

// An oriented photo 12 gives ":: 12 - " and its name, any other starts with the number.
// VxPhotoEntryId relies on the id being the first digits.
std::string VxPhotoEntryText(const VxPhoto& photo) {
  return VxFormatText("%s%u - %s", photo.HasAOR() ? ":: " : "", photo.GetId(), photo.GetName().chars());
}

// The id is followed by a colon, where VxLeadingId stops reading: "5: a.jpg - b.jpg" gives 5.
std::string VxSpheronEntryText(const VxSpheron& s) {
  return VxFormatText("%d: %s - %s", static_cast<int>(s.GetId()), VxGetFilename(s.GetFilePhoto1()).chars(),
                      VxGetFilename(s.GetFilePhoto2()).chars());
}

// Dropping colons and blanks turns ":: 12 - 3.jpg" into "12-3.jpg", where the hyphen ends the
// number at 12. A spheron entry must not be passed: "5: 12.jpg" would close up to "512.jpg" and
// give 512.
unsigned VxPhotoEntryId(const std::string& text) {
  std::string compact;
  for (char c : text)
    if (c != ':' && c != ' ') compact += c;
  return VxLeadingId(compact);
}
