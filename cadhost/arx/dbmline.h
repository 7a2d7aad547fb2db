#pragma once
// Multilines: AcDbMlineStyle (the parallel elements: offset, colour,
// linetype), kept in the named-objects dictionary's entry
// "ACAD_MLINESTYLE", and AcDbMline, a chain of vertices drawn with a style's
// elements. A multiline without a style draws the standard two elements at
// offsets 0.5 and -0.5.
//
// Element offsets are scaled by the multiline's scale and shifted by its
// justification (zero: as they are; top: the largest offset runs through
// the vertices; bottom: the smallest). At inner vertices the elements meet
// in mitres (along the bisector of the two segments' left normals); a
// closed multiline mitres at its first vertex too. Explode gives one line
// per element and segment, element by element in the style's order, each
// element's segments in vertex order, with the element's colour and
// linetype where the style sets them (by layer otherwise).

#include <string>
#include <vector>

#include "cadhost/arx/dbents.h"

namespace cadhost {
class ObjectAccess;
}

class AcDbMlineStyle : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbMlineStyle);
  AcDbMlineStyle() = default;

  // Name "Standard", elements at 0.5 and -0.5 by layer.
  void initMlineStyle();
  const ACHAR* name() const noexcept { return mName.c_str(); }
  Acad::ErrorStatus setName(const ACHAR* name);
  int numElements() const noexcept { return static_cast<int>(mElements.size()); }
  Acad::ErrorStatus addElement(int& index, double offset, const AcCmColor& color, AcDbObjectId linetypeId,
                               bool checkIfReferenced = true);
  Acad::ErrorStatus getElementAt(int index, double& offset, AcCmColor& color, AcDbObjectId& linetypeId) const;
  AcRxObject* clone() const override { return new AcDbMlineStyle(*this); }

 private:
  AcDbMlineStyle(const AcDbMlineStyle&) = default;
  struct Element {
    double offset;
    AcCmColor color;
    Adesk::UInt64 linetype;
  };
  std::string mName;
  std::vector<Element> mElements;
};

namespace Mline {
enum MlineJustification { kTop = 0, kZero = 1, kBottom = 2 };
}

class AcDbMline : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbMline);
  AcDbMline() = default;

  AcDbObjectId style() const noexcept;
  // eInvalidInput for an id that names no multiline style.
  Acad::ErrorStatus setStyle(AcDbObjectId style);
  Mline::MlineJustification justification() const noexcept { return mJustification; }
  Acad::ErrorStatus setJustification(Mline::MlineJustification justification);
  double scale() const noexcept { return mScale; }
  Acad::ErrorStatus setScale(double scale);
  AcGeVector3d normal() const noexcept { return mNormal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  bool closedMline() const noexcept { return mClosed; }
  Acad::ErrorStatus setClosedMline(bool closed);

  Acad::ErrorStatus appendSeg(const AcGePoint3d& point);
  int numVertices() const noexcept { return static_cast<int>(mVertices.size()); }
  AcGePoint3d vertexAt(int index) const;

  // Any affine map moves the vertices; the offsets scale with the map's
  // largest scale factor.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  AcRxObject* clone() const override { return new AcDbMline(*this); }

 private:
  friend class cadhost::ObjectAccess;
  AcDbMline(const AcDbMline&) = default;
  Adesk::UInt64 mStyle = 0;
  Mline::MlineJustification mJustification = Mline::kZero;
  double mScale = 1;
  AcGeVector3d mNormal{0, 0, 1};
  bool mClosed = false;
  std::vector<AcGePoint3d> mVertices;
};
