/*
 * Stores the elements of multiline styles and the vertex chains drawn with them, and breaks a
 * chain into separate line entities. Each public setter asks checkWriteEnabled before it touches a
 * field, so a refused call leaves the object as it was. A multiline keeps only its style's id and
 * looks the style up anew on each explode, so later changes to the style show. Exploding first
 * gathers the elements, then works out one justification shift for them all and one mitre vector
 * for each vertex, and only then builds the lines.
 */
#include "cadhost/arx/dbmline.h"

#include <algorithm>
#include <cmath>

#include "cadhost/arx/dbsymtb.h"
#include "cadhost/db/ObjectAccess.h"

using cadhost::ObjectAccess;

// ---- AcDbMlineStyle ----

void AcDbMlineStyle::initMlineStyle() {
  if (checkWriteEnabled() != Acad::eOk) return;
  mName = "Standard";
  mElements = {{0.5, AcCmColor(), 0}, {-0.5, AcCmColor(), 0}};
}

Acad::ErrorStatus AcDbMlineStyle::setName(const ACHAR* name) {
  if (!name || !*name) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mName = name;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMlineStyle::addElement(int& index, double offset, const AcCmColor& color, AcDbObjectId linetypeId,
                                             bool) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // The linetype id is stored unchecked. A null one is allowed and makes explode leave the line's
  // linetype alone.
  mElements.push_back({offset, color, static_cast<std::uint64_t>(linetypeId.asOldId())});
  index = numElements() - 1;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMlineStyle::getElementAt(int index, double& offset, AcCmColor& color,
                                               AcDbObjectId& linetypeId) const {
  if (index < 0 || index >= numElements()) return Acad::eInvalidInput;
  offset = mElements[index].offset;
  color = mElements[index].color;
  linetypeId.setFromOldId(static_cast<Adesk::IntDbId>(mElements[index].linetype));
  return Acad::eOk;
}

// ---- AcDbMline ----

AcDbObjectId AcDbMline::style() const noexcept {
  return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(mStyle));
}

Acad::ErrorStatus AcDbMline::setStyle(AcDbObjectId style) {
  if (!AcDbMlineStyle::cast(ObjectAccess::find(static_cast<std::uint64_t>(style.asOldId()))))
    return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mStyle = static_cast<std::uint64_t>(style.asOldId());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setJustification(Mline::MlineJustification justification) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mJustification = justification;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setScale(double scale) {
  // Zero would collapse all elements onto the vertices. A negative scale is accepted and swaps
  // their sides, since explode multiplies each offset by it.
  if (scale == 0) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mScale = scale;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setNormal(const AcGeVector3d& normal) {
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mNormal = normal.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setClosedMline(bool closed) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mClosed = closed;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::appendSeg(const AcGePoint3d& point) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mVertices.push_back(point);
  return Acad::eOk;
}

AcGePoint3d AcDbMline::vertexAt(int index) const {
  // A bad index gives the origin, which the caller cannot tell from a real vertex there.
  return index >= 0 && index < numVertices() ? mVertices[index] : AcGePoint3d::kOrigin;
}

Acad::ErrorStatus AcDbMline::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  for (AcGePoint3d& p : mVertices) p.transformBy(xform);
  const AcGeVector3d n = AcGeVector3d(mNormal).transformBy(xform);
  // Mirroring x turns a segment along +x into one along -x, so its left normal would swing from +y
  // to -y. Flipping the normal from (0,0,1) to (0,0,-1) turns it back to +y. A map that flattens
  // the normal to zero leaves the old one in place.
  if (!n.isZeroLength()) mNormal = xform.det() < 0 ? -n.normal() : n.normal();  // a mirror keeps the elements' sides
  mScale *= xform.scale();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::explode(AcDbVoidPtrArray& entitySet) const {
  const int n = numVertices();
  if (n < 2) return Acad::eOk;
  // The elements: the style's, or the standard pair.
  struct Element {
    double offset;
    AcCmColor color;
    AcDbObjectId linetype;
  };
  std::vector<Element> elements;
  if (const auto* style = AcDbMlineStyle::cast(ObjectAccess::find(mStyle))) {
    for (int i = 0; i < style->numElements(); ++i) {
      Element e;
      style->getElementAt(i, e.offset, e.color, e.linetype);
      elements.push_back(e);
    }
  } else
    elements = {{0.5, AcCmColor(), {}}, {-0.5, AcCmColor(), {}}};
  // Also guards elements[0] below against a style without elements.
  if (elements.empty()) return Acad::eOk;
  double shift = 0;
  if (mJustification != Mline::kZero) {
    double top = elements[0].offset, bottom = top;
    for (const Element& e : elements) {
      top = std::max(top, e.offset);
      bottom = std::min(bottom, e.offset);
    }
    // With offsets 0.5 and -0.5, top shifts by -0.5 (lines at 0 and -1) and bottom by 0.5 (lines
    // at 1 and 0). The scale is applied after the shift.
    shift = mJustification == Mline::kTop ? -top : -bottom;
  }
  // The left normal of segment i (from vertex i to i + 1), and the mitre
  // offset direction at each vertex, scaled so the element keeps its
  // distance from both segments.
  const int segments = mClosed ? n : n - 1;
  auto left = [&](int i) { return mNormal.crossProduct(mVertices[(i + 1) % n] - mVertices[i]).normal(); };
  std::vector<AcGeVector3d> mitre(n);
  for (int v = 0; v < n; ++v) {
    // An end of an open chain has one segment only; its normal then serves as both in and out,
    // which cuts the end square.
    const bool hasIn = mClosed || v > 0, hasOut = mClosed || v < n - 1;
    const AcGeVector3d in = hasIn ? left((v - 1 + n) % n) : left(v);
    const AcGeVector3d out = hasOut ? left(v % n) : in;
    AcGeVector3d m = (in + out).normal();
    // c is the cosine between the mitre and a segment's normal. For a square left turn, in (0,1)
    // and out (-1,0) give c = 0.707 and a mitre of (-1,1), so offset 0.5 moves the corner by
    // (-0.5,0.5), 0.5 from both segments. When the path folds straight back c is near zero, and
    // out is used instead of dividing.
    const double c = m.dotProduct(out);
    mitre[v] = std::fabs(c) > 1e-12 ? m / c : out;
  }
  for (const Element& e : elements) {
    const double offset = (e.offset + shift) * mScale;
    for (int i = 0; i < segments; ++i) {
      const int j = (i + 1) % n;
      auto* line = new AcDbLine(mVertices[i] + mitre[i] * offset, mVertices[j] + mitre[j] * offset);
      // The line starts with the multiline's own properties; the element's colour and linetype
      // override them only where set.
      line->setPropertiesFrom(this);
      if (!e.color.isByLayer()) line->setColor(e.color);
      if (!e.linetype.isNull()) line->setLinetype(e.linetype);
      entitySet.append(line);
    }
  }
  return Acad::eOk;
}

// Skips setStyle's checks of kind and write access. An id that names no style makes explode use
// the standard pair.
void cadhost::ObjectAccess::setMlineStyleOf(AcDbMline& mline, std::uint64_t style) noexcept { mline.mStyle = style; }
