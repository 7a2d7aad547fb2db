#pragma once
// Object points of the project as point entities in model space, each with
// its label text formatted from a token sequence. Label coordinates are
// those of the current UCS; the entities stay at their world positions.

#include "cadhost/arx/dbmain.h"
#include "gui/cad/VxCadPointTextFormater.h"

class VxCadPointTextTokenSequenz;
class VxPointList;

namespace vexaacad {

// The label formatter of the drawing: points are shown in the current UCS.
class AcDbVxCadPointTextFormater : public VxCadPointTextFormater {
 public:
  ~AcDbVxCadPointTextFormater() override;
  // A copy of the point with X, Y and Z converted from the world system
  // into the current UCS.
  VxPoint GetPointInUcs(const VxPoint& point) override;
};

// Draws every point of the list (only the selected ones when asked) as a
// point entity and, when the sequence has tokens and the label is not
// empty, a text at the point: in the UCS plane when the sequence says so,
// else facing the current view when it says that, else in the world
// system. A point's colour, when it has one, becomes the point entity's
// colour by RGB; a layer id that is not null becomes the layer of both; a height of 0
// takes the drawing's TEXTSIZE. Line breaks of a label become the drawing's
// paragraph breaks ("\P"). Ends at the first point that cannot be
// appended; returns the number of points drawn.
unsigned ExportPointLabelsToCad(const VxPointList* points, const VxCadPointTextTokenSequenz& sequence,
                                bool onlySelected, AcDbObjectId layer, double height);

}  // namespace vexaacad
