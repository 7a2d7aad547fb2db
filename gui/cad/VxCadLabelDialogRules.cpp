/*
 * Holds the decisions and conversions of the label dialogs as plain functions without widgets.
 * Control states come from lookups in the id tables of the header, element values pass to display
 * fields and back, and the stamp slider positions become a point. Nothing is kept between calls.
 */
#include "gui/cad/VxCadLabelDialogRules.h"

#include "gui/cad/VxCadPointStempel.h"
#include "gui/cad/VxCadSampleLabels.h"
#include "gui/measure/CVxCoordEdit.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

template <size_t N>
bool Contains(const std::array<int, N>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool VxSimplePunktnummerEnabled(int controlId, int activ) {
  // An id that is not listed is enabled whatever the flag: with activ 0, 1704 is disabled but 1952
  // stays enabled.
  return !Contains(kSimplePunktnummerLabelControls, controlId) || activ != 0;
}

bool VxPunktnummerEnabled(int controlId, bool active, bool elementSelected) {
  // With labelling on and no element selected, 2081 is disabled while 2099 is enabled.
  if (Contains(kPunktnummerElementControls, controlId)) return active && elementSelected;
  if (Contains(kPunktnummerStampControls, controlId)) return active;
  return true;
}

VxStempelElemFields VxStempelElemToFields(VxCadPointStempelElement& element) {
  VxStempelElemFields fields;
  fields.position = element.GetPos();
  fields.layer = QString::fromStdString(element.GetLayer());
  // QString::asprintf writes a decimal point in every locale.
  fields.textSize = QString::asprintf("%.1f", element.GetTextSize());
  fields.label = element.GetSequenz().GetAsText(false);
  return fields;
}

void VxStempelElemSetPosition(VxCadPointStempelElement& element, const QString& text) {
  // GetPos returns a copy, so the changed point has to be set back.
  VxPoint position = element.GetPos();
  CVxCoordEdit::ReadText(text, 1, position);
  element.SetPos(position);
}

bool VxStempelElemSetTextSize(VxCadPointStempelElement& element, const QString& text) {
  bool ok = false;
  const double size = QLocale::c().toDouble(text.trimmed(), &ok);
  // The C locale parser also accepts "inf" and "nan", which are no usable heights; they are
  // refused like text that is no number.
  if (!ok || !std::isfinite(size)) return false;
  element.SetTextSize(size);
  return true;
}

VxPoint VxStempelTextPosition(const VxPoint& first, const VxPoint& second, int sliderX, int sliderY, int sliderZ) {
  // Dividing by 100.0 keeps the fraction; integer division would give 0 for every position below
  // 100. With X from 10 to 30 and slider 25 the result is 10 + 0.25 * 20 = 15. Each axis has its
  // own slider, so the text may lie off the line between the points.
  const double fx = sliderX / 100.0;
  const double fy = sliderY / 100.0;
  const double fz = sliderZ / 100.0;
  VxPoint position;
  position.X = first.X + fx * (second.X - first.X);
  position.Y = first.Y + fy * (second.Y - first.Y);
  position.Z = first.Z + fz * (second.Z - first.Z);
  return position;
}

std::vector<VxStempelTextRow> VxStempelTextRows(VxCadStempelSampleLables& samples) {
  std::vector<VxStempelTextRow> rows;
  VxStempelTextRow row;
  // The one row is filled again on each step; push_back stores a copy, so earlier rows keep their
  // values.
  for (bool more = samples.GetFirstSample(row.text, row.bit); more; more = samples.GetNextSample(row.text, row.bit))
    rows.push_back(row);
  return rows;
}

bool VxStempelTextRowDeletable(int row) { return VxCadStempelSampleLables::IsUserSample(row); }

QString VxStempelTextRowDisplay(const VxStempelTextRow& row) {
  QString text = QString::fromStdString(row.text);
  // Works on a copy for display; the row's own text keeps its line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}
