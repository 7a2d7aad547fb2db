// The file dialogs' filters, the file messages, the coordinate and GSI
// reader and the folder helpers.

#include "DocumentFixtures.h"

#include "core/model/VxPointList.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>

using namespace framework_test;

namespace {

using FileDialogs = DocumentTest;

// Each piece is one or more pairs of shown text and pattern, and every pair ends in '|', so pieces
// can be strung together in any order. The tests compare whole strings, so a change of a single
// space or bracket in the dialogs' texts must be repeated here.
const char* const kPro = "VEXAMETRiC Projekt Dateien (*.pro)|*.pro|";
// Four pairs in one piece: a combined entry first, then one entry for each extension. It takes the
// place of kPro when a filter is asked for with the instrument flag set.
const char* const kInstrument =
    "VEXAMETRIC 10 (*.pro, *.x01 *.xml)|*.pro;*.x01;*.xml|VEXAMETRIC 10 (*.pro)|*.pro;|Leica Zori DBX "
    "(*.x01)|*.x01|Leica HeXML (*.xml)|*.xml|";
const char* const kPoints =
    "Punktdateien (*.coo, *.gsi)|*.coo;*.gsi|Koordinaten Dateien (*.coo)|*.coo|Leica GSI Datei (*.gsi)|*.gsi|";
const char* const kAor = "Photo Orientierungs Dateien (*.aor)|*.aor|";
const char* const kAob = "Zusätzliche Beobachtungen (*.aob]|*.aob|";
const char* const kSip = "Einbildmessungsebenen Dateien (*.sip)|*.sip|";
const char* const kImo = "Bildmessungsdateien (*.imo)|*.imo|";
const char* const kAtimo = "Target Imo Datei(.atimo)|*.atimo|";
const char* const kClouds = "Punktwolken (.pts, *.vxptc)|*.pts;*.vxptc|";
const char* const kMeshes = "Vermaschungen (*.ply)|*.ply|";
const char* const kZip = "Zip Datei (.zip)|*.zip|";

// Adds the one '|' that closes a whole filter, so Join({kPro}) ends in "||". The pieces are
// decoded as UTF-8 because kAob holds an umlaut.
QString Join(std::initializer_list<const char*> pieces) {
  QString filter;
  for (const char* piece : pieces) filter += QString::fromUtf8(piece);
  return filter + QLatin1Char('|');
}

}  // namespace

TEST_F(FileDialogs, OpenFilterOfEveryKind) {
  // The loop needs the kinds to run without gaps from 0, with VexaFileUnknown as the last. A kind
  // without its own case is expected to give the bare closing '|', so a new kind with a filter
  // fails here until it gets a case.
  for (int k = 0; k <= VexaFileUnknown; ++k) {
    const auto kind = static_cast<eVexaFiletype>(k);
    QString expected;
    switch (kind) {
      case VexaFilePro: expected = Join({kPro}); break;
      case VexaFileCoo: expected = Join({kPoints}); break;
      case VexaFileAor: expected = Join({kAor}); break;
      case VexaFileAob: expected = Join({kAob}); break;
      case VexaFileSip: expected = Join({kSip}); break;
      case VexaFileImo: expected = Join({kImo}); break;
      case VexaFileAtimo: expected = Join({kAtimo}); break;
      case VexaFileVxptc: expected = Join({kClouds}); break;
      case VexaFilePly: expected = Join({kMeshes}); break;
      case VexaFileZip: expected = Join({kZip}); break;
      // The unknown kind offers seven pieces in this order; point clouds, meshes and zip files are
      // left out.
      case VexaFileUnknown: expected = Join({kPro, kPoints, kAor, kAob, kSip, kImo, kAtimo}); break;
      default: expected = QStringLiteral("|"); break;
    }
    EXPECT_EQ(VxOpenFilter(kind, false), expected) << k;
  }
  EXPECT_EQ(VxOpenFilter(VexaFilePro, true), Join({kInstrument}));
}

