/*
 * Maps one observation to list cells and back, with each function choosing its branch by the same
 * column code. The three double columns share Field, so display, editing and sorting reach the
 * same member. Display converts from the stored to the shown unit and an edit converts the other
 * way, so both calls need the same unit pair. Nothing is kept between calls.
 */
#include "gui/measure/camera/VxAobTexts.h"

#include "core/base/VxFormatText.h"
#include "core/model/VxBundleAOB.h"
#include "gui/images/VxPhotoListColumns.h"
#include "gui/measure/camera/VxCameraTexts.h"

#include <strings.h>
#include <cstdlib>

namespace {

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Null stands for the codes whose members are not doubles, so a caller that writes through the
// pointer must first have narrowed the code to these three.
double* Field(VxBundleAOB& aob, int code) {
  switch (code) {
    case VxAobDispValue: return &aob.Value;
    case VxAobDispSigma: return &aob.Sigma;
    case VxAobDispResult: return &aob.Result;
    default: return nullptr;
  }
}

double Value(const VxBundleAOB& aob, int code) {
  // The const_cast lets the reading path share Field's code table; the member is not written here.
  const double* field = Field(const_cast<VxBundleAOB&>(aob), code);
  return field != nullptr ? *field : 0.0;
}

}  // namespace

std::string VxAobCodeText(int code) {
  switch (code) {
    case 1: return "X";
    case 2: return "Y";
    case 3: return "Z";
    case 123: return "XYZ";
    default: return {};
  }
}

int VxAobCodeFromText(const char* text) {
  if (text == nullptr) return 123;
  if (strcasecmp(text, "X") == 0) return 1;
  if (strcasecmp(text, "Y") == 0) return 2;
  if (strcasecmp(text, "Z") == 0) return 3;
  // Words that match nothing fall back to all three axes: "xyz" and "foo" both give 123, so an
  // edit of this column is always accepted.
  return 123;
}

VxAobColumn VxAobListColumn(int code) {
  switch (code) {
    case VxAobDispActive: return {692, 0, "9999"};
    case VxAobDispCode: return {694, 1, "9999"};
    case VxAobDispPoint1: return {696, 0, "9999"};
    case VxAobDispPoint2: return {698, 1, "9999"};
    case VxAobDispValue: return {693, 1, nullptr};
    case VxAobDispSigma: return {695, 1, "9999999"};
    case VxAobDispResult: return {699, 1, "9999999"};
    default: return {};
  }
}

std::string VxAobHeaderText(int code, eVxUnit display) {
  const VxAobColumn column = VxAobListColumn(code);
  if (column.text == 0) return {};
  std::string header = VxCameraGuiText(column.text);
  if (display != VxUnitNone) header += " " + VxUnitHeaderSuffix(display);
  return header;
}

std::string VxAobCellText(const VxBundleAOB& aob, int code, const VxUnitPair& units) {
  switch (code) {
    case VxAobDispActive: return "@C";
    case VxAobDispCode: return VxAobCodeText(aob.Kind);
    case VxAobDispPoint1: return VxFormatText("%d", static_cast<int>(aob.Point1));
    case VxAobDispPoint2: return VxFormatText("%d", static_cast<int>(aob.Point2));
    case VxAobDispValue:
    case VxAobDispSigma:
    case VxAobDispResult: {
      double value = Value(aob, code);
      // Works on a local copy, so the observation keeps its stored unit. With metres stored and
      // millimetres shown, 0.0125 appears as "12.500".
      ConvertUnit(&value, units.stored, units.display);
      return VxFormatText("%.3f", value);
    }
    default: return {};
  }
}

bool VxAobApplyEdit(VxBundleAOB& aob, int code, const char* text, const VxUnitPair& units) {
  if (text == nullptr) return false;
  switch (code) {
    case VxAobDispCode: aob.Kind = VxAobCodeFromText(text); return true;
    // A text without a leading number gives 0. A negative number wraps in the unsigned member, but
    // the cell casts it back to int, so "-1" is shown as -1 again.
    case VxAobDispPoint1: aob.Point1 = static_cast<unsigned>(std::atoi(text)); return true;
    case VxAobDispPoint2: aob.Point2 = static_cast<unsigned>(std::atoi(text)); return true;
    case VxAobDispValue:
    case VxAobDispSigma:
    case VxAobDispResult: {
      double value = std::atof(text);
      // The case labels above are exactly the codes Field knows, so the pointer written through
      // next cannot be null.
      ConvertUnit(&value, units.display, units.stored);
      *Field(aob, code) = value;
      return true;
    }
    default: return false;
  }
}

int VxAobSortCompare(int code, const VxBundleAOB& a, const VxBundleAOB& b) {
  switch (code) {
    case VxAobDispActive: return Sign(static_cast<int>(a.IsActive()) - static_cast<int>(b.IsActive()));
    case VxAobDispCode: return Sign(a.Kind - b.Kind);
    // Point numbers are unsigned: 3 - 5 would wrap to a huge positive number and sort the wrong
    // way, while the difference of the doubles is -2 and gives -1.
    case VxAobDispPoint1: return Sign(static_cast<double>(a.Point1) - static_cast<double>(b.Point1));
    case VxAobDispPoint2: return Sign(static_cast<double>(a.Point2) - static_cast<double>(b.Point2));
    case VxAobDispValue:
    case VxAobDispSigma:
    case VxAobDispResult: return Sign(Value(a, code) - Value(b, code));
    default: return 0;
  }
}
