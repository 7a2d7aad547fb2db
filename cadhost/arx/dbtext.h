#pragma once
// Texts and block references.
//
// AcDbText: one line at its position, in the plane of its normal, turned by
// its rotation from the x axis of the normal's arbitrary-axis frame. Its
// alignment point is stored as set and never recomputed. AcDbMText: text
// with control codes ("\P" breaks a paragraph) at its location, with a
// reference width and height.
//
// Under a mirror, texts stay readable: position and alignment point follow
// the map, the up direction and the normal are mapped, and the reading
// direction becomes up x normal; so a mirror in the text's own plane keeps
// the normal and the text reading from left to right, and a mirror across
// that plane flips the normal. Maps that are not uniform scales (with
// rotation, translation and mirror) give eCannotScaleNonUniformly.
//
// AcDbBlockReference: an insertion of a block at a position with scale
// factors, rotation and normal; its block transform maps block coordinates
// (relative to the block's origin) to world. Explode gives copies of the
// block's entities in block order, each transformed by the block transform,
// with their own properties; when one of them cannot follow the transform
// (a circle under a non-uniform scale) nothing is given and the status says
// why.

#include <string>

#include "cadhost/arx/dbents.h"

namespace AcDb {
enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
}  // namespace AcDb

class AcDbText : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbText);
  AcDbText() = default;
  // A height of 0 takes the drawing's TEXTSIZE when the text joins it.
  AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = AcDbObjectId::kNull, double height = 0,
           double rotation = 0);

  AcGePoint3d position() const noexcept { return mPosition; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  AcGePoint3d alignmentPoint() const noexcept { return mAlignment; }
  Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& point);
  bool isDefaultAlignment() const noexcept { return mHorizontal == AcDb::kTextLeft && mVertical == AcDb::kTextBase; }
  AcGeVector3d normal() const noexcept { return mNormal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  double rotation() const noexcept { return mRotation; }
  Acad::ErrorStatus setRotation(double rotation);
  double height() const noexcept { return mHeight; }
  Acad::ErrorStatus setHeight(double height);
  double widthFactor() const noexcept { return mWidthFactor; }
  Acad::ErrorStatus setWidthFactor(double factor);
  double oblique() const noexcept { return mOblique; }
  Acad::ErrorStatus setOblique(double angle);
  // A malloc'ed copy (free with acutDelString), and the stored text.
  ACHAR* textString() const;
  const ACHAR* textStringConst() const noexcept { return mText.c_str(); }
  Acad::ErrorStatus setTextString(const ACHAR* text);
  AcDbObjectId textStyle() const noexcept;
  Acad::ErrorStatus setTextStyle(AcDbObjectId style);
  AcDb::TextHorzMode horizontalMode() const noexcept { return mHorizontal; }
  Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
  AcDb::TextVertMode verticalMode() const noexcept { return mVertical; }
  Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbText(*this); }

 protected:
  void joinedDatabase() override;

 private:
  AcDbText(const AcDbText&) = default;
  AcGePoint3d mPosition, mAlignment;
  AcGeVector3d mNormal{0, 0, 1};
  double mRotation = 0, mHeight = 0, mWidthFactor = 1, mOblique = 0;
  std::string mText;
  Adesk::UInt64 mStyle = 0;
  AcDb::TextHorzMode mHorizontal = AcDb::kTextLeft;
  AcDb::TextVertMode mVertical = AcDb::kTextBase;
};

class AcDbMText : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbMText);
  AcDbMText() = default;

  enum AttachmentPoint {
    kTopLeft = 1,
    kTopCenter,
    kTopRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kBottomLeft,
    kBottomCenter,
    kBottomRight
  };
  // The paragraph break of the contents, "\P".
  static const ACHAR* paragraphBreak() noexcept { return "\\P"; }
  static const ACHAR* lineBreak() noexcept { return "\\P"; }

  AcGePoint3d location() const noexcept { return mLocation; }
  Acad::ErrorStatus setLocation(const AcGePoint3d& location);
  AcGeVector3d normal() const noexcept { return mNormal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  // The reading direction (in the plane, unit length).
  AcGeVector3d direction() const noexcept { return mDirection; }
  Acad::ErrorStatus setDirection(const AcGeVector3d& direction);
  double rotation() const noexcept;
  Acad::ErrorStatus setRotation(double rotation);
  // A malloc'ed copy of the contents with their control codes.
  ACHAR* contents() const;
  Acad::ErrorStatus setContents(const ACHAR* text);
  double width() const noexcept { return mWidth; }
  Acad::ErrorStatus setWidth(double width);
  double height() const noexcept { return mHeight; }
  Acad::ErrorStatus setHeight(double height);
  double textHeight() const noexcept { return mTextHeight; }
  Acad::ErrorStatus setTextHeight(double height);
  AttachmentPoint attachment() const noexcept { return mAttachment; }
  Acad::ErrorStatus setAttachment(AttachmentPoint attachment);
  AcDbObjectId textStyle() const noexcept;
  Acad::ErrorStatus setTextStyle(AcDbObjectId style);

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbMText(*this); }

 protected:
  void joinedDatabase() override;

 private:
  AcDbMText(const AcDbMText&) = default;
  AcGePoint3d mLocation;
  AcGeVector3d mNormal{0, 0, 1};
  AcGeVector3d mDirection{1, 0, 0};
  std::string mContents;
  double mWidth = 0, mHeight = 0, mTextHeight = 0;
  AttachmentPoint mAttachment = kTopLeft;
  Adesk::UInt64 mStyle = 0;
};

class AcDbBlockReference : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockReference);
  AcDbBlockReference() = default;
  AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord);

  AcDbObjectId blockTableRecord() const noexcept;
  Acad::ErrorStatus setBlockTableRecord(AcDbObjectId block);
  AcGePoint3d position() const noexcept { return mPosition; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  AcGeScale3d scaleFactors() const noexcept { return mScale; }
  // eInvalidInput for a factor of 0.
  Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
  double rotation() const noexcept { return mRotation; }
  Acad::ErrorStatus setRotation(double rotation);
  AcGeVector3d normal() const noexcept { return mNormal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  // Block coordinates to world: position, the normal's frame turned by the
  // rotation, the scale factors, relative to the block's origin.
  AcGeMatrix3d blockTransform() const;
  // Takes position, normal, rotation and scale factors from the matrix;
  // eCannotScaleNonUniformly when its axes are not at right angles.
  Acad::ErrorStatus setBlockTransform(const AcGeMatrix3d& xform);

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  AcRxObject* clone() const override { return new AcDbBlockReference(*this); }

 private:
  AcDbBlockReference(const AcDbBlockReference&) = default;
  AcGePoint3d blockOrigin() const;

  Adesk::UInt64 mBlock = 0;
  AcGePoint3d mPosition;
  AcGeScale3d mScale;
  double mRotation = 0;
  AcGeVector3d mNormal{0, 0, 1};
};
