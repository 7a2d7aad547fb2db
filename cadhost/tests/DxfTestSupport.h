/*
 * Builds one sample drawing through the host's database and turns it into groups that tests can
 * check. A test calls buildDrawing() first and then written(), which runs the writer on that
 * database, keeps the text in mText and reads it back through the tokenizer. objectGroups() and
 * handleOf() then cut a single object out of the flat group list by its handle. Names, coordinates
 * and counts chosen while building are asserted literally by the tests, so a change here usually
 * needs a matching change there.
 */
#pragma once
// A drawing with something of every kind the drawing exchange files hold,
// and helpers that look at the written groups.
#include "CadHostTestSupport.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/db/ObjectAccess.h"
#include "cadhost/dxf/DxfTokenizer.h"
#include "cadhost/dxf/DxfWriter.h"

namespace dxftest {

using cadhost::dxf::DxfGroup;
using cadhost::dxf::DxfTokenizer;

// A file of the test data folder, whole ("" when it cannot be read).
inline std::string fixture(const char* name) {
  // Binary mode keeps the line ends as stored, so a file with CR LF reaches the tokenizer
  // unchanged on each platform.
  std::ifstream in(std::string(CADHOST_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collects groups until the tokenizer stops, which happens at the end of the text and also at a
// broken pair. The groups before the break are still returned, so a caller that needs the whole
// text must pass error and check that it is empty.
inline std::vector<DxfGroup> allGroups(std::string_view text, std::string* error = nullptr, int* line = nullptr) {
  DxfTokenizer tokens(text);
  std::vector<DxfGroup> groups;
  DxfGroup g;
  while (tokens.next(g)) groups.push_back(g);
  if (error) *error = tokens.error();
  if (line) *line = tokens.errorLine();
  return groups;
}

}  // namespace dxftest

class DxfTest : public CadHostTest {
 protected:
  void buildDrawing() {
    // All changes lie between beginCommand and endCommand, including those of
    // buildPolylinesAndCurves(), which is why that call comes before the end.
    host->beginCommand("BUILD");
    const AcDbObjectId walls = addLayer("Wände", 1);
    // The locked state comes out as flag 4 in group 70, and the RGB value as 200 * 65536 + 100 *
    // 256 = 13132800 in group 420.
    change<AcDbLayerTableRecord>(walls, [](auto& l) {
      AcCmColor c;
      c.setRGB(200, 100, 0);
      l.setColor(c);
      l.setIsLocked(true);
    });
    const AcDbObjectId hidden = addLayer("Hidden", 5);
    // Frozen and off are written in different places: frozen as flag 1 in group 70, off as a
    // negative colour number, here -5.
    change<AcDbLayerTableRecord>(hidden, [](auto& l) {
      l.setIsFrozen(true);
      l.setIsOff(true);
    });
    // The application name has to be registered before setXData() below, which refuses data under
    // an unknown name.
    acdbRegApp("VEXAMETRIC");

    AcDbBlockTable* blocks = nullptr;
    db().getBlockTable(blocks, AcDb::kForWrite);
    auto* block = new AcDbBlockTableRecord();
    block->setName("Pillar");
    AcDbBlockTableRecord::PreviewIcon icon;
    // The cast wraps at 256, giving 0, 13, 26 and so on. 300 bytes are more than two lines of 127
    // hold, so the writer needs a third line with the remaining 46.
    for (int i = 0; i < 300; ++i) icon.append(static_cast<Adesk::UInt8>(i * 13));
    block->setPreviewIcon(icon);
    AcDbObjectId blockId;
    blocks->add(blockId, block);
    block->close();
    blocks->close();
    // This line sits in the block, so it is the first LINE in the file, ahead of the one in model
    // space. The test of exact numbers tells the two apart by that order.
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 3.25)), blockId);

    appendPoint(1, 2, 3);
    // Values that a fixed number of decimals would spoil: 0.1 and 1/3 have no exact binary form,
    // and the other two are very small and very large.
    auto* line = new AcDbLine(AcGePoint3d(0.1, -1e-300, 1e15), AcGePoint3d(1.0 / 3, 2, 3));
    line->setLayer("Hidden");
    line->setVisibility(AcDb::kInvisible);
    RbChain xdata;
    // The string holds a line feed and a caret, both of which need escaping in the file: they are
    // expected back as ^J and as a caret followed by a blank.
    xdata.str(1001, "VEXAMETRIC").str(1000, "Zeile 1\nZeile ^2").real(1040, 0.1).point(1010, 1, 2, 3);
    line->setXData(xdata.get());
    const AcDbObjectId lineId = append(line);
    change<AcDbEntity>(lineId, [](auto& e) { e.createExtensionDictionary(); });
    auto* coloured = new AcDbCircle(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 0, 1), 0.5);
    AcCmColor rgb;
    rgb.setRGB(1, 2, 3);
    coloured->setColor(rgb);
    coloured->setLayer("Wände");
    append(coloured);
    append(new AcDbArc(AcGePoint3d(0, 0, 0), 2, 0.25, 1.5));
    append(new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(3, 0, 0), 0.5, 0, 1));
    append(new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0), true,
                        false, true, true));
    auto* text = new AcDbText(AcGePoint3d(5, 5, 0), "Höhe 12", AcDbObjectId::kNull, 2.5, 0);
    append(text);
    auto* mtext = new AcDbMText();
    // The format carries long MTEXT contents in pieces of at most 250 characters, so 300 letters
    // need more than one. The umlaut and the paragraph code \P follow in the remainder.
    mtext->setContents((std::string(300, 'x') + "ä\\PZweite").c_str());
    append(mtext);
    auto* pl = new AcDbPolyline();
    // A bulge is the tangent of a quarter of the arc's angle, so 0.5 makes the first segment an
    // arc of about 106 degrees.
    pl->addVertexAt(0, AcGePoint2d(0, 0), 0.5);
    pl->addVertexAt(1, AcGePoint2d(1, 0));
    pl->addVertexAt(2, AcGePoint2d(1, 1));
    pl->setClosed(true);
    append(pl);
    append(new AcDbBlockReference(AcGePoint3d(7, 8, 9), blockId));

    AcDbDictionary* nod = nullptr;
    db().getNamedObjectsDictionary(nod, AcDb::kForWrite);
    auto* mine = new AcDbDictionary();
    AcDbObjectId mineId;
    // setAt() leaves the new dictionary open, so it can take the record below and is closed on its
    // own after that.
    nod->setAt("VEXAMETRIC", mine, mineId);
    nod->close();
    auto* record = new AcDbXrecord();
    AcDbObjectId recordId;
    mine->setAt("Settings", record, recordId);
    RbChain data;
    // One value of each kind: text, real, point, 16-bit and 32-bit integer. -70000 does not fit
    // into 16 bits, so a writer that narrows it is noticed.
    data.str(1, "Text").real(40, 2.5).point(10, 1, 2, 3).i16(70, 7).i32(90, -70000);
    record->setFromRbChain(*data);
    record->close();
    mine->close();
    buildPolylinesAndCurves();
    host->endCommand();
  }

  // The old-style polyline kinds, a spline and a multiline with its style.
  void buildPolylinesAndCurves() {
    // This array is shared and grows: three points for the 2D polyline, four for the 3D one, five
    // as control points of the spline. Moving a block or an append changes the counts of the
    // others.
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(4, 0, 0));
    points.append(AcGePoint3d(4, 3, 0));
    AcArray<double> bulges;
    bulges.append(0.25);
    bulges.append(0);
    // One bulge per vertex. The last belongs to the closing segment from (4,3) back to the start,
    // and -1 makes it a clockwise half circle.
    bulges.append(-1);
    auto* p2 = new AcDb2dPolyline(AcDb::k2dSimplePoly, points, 1.5, true, 0.1, 0.2, &bulges);
    // A tilted normal, so that the polyline's plane is not the world XY plane.
    p2->setNormal(AcGeVector3d(0, 1, 1).normal());
    append(p2);
    points.append(AcGePoint3d(1, 2, 3));
    append(new AcDb3dPolyline(AcDb::k3dCubicSplinePoly, points, false));
    AcGePoint3dArray grid;
    // Row by row, with j running fastest, to match the sizes 2 and 3 given to the mesh. The last
    // of the six points is (1, 2, 1.0).
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) grid.append(AcGePoint3d(i, j, i * j * 0.5));
    append(new AcDbPolygonMesh(AcDb::kSimpleMesh, 2, 3, grid, false, true));
    auto* pface = new AcDbPolyFaceMesh();
    pface->appendVertex(new AcDbPolyFaceMeshVertex(AcGePoint3d(0, 0, 0)));
    pface->appendVertex(new AcDbPolyFaceMeshVertex(AcGePoint3d(1, 0, 0)));
    pface->appendVertex(new AcDbPolyFaceMeshVertex(AcGePoint3d(0, 1, 1)));
    pface->appendVertex(new AcDbPolyFaceMeshVertex(AcGePoint3d(1, 1, 0)));
    // Faces name their vertices by position counted from 1. A negative number hides the edge that
    // starts there, and 0 means there is no fourth corner.
    pface->appendFaceRecord(new AcDbFaceRecord(1, -2, 3, 0));
    pface->appendFaceRecord(new AcDbFaceRecord(2, 4, -3, 0));
    append(pface);

    AcGeDoubleArray knots, weights;
    // A spline needs control points + degree + 1 knots, here 5 + 3 + 1 = 9, and one weight per
    // control point. The fifth point is appended just below.
    for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
    for (double w : {1.0, 0.5, 2.0, 1.0, 1.0}) weights.append(w);
    points.append(AcGePoint3d(6, 1, 0.1));
    auto* spline = new AcDbSpline(3, true, false, false, points, knots, weights);
    append(spline);
    AcGePoint3dArray fit;
    fit.append(AcGePoint3d(0, 0, 0));
    fit.append(AcGePoint3d(1, 1.0 / 3, 0));
    fit.append(AcGePoint3d(2, 0, 0));
    append(new AcDbSpline(fit, 3));

    AcDbDictionary* nod = nullptr;
    db().getNamedObjectsDictionary(nod, AcDb::kForWrite);
    auto* styles = new AcDbDictionary();
    AcDbObjectId stylesId, styleId;
    nod->setAt("ACAD_MLINESTYLE", styles, stylesId);
    nod->close();
    auto* style = new AcDbMlineStyle();
    styles->setAt("Mauer", style, styleId);
    styles->close();
    // The style is still open after its dictionary is closed, so it can be named and given its two
    // elements before the multiline refers to it.
    style->setName("Mauer");
    int index = 0;
    AcCmColor red;
    red.setColorIndex(1);
    // The offsets 0.75 and -0.25 lie 1 apart, which the multiline's scale of 2 turns into a width
    // of 2.
    style->addElement(index, 0.75, red, db().continuousLinetype());
    style->addElement(index, -0.25, AcCmColor(), AcDbObjectId::kNull);
    style->close();
    auto* mline = new AcDbMline();
    mline->setStyle(styleId);
    mline->setScale(2);
    mline->setJustification(Mline::kTop);
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(4, 3, 0)}) mline->appendSeg(p);
    mline->setClosedMline(true);
    append(mline);

    // An image whose file is not there: not loaded, without a size.
    auto* def = new AcDbRasterImageDef();
    def->setSourceFileName("Bilder/Fassade.png");
    AcDbObjectId dictId, defId;
    AcDbRasterImageDef::createImageDictionary(&db(), dictId);
    AcDbDictionary* dict = nullptr;
    acdbOpenObject(dict, dictId, AcDb::kForWrite);
    dict->setAt("Fassade", def, defId);
    dict->close();
    def->close();
    auto* image = new AcDbRasterImage();
    image->setImageDefId(defId);
    image->setOrientation(AcGePoint3d(1, 2, 0.5), AcGeVector3d(4, 0, 0), AcGeVector3d(0, 3, 0));
    AcGePoint2dArray clip;
    for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(0.5, 0), AcGePoint2d(0.25, 0.75)}) clip.append(p);
    image->setClipBoundary(AcDbRasterImage::kPoly, clip);
    image->setDisplayOpt(AcDbRasterImage::kClip, true);
    append(image);
    // One without boundary, on the same definition.
    auto* plain = new AcDbRasterImage();
    plain->setImageDefId(defId);
    // The axes are turned by a quarter: the width of 2 runs along +Y and the height of 1 along -X.
    plain->setOrientation(AcGePoint3d(-1, 0, 0), AcGeVector3d(0, 2, 0), AcGeVector3d(-1, 0, 0));
    plain->setDisplayOpt(AcDbRasterImage::kTransparent, true);
    append(plain);
  }

  // The groups of the written drawing; the tokenizer must read it whole.
  std::vector<dxftest::DxfGroup> written() {
    const cadhost::dxf::DxfWriteResult result = cadhost::dxf::writeDxf(db());
    // The tokenizer runs on the member and not on the local result, so the text outlives this call
    // along with the groups. Tests also search it directly.
    mText = result.text;
    EXPECT_EQ(result.unwritten, 0);
    std::string error;
    auto groups = dxftest::allGroups(mText, &error);
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
    EXPECT_TRUE(error.empty()) << error;
    return groups;
  }

  // The groups of the object with the handle (from its 0 group to the next).
  static std::vector<dxftest::DxfGroup> objectGroups(const std::vector<dxftest::DxfGroup>& groups,
                                                     std::string_view handle) {
    // An object matches when its handle (group 5) directly follows its 0 group. The bound i + 1
    // copes with an empty list, and an unknown handle gives an empty result.
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
      if (groups[i].code == 0 && groups[i + 1].code == 5 && groups[i + 1].value == handle) {
        std::size_t end = i + 1;
        while (end < groups.size() && groups[end].code != 0) ++end;
        return {groups.begin() + static_cast<long>(i), groups.begin() + static_cast<long>(end)};
      }
    return {};
  }

  // objectGroups() compares handles as text, so this must give the same digits and letter case as
  // the writer.
  static std::string handleOf(AcDbObjectId id) { return cadhost::ObjectAccess::hex(id.handle().value()); }

  // The text of the last written() call; empty before it.
  std::string mText;
};
