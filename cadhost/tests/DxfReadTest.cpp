// Reading drawing exchange files: a written drawing reads back to the same
// dump, a hand-made release 12 file reads with its code page, and broken
// or foreign files give an error with the line and no drawing.
#include "DxfTestSupport.h"

#include <sstream>

#include "cadhost/db/DrawingDump.h"
#include "cadhost/dxf/DxfReader.h"

namespace {

using cadhost::dxf::DxfReadResult;
using cadhost::dxf::readDxf;

// The dump without its handseed line: a save moves the seed past the
// handles of the file's own parts (block markers, viewport table).
std::string dumpWithoutSeed(const AcDbDatabase& drawing) {
  // getline drops the line end, which is put back for each line kept, so two results compare byte
  // for byte like the dumps themselves.
  std::istringstream in(cadhost::dumpText(drawing));
  std::string out, line;
  while (std::getline(in, line))
    if (!line.starts_with("handseed ")) out += line + '\n';
  return out;
}

// The seed is compared on its own, because the dumps are compared without it.
std::uint64_t seedOf(const AcDbDatabase& drawing) { return drawing.handseed().value(); }

using DxfReadTest = DxfTest;

TEST_F(DxfReadTest, WrittenDrawingReadsBackToTheSameDump) {
  buildDrawing();
  const std::string text = cadhost::dxf::writeDxf(db()).text;
  const DxfReadResult result = readDxf(text);
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  // The dump holds handles too, so equal dumps mean that the objects kept their handles through
  // the file, not only their geometry.
  EXPECT_EQ(dumpWithoutSeed(*result.drawing), dumpWithoutSeed(db()));
  // The seed may grow but must not fall, or a new object could be given a handle already in use.
  EXPECT_GE(seedOf(*result.drawing), seedOf(db()));
  // Written again, the read drawing reads back to the same dump once more.
  const DxfReadResult again = readDxf(cadhost::dxf::writeDxf(*result.drawing).text);
  ASSERT_EQ(again.status, DxfReadResult::kOk) << again.error;
  // Compared with the original drawing and not with the first read, so a loss in either pass
  // shows.
  EXPECT_EQ(dumpWithoutSeed(*again.drawing), dumpWithoutSeed(db()));
}

TEST_F(DxfReadTest, HandMadeRelease12FileReadsWithItsCodePage) {
  const std::string text = dxftest::fixture("r12-hand-made.dxf");
  ASSERT_FALSE(text.empty());
  const DxfReadResult result = readDxf(text);
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  const std::string dump = cadhost::dumpText(*result.drawing);
  // The layer's state: off (negative colour), frozen and locked flags.
  EXPECT_NE(dump.find("\"Wände\" colour=3 ltype=\"CONTINUOUS\" frozen off locked"), std::string::npos) << dump;
  EXPECT_NE(dump.find("var CLAYER \"Wände\""), std::string::npos);
  EXPECT_NE(dump.find("block 21 \"PFEILER\" origin=1.5,0,0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("LINE layer=\"Wände\" colour=1 start=1,2,0 end=4,6,0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("CIRCLE layer=\"0\" colour=BYLAYER center=5,5,0 radius=2.5"), std::string::npos);
  EXPECT_NE(dump.find("Straße Überhöhung"), std::string::npos) << dump;
  EXPECT_NE(dump.find("INSERT layer=\"0\""), std::string::npos);
  // The old-style polyline with its vertices (no handles: they get new ones).
  EXPECT_NE(dump.find("POLYLINE layer=\"0\" colour=BYLAYER kind=2d type=0 closed=0 normal=0,0,1 elevation=0 "
                      "vertices=29:1,1,0.5,0,0|2A:3,1,0,0,0\n"),
            std::string::npos)
      << dump;
  // No object was kept as OPAQUE, so what the file holds was read as kinds the host models. In the
  // polyline above, 29:1,1,0.5,0,0 is the vertex's handle, then x, y, bulge, start width and end
  // width.
  EXPECT_EQ(dump.find("OPAQUE"), std::string::npos) << dump;
}

TEST(DxfReadForeignTest, FileWrittenByEzdxfReadsAndSavesAgain) {
  // Written by ezdxf (make-ezdxf-written.py beside it).
  const std::string text = dxftest::fixture("ezdxf-written.dxf");
  ASSERT_FALSE(text.empty());
  const DxfReadResult result = readDxf(text);
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  const std::string dump = cadhost::dumpText(*result.drawing);
  // Only parts of lines are looked for, so handles and further fields may differ. Hatch and layout
  // are expected as OPAQUE, the form for kinds the host keeps without modelling them.
  for (const char* part :
       {"\"Wände\" colour=rgb:200,100,0", "LINE layer=\"Wände\" colour=BYLAYER start=0,0,0 end=10,5,0.5",
        "CIRCLE layer=\"0\" colour=1 center=5,5,0 radius=2.5", "POINT layer=\"0\" colour=BYLAYER at=1.25,2.5,3.75",
        "3DFACE layer=\"0\" colour=BYLAYER corners=0,0,0|1,0,0|1,1,1|0,1,1",
        "LWPOLYLINE layer=\"0\" colour=BYLAYER normal=0,0,1 elevation=0 closed=1 vertices=0,0,0.5,0,0|4,0,0,0,0",
        "POLYLINE layer=\"Gelände\" colour=BYLAYER kind=3d type=0 closed=0", "kind=pface", "text=\"Straße 12\"",
        "MTEXT", "SPLINE", "OPAQUE HATCH", "OPAQUE LAYOUT"})
    EXPECT_NE(dump.find(part), std::string::npos) << part << '\n' << dump;
  // Saved and read again: the same drawing.
  const DxfReadResult again = readDxf(cadhost::dxf::writeDxf(*result.drawing).text);
  ASSERT_EQ(again.status, DxfReadResult::kOk) << again.error;
  // There is no drawing built in the host to compare with here, so the first read is the measure.
  EXPECT_EQ(dumpWithoutSeed(*again.drawing), dumpWithoutSeed(*result.drawing));
}

TEST(DxfReadForeignTest, AConstantWidthIsEachVertexsUnlessItHasItsOwn) {
  // Group 43 gives the whole polyline a width of 0.5, and the second vertex brings its own with 40
  // and 41. The entity has no handle or layer group, so the reader must manage without them.
  const DxfReadResult result = readDxf(
      "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n2\n43\n0.5\n"
      "10\n0\n20\n0\n10\n4\n20\n0\n40\n1\n41\n2\n0\nENDSEC\n0\nEOF\n");
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  // A vertex is written as x, y, bulge, start width and end width. The first, at 0,0, takes 0.5
  // for both widths; the second, at 4,0, keeps its 1 and 2.
  EXPECT_NE(cadhost::dumpText(*result.drawing).find("vertices=0,0,0,0.5,0.5|4,0,0,1,2\n"), std::string::npos)
      << cadhost::dumpText(*result.drawing);
}

TEST(DxfReadErrorTest, CutAndDamagedFilesFailCleanly) {
  // Every fixture cut short, and with one value line made garbage, at many
  // places: the read either succeeds or gives the error with a line.
  for (const char* name : {"r12-hand-made.dxf", "kept-kinds.dxf", "ezdxf-written.dxf"}) {
    const std::string text = dxftest::fixture(name);
    ASSERT_FALSE(text.empty()) << name;
    // Both outcomes are allowed, because damage may hit a place that does not matter, but a
    // success must come with a drawing and a failure with a line number. The place is passed only
    // for the failure message.
    const auto check = [&](const std::string& damaged, std::size_t at) {
      const DxfReadResult result = readDxf(damaged);
      if (result.status == DxfReadResult::kOk)
        EXPECT_NE(result.drawing, nullptr);
      else
        EXPECT_TRUE(result.error.starts_with("DXF-Fehler in Zeile ")) << name << " at " << at;
    };
    // Starts with the empty text. Going on by bytes and not by lines, a cut can fall inside a code
    // or value as well as between them.
    for (std::size_t at = 0; at < text.size(); at += 97) check(text.substr(0, at), at);
    for (std::size_t at = 0; at < text.size(); at += 89) {
      // Finds the last line end at or before this place. On the first line there is none, so those
      // places are skipped.
      const std::size_t lineStart = text.rfind('\n', at);
      if (lineStart == std::string::npos) continue;
      // A fresh copy each time, so each read meets one damage only.
      std::string damaged = text;
      // The garbage goes in front of the line's own text and can meet a group code as well as a
      // value. The minus sign also ends the hexadecimal escape in the literal, which would
      // otherwise take in following hexadecimal digits.
      damaged.insert(lineStart + 1, "x\x01-9e999");
      check(damaged, at);
    }
  }
}

TEST(DxfReadErrorTest, BrokenAndForeignFilesGiveTheirError) {
  const std::string good = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n1\n20\n2\n30\n3\n0\nENDSEC\n0\nEOF\n";
  {
    // The whole text must read, so that the errors of the cut ones come from the cut.
    const DxfReadResult result = readDxf(good);
    ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  }
  // The text is a std::string because it can hold zero bytes, at which a plain C string would end.
  struct Case {
    std::string text;
    DxfReadResult::Status status;
    std::string error;
  };
  const Case cases[] = {
      {good.substr(0, 38), DxfReadResult::kBroken, "DXF-Fehler in Zeile 11: unerwartetes Dateiende"},
      {good.substr(0, 40), DxfReadResult::kBroken, "DXF-Fehler in Zeile 11: Wert fehlt am Dateiende"},
      {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n", DxfReadResult::kBroken,
       "DXF-Fehler in Zeile 7: Wert fehlt am Dateiende"},
      {"0\nSECTION\n2\nENTITIES\n0\nPOINT\nacht\n0\n0\nENDSEC\n0\nEOF\n", DxfReadResult::kBroken,
       "DXF-Fehler in Zeile 7: ungültiger Gruppencode"},
      {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\nzwei\n0\nENDSEC\n0\nEOF\n", DxfReadResult::kBroken,
       "DXF-Fehler in Zeile 7: ungültige Zahl"},
      {"0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n2000000000\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n",
       DxfReadResult::kBroken, "DXF-Fehler in Zeile 5: Zahl der Stützpunkte passt nicht zu den Daten"},
      {"0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4000000000\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n",
       DxfReadResult::kBroken, "DXF-Fehler in Zeile 9: ungültige ganze Zahl"},
      {"0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n2\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n", DxfReadResult::kBroken,
       "DXF-Fehler in Zeile 5: Zahl der Stützpunkte passt nicht zu den Daten"},
      {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n0\nEOF\n", DxfReadResult::kBroken,
       "DXF-Fehler in Zeile 9: ENDSEC fehlt"},
      {"0\nSECTION\n2\nENTITIES\n0\nENDSEC\n", DxfReadResult::kBroken, "DXF-Fehler in Zeile 7: EOF fehlt"},
      {"0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n40\n-1\n0\nENDSEC\n0\nEOF\n", DxfReadResult::kBroken,
       "DXF-Fehler in Zeile 5: ungültiger Radius"},
      {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n5\n2A\n0\nPOINT\n5\n2A\n0\nENDSEC\n0\nEOF\n", DxfReadResult::kBroken,
       "DXF-Fehler in Zeile 11: Handle 2A doppelt"},
      {"0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nNirgends\n0\nENDSEC\n0\nEOF\n", DxfReadResult::kBroken,
       "DXF-Fehler in Zeile 5: unbekannter Block \"Nirgends\""},
      {"0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n8\n0\nVERTEX\n10\n1\n0\nENDSEC\n0\nEOF\n", DxfReadResult::kBroken,
       "DXF-Fehler in Zeile 5: SEQEND fehlt"},
      {"0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n16\n71\n2\n72\n2\n0\nVERTEX\n70\n64\n0\nVERTEX\n70\n64\n"
       "0\nVERTEX\n70\n64\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n",
       DxfReadResult::kBroken, "DXF-Fehler in Zeile 5: Zahl der Stützpunkte passt nicht zu den Daten"},
      {"0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n64\n0\nVERTEX\n70\n192\n0\nVERTEX\n70\n128\n71\n1\n72\n-7\n"
       "0\nSEQEND\n0\nENDSEC\n0\nEOF\n",
       DxfReadResult::kBroken, "DXF-Fehler in Zeile 5: Fläche nennt einen fehlenden Stützpunkt"},
      {"0\nSECTION\n2\nENTITIES\n0\nSPLINE\n71\n1\n72\n4\n73\n3\n40\n0\n40\n0\n40\n1\n40\n1\n"
       "10\n0\n20\n0\n10\n1\n20\n1\n0\nENDSEC\n0\nEOF\n",
       DxfReadResult::kBroken, "DXF-Fehler in Zeile 5: ungültiger Spline"},
      {"0\nSECTION\n2\nENTITIES\n0\nMLINE\n72\n3\n11\n0\n21\n0\n11\n1\n21\n0\n0\nENDSEC\n0\nEOF\n",
       DxfReadResult::kBroken, "DXF-Fehler in Zeile 5: Zahl der Stützpunkte passt nicht zu den Daten"},
      {"0\nSECTION\n2\nENTITIES\n0\nIMAGE\n11\n1\n22\n1\n71\n2\n91\n3\n14\n0\n24\n0\n0\nENDSEC\n0\nEOF\n",
       DxfReadResult::kBroken, "DXF-Fehler in Zeile 5: ungültiges Bild"},
      {std::string("AutoCAD Binary DXF\r\n\x1a\0", 21) + "rest", DxfReadResult::kUnsupported, ""},
      {std::string("AC1018\0\0\0\0\0", 11), DxfReadResult::kUnsupported, ""},
  };
  // The longer entities break one rule each: the 2 by 2 mesh has three of its four vertices, the
  // multiline two of three, the spline two of three control points, and the face index -7 means
  // vertex 7 where there is only one.
  for (const Case& c : cases) {
    const DxfReadResult result = readDxf(c.text);
    EXPECT_EQ(result.status, c.status) << c.text;
    // An unsupported file leaves the error empty, so the status alone tells it from a broken one.
    EXPECT_EQ(result.error, c.error) << c.text;
    // Neither kind of failure hands out a drawing, so a caller cannot take a half-read one for
    // whole.
    EXPECT_EQ(result.drawing, nullptr);
  }
}

}  // namespace
