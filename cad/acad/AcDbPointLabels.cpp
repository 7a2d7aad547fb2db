/*
 * Draws project points as point entities with optional text labels. For each point a fresh
 * formatter turns the token sequence into a label and afterwards tells how the text is to be
 * aligned. The label shows UCS coordinates through GetPointInUcs, while point and text are placed
 * at the world position. One connector appends all entities to model space.
 */
#include "cad/acad/AcDbPointLabels.h"

#include <string>

#include "cad/acad/VxAcadCommands.h"
#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbEntityFactory.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbUcs.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbtext.h"
#include "core/model/VxPointList.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"

namespace vexaacad {

namespace {

// The label with its line breaks as the drawing writes them.
std::string DrawingText(std::string text) {
  // The search resumes two characters on because the paragraph break is two characters long: "A",
  // line feed, "B" becomes "A\PB".
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
    text.replace(at, 1, AcDbMText::paragraphBreak());
  return text;
}

// A point's colour: red, green and blue in its three low bytes; 0 is none.
void SetColour(AcDbEntity& entity, const VxPoint& point) {
  if (!point.Color) return;
  AcCmColor colour;
  const auto packed = static_cast<unsigned>(point.Color);
  // Red is in the lowest byte: 0x804020 gives red 32, green 64 and blue 128. Black packs to 0 and
  // so counts as no colour.
  colour.setRGB(packed & 0xff, (packed >> 8) & 0xff, (packed >> 16) & 0xff);
  entity.setColor(colour);
}

}  // namespace

AcDbVxCadPointTextFormater::~AcDbVxCadPointTextFormater() = default;

VxPoint AcDbVxCadPointTextFormater::GetPointInUcs(const VxPoint& point) {
  // Works on a copy, so the caller's point keeps its world coordinates.
  VxPoint ucs(point);
  const AcGePoint3d& converted = AcEdWcsToUcs(AcGePoint3d(point.X, point.Y, point.Z));
  ucs.X = converted.x;
  ucs.Y = converted.y;
  ucs.Z = converted.z;
  return ucs;
}

unsigned ExportPointLabelsToCad(const VxPointList* points, const VxCadPointTextTokenSequenz& sequence,
                                bool onlySelected, AcDbObjectId layer, double height) {
  if (!points) return 0;
  AcDbConnector connector;
  unsigned count = 0;
  const VxPoint origin(0, 0.0, 0.0, 0.0);
  for (const VxPoint* point = points->First(); point; point = point->Next()) {
    if (onlySelected && !point->IsFlagSet(0x1)) continue;
    AcDbVxCadPointTextFormater formatter;
    // Has to come before the questions about alignment below, which go to the same formatter.
    const std::string label = formatter.FormatText(*point, origin, sequence, nullptr, 0);
    const AcGePoint3d position(point->X, point->Y, point->Z);

    // The host's point entity has no normal of its own: it is drawn as a
    // cross at its position whatever the plane switch says.
    auto* entity = new AcDbPoint(position);
    SetColour(*entity, *point);
    if (!layer.isNull()) entity->setLayer(layer);
    // The point goes in before its label, so a failed append ends the export without leaving a
    // label that has no point.
    if (!connector.AppendToModelSpace(entity)) break;

    if (sequence.Size() > 0 && !label.empty()) {
      const std::string text = DrawingText(label);
      AcDbText* labelText = nullptr;
      if (formatter.IsUcsAligned()) {
        AcGeVector3d zAxis;
        AcDbGetUcsZAxis(zAxis);
        labelText = AcDbCreateText(position, text.c_str(), zAxis, AcDbObjectId::kNull, height, 0, true);
      } else if (formatter.IsViewAligned()) {
        AcGeVector3d direction;
        double twist = 0;
        // Without a view direction the text falls back to the UCS plane, unrotated.
        if (!vexaacad::AcGsGetViewDirectionAndTwist(&direction, &twist)) {
          AcDbGetUcsZAxis(direction);
          twist = 0;
        }
        labelText = AcDbCreateText(position, text.c_str(), direction, AcDbObjectId::kNull, height, 0, true);
        // The direction alone does not fix the text's rotation about it; the twist turns the text
        // with the view.
        labelText->setRotation(twist);
      } else {
        // This text is built directly, so a height of 0 has to be replaced by the drawing's text
        // size here.
        labelText =
            new AcDbText(position, text.c_str(), AcDbObjectId::kNull, height == 0 ? AcDbGetTextSize() : height, 0);
      }
      if (!layer.isNull()) labelText->setLayer(layer);
      connector.AppendToModelSpace(labelText);
    }
    // Counts point entities, with or without a label.
    ++count;
  }
  return count;
}

}  // namespace vexaacad
