#pragma once
// The rules of the point-number and stamp dialogs, apart from their
// widgets: which controls are enabled in which state, what the controls of
// the full point-number dialog show for a stamp element and how typed
// values go back into it, where the stamp dialog's sliders put the text
// between two points, and the rows of the stamp text manager.

#include "core/model/VxPoint.h"

#include <QString>

#include <array>
#include <string>
#include <vector>

class VxCadPointStempelElement;
class VxCadStempelSampleLables;

// ---- "Punktübertragung und Beschriftung", simple form (dialog 1005)
// The controls that follow the label's active flag (text, field, hint,
// samples, "..."); the check box and the buttons always stay enabled.
inline constexpr std::array<int, 5> kSimplePunktnummerLabelControls = {1704, 1949, 1512, 1508, 1514};
bool VxSimplePunktnummerEnabled(int controlId, int activ);

// ---- "Punktübertragung und Beschriftung", stamps (dialog 1263)
// The stamp controls, enabled while stamp labelling is on: the stamp
// chooser with "Neu" and "Löschen", the group with the preview, its zoom and
// the element navigation, the element texts and the element "Neu".
inline constexpr std::array<int, 18> kPunktnummerStampControls = {2083, 2079, 1552, 2082, 2090, 2078, 2084, 2085, 1998,
                                                                  2086, 2088, 2089, 2080, 2102, 2091, 2093, 2096, 2099};
// The controls of one element, enabled while labelling is on and an
// element is selected: label field and "...", text height, layer,
// position and the element "Löschen".
inline constexpr std::array<int, 6> kPunktnummerElementControls = {1949, 1514, 2087, 2076, 2015, 2081};
// The check box 1952, OK and every control not listed stay enabled.
bool VxPunktnummerEnabled(int controlId, bool active, bool elementSelected);

// The preview's scale at a zoom slider position: pixels per drawing unit.
inline double VxPunktnummerZoom(int sliderPosition) { return sliderPosition / 5.0; }
// The zoom slider's range and first position.
inline constexpr int kPunktnummerZoomMin = 1;
inline constexpr int kPunktnummerZoomMax = 300;
inline constexpr int kPunktnummerZoomStart = 150;

// What the element controls show for one element.
struct VxStempelElemFields {
  VxPoint position;   // the position field (X and Y shown)
  QString layer;      // the layer combo's text
  QString textSize;   // the text height, "%.1f"
  std::string label;  // the label's text form with separators
};
VxStempelElemFields VxStempelElemToFields(VxCadPointStempelElement& element);
// A typed position ("X, Y" and optionally Z; a missing number is 0) into
// the element.
void VxStempelElemSetPosition(VxCadPointStempelElement& element, const QString& text);
// A typed text height into the element; false (element unchanged) when the
// text is no number. Numbers are read with a decimal point.
bool VxStempelElemSetTextSize(VxCadPointStempelElement& element, const QString& text);

// ---- "Stempel messen und einfügen" (dialog 1265)
// The sliders' range (per cent of the way from the first to the second
// point) and their tick step.
inline constexpr int kStempelSliderMax = 100;
inline constexpr int kStempelSliderTicks = 25;
// The text position between two points for slider positions 0 to 100 per
// axis.
VxPoint VxStempelTextPosition(const VxPoint& first, const VxPoint& second, int sliderX, int sliderY, int sliderZ);

// ---- "Stempeltexte" (dialog 962)
struct VxStempelTextRow {
  std::string text;  // the text form
  int bit = 0;       // the user text's slot bit; 0 for a fixed text
};
// The rows of the list: the fixed texts, then the user texts in slot order.
std::vector<VxStempelTextRow> VxStempelTextRows(VxCadStempelSampleLables& samples);
// "&Löschen" is offered for user texts only (row 3 and later).
bool VxStempelTextRowDeletable(int row);
// The text shown for a row (line breaks of the label as one line break).
QString VxStempelTextRowDisplay(const VxStempelTextRow& row);
