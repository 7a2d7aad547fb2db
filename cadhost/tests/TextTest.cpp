// Texts, multiline texts and block references: properties, transformations
// (readable mirrors), block transforms and explode, and the dump.
#include "CadHostTestSupport.h"

#include <numbers>

#include "cadhost/db/DrawingDump.h"

namespace {

constexpr double kPi = std::numbers::pi;

using TextTest = CadHostTest;

TEST_F(TextTest, TextTakesTheDrawingsStyleAndSizeAndKeepsItsAlignmentPoint) {
  auto* text = new AcDbText(AcGePoint3d(1, 2, 0), "Pfeiler 12");
  // The alignment point is set before the position on purpose, so that a setPosition that moved it
  // as well would be noticed.
  text->setAlignmentPoint(AcGePoint3d(5, 5, 0));
  text->setPosition(AcGePoint3d(3, 4, 0));
  EXPECT_EQ(text->alignmentPoint(), AcGePoint3d(5, 5, 0)) << "the alignment point stays untouched";
  EXPECT_EQ(text->setTextStyle(db().clayer()), Acad::eInvalidInput) << "a layer is no text style";
  const AcDbObjectId id = append(text);
  AcDbText* stored = nullptr;
  ASSERT_EQ(acdbOpenObject(stored, id, AcDb::kForRead), Acad::eOk);
  // The text was created without height or style. After the append it has height 2.5 and the
  // drawing's current text style.
  EXPECT_EQ(stored->height(), 2.5);
  EXPECT_EQ(stored->textStyle(), db().textstyle());
  // textString returns a copy that belongs to the caller and is released with acutDelString.
  ACHAR* copy = stored->textString();
  EXPECT_STREQ(copy, "Pfeiler 12");
  acutDelString(copy);
  stored->close();
}

TEST_F(TextTest, MirroredTextsStayReadable) {
  // A transformation with the normal, rotation and position expected for a text that starts at
  // (1,2,0) with rotation 0.25.
  struct Case {
    const char* name;
    AcGeMatrix3d xform;
    AcGeVector3d normal;
    double rotation;
    AcGePoint3d position;
  };
  // The quarter turn adds to the angle and takes (1,2) to (-2,1). The mirror at the YZ plane turns
  // the writing direction to pi - 0.25; another half turn keeps the text readable and gives 2 pi -
  // 0.25 with the normal unchanged. In the last case the text lies in the mirror plane, so its
  // position stays while its normal flips.
  const Case cases[] = {
      {"rotation", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis), {0, 0, 1}, kPi / 2 + 0.25, {-2, 1, 0}},
      {"mirror in its plane", AcGeMatrix3d::mirroring(AcGePlane::kYZPlane), {0, 0, 1}, 2 * kPi - 0.25, {-1, 2, 0}},
      {"mirror across its plane", AcGeMatrix3d::mirroring(AcGePlane::kXYPlane), {0, 0, -1}, 2 * kPi - 0.25, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    AcDbText text(AcGePoint3d(1, 2, 0), "A", AcDbObjectId::kNull, 1, 0.25);
    ASSERT_EQ(text.transformBy(c.xform), Acad::eOk) << c.name;
    EXPECT_TRUE(text.normal().isEqualTo(c.normal)) << c.name;
    // The remainder takes whole turns out of the difference, so -0.25 and 2 pi - 0.25 count as the
    // same angle.
    EXPECT_NEAR(std::remainder(text.rotation() - c.rotation, 2 * kPi), 0, 1e-14) << c.name << " " << text.rotation();
    EXPECT_TRUE(text.position().isEqualTo(c.position)) << c.name;
  }
  AcDbText text(AcGePoint3d(1, 2, 0), "A", AcDbObjectId::kNull, 1, 0);
  AcGeMatrix3d stretch;
  // The matrix starts as the identity, so this doubles x alone. A text has a single height and
  // cannot follow that.
  stretch.entry[0][0] = 2;
  EXPECT_EQ(text.transformBy(stretch), Acad::eCannotScaleNonUniformly);
  ASSERT_EQ(text.transformBy(AcGeMatrix3d::scaling(3)), Acad::eOk);
  // Height 3 is 1 * 3, which also shows that the refused stretch left the height alone.
  EXPECT_EQ(text.height(), 3);
}

TEST_F(TextTest, MultilineText) {
  // The doubled backslash is C++ spelling; the break consists of two characters, a backslash and a
  // P.
  EXPECT_STREQ(AcDbMText::paragraphBreak(), "\\P");
  AcDbMText mtext;
  mtext.setLocation(AcGePoint3d(1, 1, 0));
  mtext.setContents("Punkt 1\\PPunkt 2");
  mtext.setWidth(20);
  mtext.setHeight(5);
  mtext.setRotation(kPi / 2);
  // A rotation by a quarter turn must show as a direction along y, since both describe the same
  // angle.
  EXPECT_TRUE(mtext.direction().isEqualTo(AcGeVector3d::kYAxis));
  // A vector along the normal has no part in the text's plane, so no angle can be taken from it.
  EXPECT_EQ(mtext.setDirection(AcGeVector3d(0, 0, 7)), Acad::eInvalidInput) << "along the normal";
  ACHAR* contents = mtext.contents();
  EXPECT_STREQ(contents, "Punkt 1\\PPunkt 2");
  acutDelString(contents);
  ASSERT_EQ(mtext.transformBy(AcGeMatrix3d::scaling(2)), Acad::eOk);
  // Scaling is about the origin, so the width doubles and the location moves from (1,1) to (2,2),
  // while the rotation stays.
  EXPECT_EQ(mtext.width(), 40);
  EXPECT_EQ(mtext.location(), AcGePoint3d(2, 2, 0));
  EXPECT_NEAR(mtext.rotation(), kPi / 2, 1e-15);
}

// Adds a named block to the test drawing, as a block reference needs the id of an existing block
// record.
class BlockReferenceTest : public CadHostTest {
 protected:
  // "Pillar": origin (1,0,0), a line up from the origin and a circle round it.
  AcDbObjectId pillar() {
    AcDbBlockTable* blocks = nullptr;
    db().getBlockTable(blocks, AcDb::kForWrite);
    auto* block = new AcDbBlockTableRecord();
    block->setName("Pillar");
    block->setOrigin(AcGePoint3d(1, 0, 0));
    AcDbObjectId id;
    blocks->add(id, block);
    // The block is closed before the entities are appended, as each append needs it open for write
    // again.
    block->close();
    blocks->close();
    // Both entities are placed around x = 1, the block's origin, so they land on a reference's
    // insertion point.
    append(new AcDbLine(AcGePoint3d(1, 0, 0), AcGePoint3d(1, 0, 3)), id);
    append(new AcDbCircle(AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, 0.5), id);
    return id;
  }
};

TEST_F(BlockReferenceTest, ExplodeGivesTheBlocksEntitiesTransformed) {
  const AcDbObjectId block = pillar();
  AcDbBlockReference reference(AcGePoint3d(10, 10, 0), block);
  reference.setScaleFactors(AcGeScale3d(2));
  reference.setRotation(kPi / 2);
  EXPECT_TRUE((reference.blockTransform() * AcGePoint3d(1, 0, 0)).isEqualTo(AcGePoint3d(10, 10, 0)));
  // The origin is subtracted first: (2,0,0) becomes (1,0,0), scaled (2,0,0), turned (0,2,0), and
  // moved to (10,12,0).
  EXPECT_TRUE((reference.blockTransform() * AcGePoint3d(2, 0, 0)).isEqualTo(AcGePoint3d(10, 12, 0)));
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(reference.explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  // The array holds untyped pointers, so each is taken back to AcDbEntity before the class check.
  // The pieces come in the order of the block: line, then circle.
  const auto* line = AcDbLine::cast(static_cast<AcDbEntity*>(pieces[0]));
  const auto* circle = AcDbCircle::cast(static_cast<AcDbEntity*>(pieces[1]));
  ASSERT_TRUE(line && circle);
  // The line's top at (1,0,3) is 3 above the origin, which the factor 2 makes 6.
  EXPECT_TRUE(line->endPoint().isEqualTo(AcGePoint3d(10, 10, 6)));
  // The pieces belong to no drawing, so the caller owns them and deletes them below.
  EXPECT_EQ(line->database(), nullptr);
  EXPECT_DOUBLE_EQ(circle->radius(), 1);
  for (void* piece : pieces) delete static_cast<AcDbEntity*>(piece);

  // A circle cannot follow a stretch: nothing comes out.
  reference.setScaleFactors(AcGeScale3d(2, 1, 1));
  AcDbVoidPtrArray none;
  EXPECT_EQ(reference.explode(none), Acad::eCannotScaleNonUniformly);
  // The line alone could be stretched, but one refusing entity must keep the whole result empty.
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(BlockReferenceTest, BlockTransformsRoundTrip) {
  const AcDbObjectId block = pillar();
  // The way a plug-in inserts a block: a reference moved by a matrix.
  AcDbBlockReference reference;
  ASSERT_EQ(reference.setBlockTableRecord(block), Acad::eOk);
  // The product works from right to left: scale, then rotate, then move.
  const AcGeMatrix3d place = AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)) *
                             AcGeMatrix3d::rotation(0.3, AcGeVector3d(1, 1, 1)) * AcGeMatrix3d::scaling(1.5);
  ASSERT_EQ(reference.transformBy(place), Acad::eOk);
  // A new reference puts the block's origin at (0,0,0); the matrix moves it on.
  const AcGeMatrix3d fromOrigin = AcGeMatrix3d::translation(AcGeVector3d(-1, 0, 0));
  // Scaling and rotation leave (0,0,0) in place, so the position is just the move, (5,0,0).
  EXPECT_TRUE(reference.position().isEqualTo(place * AcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(reference.blockTransform().isEqualTo(place * fromOrigin, AcGeTol()));
  const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane::kXYPlane);
  ASSERT_EQ(reference.transformBy(mirror), Acad::eOk);
  // The mirror is applied last and so stands on the left of the product.
  EXPECT_TRUE(reference.blockTransform().isEqualTo(mirror * place * fromOrigin, AcGeTol()));
  EXPECT_LT(reference.scaleFactors().sz, 0) << "a mirror shows as a negative z factor";
  AcGeMatrix3d shear;
  // The y axis becomes (1,1,0) and is no longer perpendicular to x. Scale factors, a rotation and
  // a normal cannot express this, so the matrix is refused.
  shear.entry[0][1] = 1;
  EXPECT_EQ(reference.setBlockTransform(shear), Acad::eCannotScaleNonUniformly);
}

TEST_F(BlockReferenceTest, DumpReadsTextsAndReferencesBack) {
  const AcDbObjectId block = pillar();
  auto* reference = new AcDbBlockReference(AcGePoint3d(3, 4, 5), block);
  reference->setRotation(1);
  // Unequal and negative factors differ for each axis, so a mixed-up order in the dump would show.
  reference->setScaleFactors(AcGeScale3d(1, 2, -1));
  append(reference);
  // The quotation marks inside the text would end the quoted value early unless the dump escapes
  // them, and the ö checks a character beyond ASCII.
  auto* text = new AcDbText(AcGePoint3d(0, 0, 0), "Höhe \"5\"", AcDbObjectId::kNull, 0.35, 0.5);
  text->setHorizontalMode(AcDb::kTextCenter);
  text->setAlignmentPoint(AcGePoint3d(1, 0, 0));
  append(text);
  auto* mtext = new AcDbMText();
  mtext->setContents("a\\Pb");
  mtext->setLocation(AcGePoint3d(1, 2, 3));
  append(mtext);
  const std::string dump = cadhost::dumpText(db());
  EXPECT_NE(dump.find(" INSERT layer=\"0\" colour=BYLAYER block=\"Pillar\" at=3,4,5 scale=1,2,-1 rotation=1 "
                      "normal=0,0,1\n"),
            std::string::npos)
      << dump;
  // In the dump each inner quotation mark has one backslash before it; the further ones belong to
  // the C++ literal.
  EXPECT_NE(dump.find(" text=\"Höhe \\\"5\\\"\"\n"), std::string::npos) << dump;
  std::string error;
  auto copy = cadhost::readDump(dump, error);
  ASSERT_NE(copy, nullptr) << error;
  // The reference names its block, so equal dumps need "Pillar" to be read back as well as the
  // three entities.
  EXPECT_EQ(cadhost::dumpText(*copy), dump);
}

}  // namespace
