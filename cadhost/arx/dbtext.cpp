// Texts, multiline texts and block references.
#include "cadhost/arx/dbtext.h"

#include <cmath>
#include <numbers>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbdatabase.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/db/ObjectAccess.h"

using cadhost::ObjectAccess;

namespace {
// Edits, maps and explodes texts, multiline texts and block references. Setters that validate
// their argument do so first, then call checkWriteEnabled, and store last, so a refused call
// leaves the object as it was. Single-line texts and block references keep an angle measured in
// the axes that acgeArbitraryAxes derives from the normal, while multiline texts keep a direction
// vector and compute the angle on request. Style and block ids are held as raw integers and looked
// up through ObjectAccess. Exploding a reference runs clones of the block's entities through their
// own transformBy with the reference's block transform.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

AcDbObjectId toId(std::uint64_t raw) { return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(raw)); }

// fmod keeps the sign of its argument, so a negative remainder needs one more turn: 5 pi gives pi,
// and -pi/2 gives 3 pi/2.
double wrapAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// The direction at an angle in the plane of the normal.
AcGeVector3d directionAt(const AcGeVector3d& normal, double angle) {
  AcGeVector3d x, y;
  acgeArbitraryAxes(normal, x, y);
  return x * std::cos(angle) + y * std::sin(angle);
}

// The angle of a direction in the plane of the normal.
double angleOf(const AcGeVector3d& normal, const AcGeVector3d& direction) {
  AcGeVector3d x, y;
  acgeArbitraryAxes(normal, x, y);
  // atan2 depends only on the ratio of the two products, so the direction need not have unit
  // length, and any part along the normal drops out.
  return wrapAngle(std::atan2(direction.dotProduct(y), direction.dotProduct(x)));
}

// A text frame under a map: the up direction and the normal follow it and
// the reading direction is up x normal, so mirrored texts stay readable.
void mapFrame(const AcGeMatrix3d& xform, AcGeVector3d& normal, AcGeVector3d& direction) {
  // The up vector must be taken before the normal is overwritten. With normal z, direction x and
  // the mirror x to -x, up stays y, the normal stays z, and y cross z gives x again. Mapping the
  // direction itself would give -x and reversed text.
  const AcGeVector3d up = normal.crossProduct(direction);
  const AcGeVector3d newUp = AcGeVector3d(up).transformBy(xform).normal();
  normal = AcGeVector3d(normal).transformBy(xform).normal();
  direction = newUp.crossProduct(normal).normal();
}

// An erased style counts as no style. The cast comes first because the lookup may find nothing,
// and isErased is then not reached.
bool isStyle(AcDbObjectId id) {
  const AcDbObject* o = ObjectAccess::find(static_cast<std::uint64_t>(id.asOldId()));
  return AcDbTextStyleTableRecord::cast(o) && !o->isErased();
}
}  // namespace

// ---- AcDbText ----

AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style, double height, double rotation)
    : mPosition(position),
      mAlignment(position),
      mRotation(wrapAngle(rotation)),
      mHeight(height),
      mText(text ? text : ""),
      mStyle(static_cast<std::uint64_t>(style.asOldId())) {}

// A style id whose drawing serial differs from that of the joined drawing is replaced by that
// drawing's current text style, so the text does not refer to a style elsewhere.
void AcDbText::joinedDatabase() {
  if (mStyle == 0 || cadhost::drawingSerialOf(mStyle) != ObjectAccess::impl(*database()).serial)
    mStyle = static_cast<std::uint64_t>(database()->textstyle().asOldId());
  // Only an exact 0 means "not given"; setHeight refuses 0, so it can only stem from construction.
  if (mHeight == 0) mHeight = database()->textsize();
}

// Defines a setter that stores its value unchecked once the object is writable. Values with a
// range or a unit-length rule need a setter of their own.
#define CADHOST_SETTER(CLASS, NAME, TYPE, MEMBER)                                     \
  Acad::ErrorStatus CLASS::NAME(TYPE value) {                                         \
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es; \
    MEMBER = value;                                                                   \
    return Acad::eOk;                                                                 \
  }