TEST_F(FileDialogs, SaveAndListFilters) {
  // Saving offers plain coordinates instead of kPoints, so GSI can be opened but not saved, and
  // kAtimo is missing too.
  EXPECT_EQ(VxSaveFilter(VexaFileUnknown), Join({kPro, "Koordinaten Dateien (*.coo)|*.coo|", kAor, kAob, kSip, kImo}));
  EXPECT_EQ(VxSaveFilter(VexaFileCoo), Join({"Koordinaten Dateien (*.coo)|*.coo|"}));
  // Meshes have an open filter but no save filter, which leaves only the closing '|'.
  EXPECT_EQ(VxSaveFilter(VexaFilePly), "|");
  // The instrument piece never goes into a save filter.
  EXPECT_EQ(VxSaveFilter(VexaFilePro), Join({kPro}));
  // The result follows a fixed order, not the caller's: mesh, points, zip, project go in, and zip,
  // project, points, mesh come out.
  EXPECT_EQ(VxListFilter({VexaFilePly, VexaFileCoo, VexaFileZip, VexaFilePro}, true),
            Join({kZip, kInstrument, kPoints, kMeshes}));
  // In a list kSip comes before kAob, while the open filter of the unknown kind has them the other
  // way round.
  EXPECT_EQ(VxListFilter({VexaFileImo, VexaFileAob, VexaFileSip, VexaFileAor, VexaFileVxptc, VexaFileAtimo}, false),
            Join({kAor, kSip, kAob, kImo, kAtimo, kClouds}));
}

TEST_F(FileDialogs, QtNameFiltersKeepTheTextAndIgnoreCase) {
  const QStringList filters = VxQtNameFilters(Join({kAob, kClouds}));
  // Two pairs give two entries; the doubled '|' at the end must not produce an empty third one.
  ASSERT_EQ(filters.size(), 2);
  // The pattern is added in its own last pair of brackets, each letter as a class of both cases,
  // so "*.aob" also finds "X.AOB".
  EXPECT_EQ(filters[0], "Zusätzliche Beobachtungen (*.aob] (*.[aA][oO][bB])");
  // The ';' between patterns becomes a space, the separator Qt expects.
  EXPECT_EQ(filters[1], "Punktwolken (.pts, *.vxptc) (*.[pP][tT][sS] *.[vV][xX][pP][tT][cC])");
  // What the dialog shows with the patterns hidden: the text alone.
  static const QRegularExpression details(
      QStringLiteral("^(.*)\\(([a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
  // The second group cannot contain round brackets, so it takes only the added pattern and the
  // text keeps its own bracket.
  EXPECT_EQ(details.match(filters[0]).captured(1).trimmed(), "Zusätzliche Beobachtungen (*.aob]");
  const QRegularExpression pro(
      QRegularExpression::wildcardToRegularExpression(VxCaseInsensitivePattern(QStringLiteral("*.pro"))));
  EXPECT_TRUE(pro.match("A.PRO").hasMatch());
  EXPECT_TRUE(pro.match("a.pro").hasMatch());
  EXPECT_FALSE(pro.match("a.prx").hasMatch());
}

TEST_F(FileDialogs, DialogsHandBackTheChoice) {
  QString path = QStringLiteral("start.pro");
  // The answer has to be queued before the dialog call that uses it up.
  VxPrompts::QueueAnswer(Path("a.pro"));
  EXPECT_EQ(OpenVexaFileDlg(path, VexaFilePro), 1);
  EXPECT_EQ(path, Path("a.pro"));
  // A null string plays the cancelled dialog: the result is 0 and the path keeps the earlier
  // choice.
  VxPrompts::QueueAnswer(QString());
  EXPECT_EQ(OpenVexaFileDlg(path, VexaFilePro), 0);
  EXPECT_EQ(path, Path("a.pro"));
  QStringList paths{"kept"};
  // A newline separates several chosen files in one answer. They are appended, so "kept" stays in
  // front.
  VxPrompts::QueueAnswer(Path("a.coo") + "\n" + Path("b.gsi"));
  EXPECT_EQ(OpenVexaFileDlg(paths, std::vector<eVexaFiletype>{VexaFileCoo}), 1);
  EXPECT_EQ(paths, (QStringList{"kept", Path("a.coo"), Path("b.gsi")}));
  VxPrompts::QueueAnswer(Path("out.pro"));
  EXPECT_EQ(SaveAsVexaFileDlg(path, VexaFilePro), 1);
  EXPECT_EQ(path, Path("out.pro"));
}

TEST_F(FileDialogs, MessagesTestTheFileFirst) {
  WriteBytes(Path("there.txt"), "x");
  const QString missing = Path("missing.jpg");
  // Built from strerror, so the expected text matches whatever wording the system uses.
  const QString reason = QString::fromLocal8Bit(std::strerror(ENOENT));
  const QString notAccepted = QStringLiteral("Die Datei \n%1\nwird nicht akzeptiert.");
  EXPECT_FALSE(IsFileAccessible(missing));
  // Taking the texts also empties the record, which is why each later check sees only its own
  // message.
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{notAccepted.arg(missing) + "\n" + reason});
  // For a missing file the reason from the system wins; the text about an invalid image appears
  // only when the file exists.
  DlgDTNoValidFile(missing);
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{notAccepted.arg(missing) + "\n" + reason});
  DlgDTNoValidFile(Path("there.txt"));
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(),
            QStringList{QStringLiteral("Die Datei\n%1\nist keine keine gültige Bilddatei\nund auch keine gültige "
                                       "Vexametricsdatei.")
                            .arg(Path("there.txt"))});
  DlgDTFileNotAccepted(Path("there.txt"));
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{notAccepted.arg(Path("there.txt"))});
  EXPECT_FALSE(IsFileAccessible(m_Dir.path()));  // a folder is no file
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().size(), 1);
  DlgNoValidProject();
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{"Es exisitert kein gültiges Projekt."});
}

