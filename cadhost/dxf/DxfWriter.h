#pragma once
// Writes a drawing as an ASCII drawing exchange file of release 2007
// (AC1021, UTF-8): header, tables, blocks, entities and objects. Reals are
// written in the shortest form that reads back to the same double; angles
// are in degrees as the format wants them. Objects the writer has no form
// for yet are counted in `unwritten`.

#include <string>

#include "cadhost/dxf/DrawingView.h"

class AcDbDatabase;

namespace cadhost::dxf {

struct DxfWriteResult {
  std::string text;
  int unwritten = 0;  // entities and objects left out
};

// view: the editor's view and UCS, written as the active viewport.
DxfWriteResult writeDxf(const AcDbDatabase& drawing, const DrawingView& view = {});

}  // namespace cadhost::dxf