// Position and alignment point are stored independently, so moving one leaves the other in place.
// The oblique angle is not wrapped as the rotation is.
CADHOST_SETTER(AcDbText, setPosition, const AcGePoint3d&, mPosition)
CADHOST_SETTER(AcDbText, setAlignmentPoint, const AcGePoint3d&, mAlignment)
CADHOST_SETTER(AcDbText, setOblique, double, mOblique)
CADHOST_SETTER(AcDbText, setHorizontalMode, AcDb::TextHorzMode, mHorizontal)
CADHOST_SETTER(AcDbText, setVerticalMode, AcDb::TextVertMode, mVertical)

Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& normal) {
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // The rotation keeps its number, but its zero direction now comes from the new normal, so the
  // text may also turn in world space.
  mNormal = normal.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setRotation(double rotation) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mRotation = wrapAngle(rotation);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setHeight(double height) {
  // Written as a negation so that NaN is refused along with zero and negative heights.
  if (!(height > 0)) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mHeight = height;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setWidthFactor(double factor) {
  if (!(factor > 0)) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mWidthFactor = factor;
  return Acad::eOk;
}

ACHAR* AcDbText::textString() const {
  ACHAR* copy = nullptr;
  acutNewString(mText.c_str(), copy);
  return copy;
}

Acad::ErrorStatus AcDbText::setTextString(const ACHAR* text) {
  if (!text) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Replacing the string can invalidate a pointer obtained earlier from textStringConst.
  mText = text;
  return Acad::eOk;
}

AcDbObjectId AcDbText::textStyle() const noexcept { return toId(mStyle); }

Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId style) {
  if (!isStyle(style)) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mStyle = static_cast<std::uint64_t>(style.asOldId());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& xform) {
  // Tested before any member changes, so a refused map leaves the text whole.
  if (const Acad::ErrorStatus es = checkUniformTransform(xform); es != Acad::eOk) return es;
  // The angle is turned into a world direction with the old normal and measured again against the
  // new one. With normal z, a text at 30 degrees under the mirror x to -x ends at 330 degrees.
  AcGeVector3d direction = directionAt(mNormal, mRotation);
  mapFrame(xform, mNormal, direction);
  mRotation = angleOf(mNormal, direction);
  mPosition.transformBy(xform);
  mAlignment.transformBy(xform);
  mHeight *= xform.scale();
  return Acad::eOk;
}

// ---- AcDbMText ----

void AcDbMText::joinedDatabase() {
  if (mStyle == 0 || cadhost::drawingSerialOf(mStyle) != ObjectAccess::impl(*database()).serial)
    mStyle = static_cast<std::uint64_t>(database()->textstyle().asOldId());
  // setTextHeight accepts 0, so a text can be put back to taking the drawing's default when it
  // joins. The reference width and height have no such default.
  if (mTextHeight == 0) mTextHeight = database()->textsize();
}

CADHOST_SETTER(AcDbMText, setLocation, const AcGePoint3d&, mLocation)
CADHOST_SETTER(AcDbMText, setAttachment, AttachmentPoint, mAttachment)

Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& normal) {
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Read before the normal changes, because rotation() measures in the current normal's axes.
  // Rebuilding the direction from this angle keeps it perpendicular to the new normal.
  const double angle = rotation();
  mNormal = normal.normal();
  mDirection = directionAt(mNormal, angle);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setDirection(const AcGeVector3d& direction) {
  // Only the part in the text's plane counts.
  const AcGeVector3d inPlane = direction - mNormal * direction.dotProduct(mNormal);
  // With normal (0,0,1), the direction (3,4,5) is stored as (0.6,0.8,0), while (0,0,5) has no part
  // in the plane and is refused.
  if (inPlane.isZeroLength()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mDirection = inPlane.normal();
  return Acad::eOk;
}

double AcDbMText::rotation() const noexcept { return angleOf(mNormal, mDirection); }

Acad::ErrorStatus AcDbMText::setRotation(double rotation) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // No wrapping is needed, since sine and cosine repeat each turn; rotation() returns the wrapped
  // angle.
  mDirection = directionAt(mNormal, rotation);
  return Acad::eOk;
}

ACHAR* AcDbMText::contents() const {
  ACHAR* copy = nullptr;
  acutNewString(mContents.c_str(), copy);
  return copy;
}

Acad::ErrorStatus AcDbMText::setContents(const ACHAR* text) {
  if (!text) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mContents = text;
  return Acad::eOk;
}

// Unlike the height of a single-line text, 0 is allowed here; the negated test still refuses NaN.
#define CADHOST_NONNEGATIVE(CLASS, NAME, MEMBER)                                      \
  Acad::ErrorStatus CLASS::NAME(double value) {                                       \
    if (!(value >= 0)) return Acad::eInvalidInput;                                    \
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es; \
    MEMBER = value;                                                                   \
    return Acad::eOk;                                                                 \
  }

CADHOST_NONNEGATIVE(AcDbMText, setWidth, mWidth)
CADHOST_NONNEGATIVE(AcDbMText, setHeight, mHeight)
CADHOST_NONNEGATIVE(AcDbMText, setTextHeight, mTextHeight)

AcDbObjectId AcDbMText::textStyle() const noexcept { return toId(mStyle); }

Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId style) {
  if (!isStyle(style)) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mStyle = static_cast<std::uint64_t>(style.asOldId());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkUniformTransform(xform); es != Acad::eOk) return es;
  // Both stored vectors are updated in place, so no angle has to be recomputed.
  mapFrame(xform, mNormal, mDirection);
  mLocation.transformBy(xform);
  const double scale = xform.scale();
  mWidth *= scale;
  mHeight *= scale;
  mTextHeight *= scale;
  return Acad::eOk;
}

// ---- AcDbBlockReference ----

AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord)
    : mBlock(static_cast<std::uint64_t>(blockTableRecord.asOldId())), mPosition(position) {}