TEST_F(FileDialogs, CoordinateAndGsiFiles) {
  CopySample();
  VxPointList withSide;
  ASSERT_TRUE(ReadCooOrGSIFile(withSide, Path("small-block.coo")));
  EXPECT_EQ(withSide.Count(), 12);
  ASSERT_NE(withSide.First(), nullptr);
  EXPECT_STREQ(withSide.First()->GetName().chars(), "corner bottom left");  // from the coo2 side file

  // Without the side file the read still succeeds with all 12 points, but their names are empty.
  // This must come after the first read, which needs the file.
  QFile::remove(Path("small-block.coo2"));
  VxPointList withoutSide;
  ASSERT_TRUE(ReadCooOrGSIFile(withoutSide, Path("small-block.coo")));
  EXPECT_EQ(withoutSide.Count(), 12);
  EXPECT_STREQ(withoutSide.First()->GetName().chars(), "");

  // Each line describes one point, so two lines give a count of 2.
  WriteBytes(Path("points.gsi"),
             "110001+00000101 81..00+00001000 82..00+00002000 83..00+00000500 \n"
             "110002+00000102 81..00+00003000 82..00+00004000 83..00+00000600 \n");
  VxPointList gsi;
  ASSERT_TRUE(ReadCooOrGSIFile(gsi, Path("points.gsi")));
  EXPECT_EQ(gsi.Count(), 2);

  VxPointList other;
  // The file exists, so the refusal is not about a missing file. The single message also shows
  // that the three reads before it reported nothing.
  WriteBytes(Path("notes.txt"), "x");
  EXPECT_FALSE(ReadCooOrGSIFile(other, Path("notes.txt")));
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().size(), 1);
}

TEST_F(FileDialogs, FolderAndJobHelpers) {
  // A slash is added only where no separator ends the name; a backslash counts as one. An empty
  // name stays empty instead of turning into the root "/".
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"/data/job", "/data/job/"}, {"/data/job/", "/data/job/"}, {"C:\\job\\", "C:\\job\\"}, {"", ""}};
  for (const auto& c : cases) {
    QString folder = QString::fromUtf8(c.in);
    MakeValidFolderName(folder);
    EXPECT_EQ(folder, c.out) << c.in;
  }
  EXPECT_TRUE(GetUserDocumentFolder().isEmpty() || GetUserDocumentFolder().endsWith('/'));
  EXPECT_TRUE(IsLeicaDBX("/jobs/A.X01"));
  EXPECT_TRUE(IsLeicaDBX("a.x01"));
  EXPECT_FALSE(IsLeicaDBX("a.x02"));
  // Checked before the slot is filled, since an empty slot has to mean "not installed".
  EXPECT_FALSE(VxInstrumentImportInstalled());
  VxLaunch::IsInstrumentConverterInstalled.Set([] { return true; });
  EXPECT_TRUE(VxInstrumentImportInstalled());
  // Twenty characters reach "VEXAMETRIC 10 (*.pro", enough to tell kInstrument from kPro, which
  // already differs at the ninth.
  EXPECT_EQ(VxOpenFilter(VexaFileUnknown, true).left(20), QString::fromUtf8(kInstrument).left(20));
}
