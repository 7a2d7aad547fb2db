// Multilines: mitred elements, justification, the style's elements and the dump.
#include "CadHostTestSupport.h"

#include "cadhost/db/DrawingDump.h"

namespace {

std::vector<std::pair<AcGePoint3d, AcGePoint3d>> explodeLines(const AcDbMline& mline,
                                                              std::vector<int>* colours = nullptr) {
  // The lines keep the order of the explode, and entry i of colours belongs to line i. The pieces
  // are the caller's, so they are deleted here.
  AcDbVoidPtrArray pieces;
  EXPECT_EQ(mline.explode(pieces), Acad::eOk);
  std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
  for (void* piece : pieces) {
    auto* line = AcDbLine::cast(static_cast<AcDbEntity*>(piece));
    EXPECT_NE(line, nullptr);
    lines.emplace_back(line->startPoint(), line->endPoint());
    if (colours) colours->push_back(line->colorIndex());
    delete line;
  }
  return lines;
}

// An L with a left turn at 4,0,0: one segment along X, then one along Y. The caller owns it until
// it is appended.
AcDbMline* corner() {
  auto* mline = new AcDbMline();
  mline->appendSeg(AcGePoint3d(0, 0, 0));
  mline->appendSeg(AcGePoint3d(4, 0, 0));
  mline->appendSeg(AcGePoint3d(4, 3, 0));
  return mline;
}

TEST(MlineTest, OneLinePerElementAndSegmentMitredAtCorners) {
  std::unique_ptr<AcDbMline> mline(corner());
  const auto lines = explodeLines(*mline);
  ASSERT_EQ(lines.size(), 4u);
  // The lines come element by element, and within an element segment by segment. The default
  // elements lie 0.5 to either side of the vertices. On the inner side of the turn the two lines
  // meet at 3.5,0.5, on the outer side at 4.5,-0.5.
  const std::pair<AcGePoint3d, AcGePoint3d> expected[] = {
      {{0, 0.5, 0}, {3.5, 0.5, 0}},
      {{3.5, 0.5, 0}, {3.5, 3, 0}},
      {{0, -0.5, 0}, {4.5, -0.5, 0}},
      {{4.5, -0.5, 0}, {4.5, 3, 0}},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(lines[i].first.isEqualTo(expected[i].first)) << i;
    EXPECT_TRUE(lines[i].second.isEqualTo(expected[i].second)) << i;
  }
  // Top justification puts the upper element on the vertices; scale 2 doubles the gap.
  mline->setJustification(Mline::kTop);
  mline->setScale(2);
  const auto top = explodeLines(*mline);
  EXPECT_TRUE(top[0].first.isEqualTo(AcGePoint3d(0, 0, 0)));
  // Index 2 is the first segment of the second element. The gap of 1 has become 2, all of it below
  // the vertices.
  EXPECT_TRUE(top[2].first.isEqualTo(AcGePoint3d(0, -2, 0)));
}

using MlineDrawingTest = CadHostTest;

TEST_F(MlineDrawingTest, StyleElementsColourTheLinesAndTheDumpKeepsThem) {
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db().getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* styles = new AcDbDictionary();
  AcDbObjectId stylesId, styleId;
  nod->setAt("ACAD_MLINESTYLE", styles, stylesId);
  nod->close();
  auto* style = new AcDbMlineStyle();
  styles->setAt("Walls", style, styleId);
  styles->close();
  style->setName("Walls");
  int index = 0;
  AcCmColor red, blue;
  red.setColorIndex(1);
  blue.setColorIndex(5);
  style->addElement(index, 1, red, db().continuousLinetype());
  // A default colour is BYLAYER, and its line takes the multiline's own colour. This is where the
  // two 3s come from below.
  style->addElement(index, 0, AcCmColor(), AcDbObjectId::kNull);
  style->addElement(index, -1, blue, AcDbObjectId::kNull);
  style->close();

  AcDbMline* mline = corner();
  ASSERT_EQ(mline->setStyle(styleId), Acad::eOk);
  // A layer id is no multiline style. The refusal keeps the style set before, since the explode
  // still finds three elements.
  EXPECT_EQ(mline->setStyle(db().clayer()), Acad::eInvalidInput);
  mline->setColorIndex(3);
  std::vector<int> colours;
  // Three elements times two segments make six lines, two in a row for each element.
  EXPECT_EQ(explodeLines(*mline, &colours).size(), 6u);
  EXPECT_EQ(colours, (std::vector<int>{1, 1, 3, 3, 5, 5}));
  append(mline);

  const std::string text = cadhost::dumpText(db());
  // The dictionary took handle 20 and the style 21. An element is written as offset, colour and
  // linetype handle, with "-" where the linetype id is null: 1:1:16 is offset 1, colour 1 and the
  // linetype with handle 16.
  EXPECT_NE(text.find("mlinestyle 21 owner=20 name=\"Walls\" elements=1:1:16|0:BYLAYER:-|-1:5:-\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" MLINE layer=\"0\" colour=3 style=21 just=1 scale=1 normal=0,0,1 closed=0 "
                      "vertices=0,0,0|4,0,0|4,3,0\n"),
            std::string::npos)
      << text;
  std::string error;
  auto copy = cadhost::readDump(text, error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(cadhost::dumpText(*copy), text);
}

}  // namespace
