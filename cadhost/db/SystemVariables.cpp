/*
 * Reads and writes system variables by name, with the values carried in typed result buffers.
 * CVPORT and ERRNO are held in this object, while CLAYER and TEXTSIZE go to the drawing passed in;
 * without a drawing those two names fail like unknown ones. For each variable, set checks the
 * buffer's type before it reads the value.
 */
#include "cadhost/db/SystemVariables.h"

#include <cstring>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbdatabase.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/db/ObjectAccess.h"

namespace cadhost {

namespace {
bool is(std::string_view name, std::string_view variable) { return sameName(name, variable); }

void setString(resbuf& out, const std::string& text) {
  out.restype = RTSTR;
  acutNewString(text.c_str(), out.resval.rstring);
}
}  // namespace

std::vector<std::string> SystemVariables::drawingVariableNames() { return {"CLAYER", "TEXTSIZE"}; }

int SystemVariables::get(std::string_view name, resbuf& out, const AcDbDatabase* drawing) const {
  if (is(name, "CVPORT")) {
    out.restype = RTSHORT;
    out.resval.rint = mCvport;
  } else if (is(name, "ERRNO")) {
    out.restype = RTSHORT;
    out.resval.rint = mErrno;
  } else if (is(name, "CLAYER") && drawing) {
    // The drawing holds its current layer as an id, so the name is looked up at each read.
    setString(out, ObjectAccess::recordName(static_cast<std::uint64_t>(drawing->clayer().asOldId())));
  } else if (is(name, "TEXTSIZE") && drawing) {
    out.restype = RTREAL;
    out.resval.rreal = drawing->textsize();
  } else
    return RTERROR;
  return RTNORM;
}

int SystemVariables::set(std::string_view name, const resbuf& value, AcDbDatabase* drawing) {
  if (is(name, "CVPORT")) {
    if (value.restype != RTSHORT || value.resval.rint < 1) return RTERROR;
    mCvport = value.resval.rint;
  } else if (is(name, "ERRNO")) {
    if (value.restype != RTSHORT) return RTERROR;
    mErrno = value.resval.rint;
  } else if (is(name, "CLAYER") && drawing) {
    if (value.restype != RTSTR || !value.resval.rstring) return RTERROR;
    const auto* table = AcDbLayerTable::cast(ObjectAccess::find(drawing->layerTableId().asOldId()));
    AcDbObjectId id;
    // The name leads to an id and the id to the record, which is what knows whether the layer is
    // frozen. A failure at either step returns before the current layer is touched.
    if (!table || table->getAt(value.resval.rstring, id) != Acad::eOk) return RTERROR;
    const auto* layer = AcDbLayerTableRecord::cast(ObjectAccess::find(id.asOldId()));
    if (!layer || layer->isFrozen()) return RTERROR;
    return drawing->setClayer(id) == Acad::eOk ? RTNORM : RTERROR;
  } else if (is(name, "TEXTSIZE") && drawing) {
    if (value.restype != RTREAL) return RTERROR;
    // No range check here: a size that setTextsize refuses comes back as RTERROR.
    return drawing->setTextsize(value.resval.rreal) == Acad::eOk ? RTNORM : RTERROR;
  } else
    return RTERROR;
  return RTNORM;
}

}  // namespace cadhost