AcDbObjectId AcDbBlockReference::blockTableRecord() const noexcept { return toId(mBlock); }

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId block) {
  // The constructor stores its id without this test, which is why blockOrigin and explode cope
  // with a lookup that fails.
  if (!AcDbBlockTableRecord::cast(ObjectAccess::find(static_cast<std::uint64_t>(block.asOldId()))))
    return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mBlock = static_cast<std::uint64_t>(block.asOldId());
  return Acad::eOk;
}

CADHOST_SETTER(AcDbBlockReference, setPosition, const AcGePoint3d&, mPosition)

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale) {
  // A zero factor would flatten the block transform, and setBlockTransform could not recover an
  // axis from it. Negative factors are allowed and mirror the block.
  if (scale.sx == 0 || scale.sy == 0 || scale.sz == 0) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mScale = scale;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setRotation(double rotation) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mRotation = wrapAngle(rotation);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& normal) {
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mNormal = normal.normal();
  return Acad::eOk;
}

AcGePoint3d AcDbBlockReference::blockOrigin() const {
  const auto* block = AcDbBlockTableRecord::cast(ObjectAccess::find(mBlock));
  // Without a block record the origin counts as zero, so blockTransform still yields a matrix.
  return block ? block->origin() : AcGePoint3d::kOrigin;
}

AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  const AcGeVector3d x = directionAt(mNormal, mRotation);
  const AcGeVector3d y = mNormal.crossProduct(x);
  AcGeMatrix3d m;
  m.setCoordSystem(AcGePoint3d::kOrigin, x * mScale.sx, y * mScale.sy, mNormal * mScale.sz);
  // position + L (p - origin)
  const AcGeVector3d origin = AcGeVector3d(blockOrigin().asVector()).transformBy(m);
  // Makes the block's origin land on the position. With position (10,0,0), origin (1,0,0), factors
  // of 2 and no rotation, the translation is (8,0,0), and the origin maps to 2 + 8 = 10.
  return m.setTranslation(mPosition.asVector() - origin);
}

Acad::ErrorStatus AcDbBlockReference::setBlockTransform(const AcGeMatrix3d& xform) {
  AcGePoint3d translation;
  AcGeVector3d c0, c1, c2;
  xform.getCoordSystem(translation, c0, c1, c2);
  const double sx = c0.length(), sy = c1.length(), sz = c2.length();
  const double tol = 1e-9;
  // Dividing by the lengths would give the cosine between two axes, so the tolerance is
  // independent of scale. Unequal lengths pass; only skewed or vanishing axes are refused.
  if (sx == 0 || sy == 0 || sz == 0 || std::fabs(c0.dotProduct(c1)) > tol * sx * sy ||
      std::fabs(c1.dotProduct(c2)) > tol * sy * sz || std::fabs(c0.dotProduct(c2)) > tol * sx * sz)
    return Acad::eCannotScaleNonUniformly;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // x and y axes make the normal; a mirror shows as a negative z factor.
  mNormal = c0.crossProduct(c1).normal();
  // The x and y factors come out positive, so factors may differ from those set although the
  // matrix is the same: (-1,1,1) with normal z reads back as (1,1,-1) with normal -z.
  mScale = AcGeScale3d(sx, sy, c2.dotProduct(mNormal));
  mRotation = angleOf(mNormal, c0);
  // Undoes the origin shift of blockTransform: a translation of 8 plus a mapped origin of 2 gives
  // position 10 again.
  mPosition = translation + AcGeVector3d(blockOrigin().asVector()).transformBy(xform);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& xform) {
  // The map applies after the block transform. Stretching along world x succeeds for an unrotated
  // reference but fails at 45 degrees, where the axes stop being perpendicular.
  return setBlockTransform(xform * blockTransform());
}

Acad::ErrorStatus AcDbBlockReference::explode(AcDbVoidPtrArray& entitySet) const {
  auto* block = AcDbBlockTableRecord::cast(ObjectAccess::find(mBlock));
  if (!block) return Acad::eInvalidInput;
  const AcGeMatrix3d transform = blockTransform();
  // Copies gather here first, so entitySet is untouched unless all of them transform.
  AcDbVoidPtrArray pieces;
  for (const std::uint64_t id : ObjectAccess::blockEntities(*block)) {
    const auto* entity = AcDbEntity::cast(ObjectAccess::find(id));
    if (!entity || entity->isErased()) continue;
    auto* copy = AcDbEntity::cast(entity->clone());
    if (!copy) continue;
    // Added before the transform is tried, so that the cleanup below also deletes the copy that
    // fails.
    pieces.append(copy);
    if (const Acad::ErrorStatus es = copy->transformBy(transform); es != Acad::eOk) {
      for (void* piece : pieces) delete static_cast<AcDbEntity*>(piece);
      return es;
    }
  }
  // The copies go behind whatever entitySet already holds, and from here on the caller has to free
  // them.
  for (void* piece : pieces) entitySet.append(piece);
  return Acad::eOk;
}
