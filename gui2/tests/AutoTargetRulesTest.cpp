// The target wizard's rules without widgets: the photo page's state and
// texts, the new camera from EXIF data or from the camera dialog's answer,
// the detection and orientation lines for a scripted message sequence, and
// the result page's figures, calibration table, camera choice and CSV line.

#include "compute/orient/VXKalibCamera.h"
#include "compute/project/VxProject.h"
#include "core/base/VxClock.h"
#include "core/model/VxCamera.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"
#include "gui2/autoorient/CDlgAutoOrientWizzard.h"
#include "gui2/autotarget/VxAutoTargetRules.h"
#include "gui2/wizard/VxWizardDriver.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "mfcutil/logbox/CXListBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

// Records each sink call as one string whose first letter names the method that delivered it. A
// golden list can thus check the route of a line (stamped, plain, heading, appended, file only)
// together with its text and its place in the order.
class Lines : public VxAutoLogSink {
 public:
  void Stamped(const QString& text) override { lines.push_back("S " + text); }
  void Plain(const QString& text) override { lines.push_back("P " + text); }
  void Heading(const QString& text) override { lines.push_back("H " + text); }
  // The flag is dropped here, so a comparison against the recorded lines cannot notice a change in
  // it.
  void Appended(const QString& text, bool) override { lines.push_back("A " + text); }
  void FileOnly(const QString& text) override { lines.push_back("F " + text); }
  std::vector<QString> lines;
};

// A digital, active photo selected for the run with a 36 x 24 mm region.
VxPhoto* AddPhoto(VxProject& project, unsigned id, double focal = 0.0, const char* model = nullptr) {
  auto* photo = new VxPhoto;
  photo->SetId(id);
  photo->SetType(Digital);
  photo->SetActiveFlag(0);
  photo->SetFlag(2);
  photo->SetBikoRegion(VxRegion(-18.0, -12.0, 18.0, 12.0));
  // Without a model name the photo carries no EXIF attribute at all. With a name and focal 0.0 it
  // carries one that lacks a focal length; the camera test needs both kinds.
  if (model) {
    ExifInfo info;
    info.IsExif = 1;
    info.FocalLength = static_cast<float>(focal);
    // The copy stops one byte short of the array, so a longer model name is cut and the last byte
    // keeps what ExifInfo put there.
    std::strncpy(info.CameraModel, model, sizeof(info.CameraModel) - 1);
    auto* exif = new VxAttributeExif;
    exif->SetInfo(info);
    photo->AddAttribute(exif);
  }
  // The list takes the raw pointer and no test deletes it. The returned pointer is there for later
  // changes, such as clearing the selection flag.
  project.GetPhotoList()->Add(photo);
  return photo;
}

}  // namespace

TEST(AutoTargetRules, PhotoPageStateByUsablePhotos) {
  struct Case {
    int photos;
    bool calibrate;
    unsigned buttons;
  };
  // The rows straddle two limits: two photos are needed to go on, three to calibrate. With one
  // photo the mask is exactly kBack, so Next is off.
  const Case cases[] = {
      {1, false, VxWizardDriver::kBack}, {2, false, VxWizardDriver::kNext}, {3, true, VxWizardDriver::kNext}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.photos);
    const VxAutoTargetSelectState state = VxAutoTargetSelectStateOf(c.photos, false);
    EXPECT_EQ(state.calibrateEnabled, c.calibrate);
    // Disabling the calibrate box is not enough: a tick set with three photos must also go when
    // the selection drops to two.
    EXPECT_EQ(state.clearCalibrate, !c.calibrate);
    EXPECT_EQ(state.buttons, c.buttons);
    EXPECT_FALSE(state.cooFileEnabled);
  }
  // The second argument alone switches the coordinate file field here: three photos gave false in
  // the loop above and give true now.
  EXPECT_TRUE(VxAutoTargetSelectStateOf(3, true).cooFileEnabled);
  EXPECT_EQ(VxAutoTargetSelectionText(0), QStringLiteral("Selektierte Bilder: 0"));
  EXPECT_EQ(VxAutoTargetSelectionText(12), QStringLiteral("Selektierte Bilder: 12"));
}

TEST(AutoTargetRules, CameraDialogOkNeedsAFocalLength) {
  // The second constructor argument is the camera constant c and the eighth is r0; the default
  // camera is expected to have c = 0 and must therefore be refused as a template.
  VxCamera empty, template24(3, 24.0, 0, 0, 0, 0, 14, "T");
  struct Case {
    const char* name;
    double focal;
    bool ok;
  };
  // Typed focal lengths and a template's camera constant go the same way.
  const Case cases[] = {{"focal 0", 0.0, false},
                        {"typed 8", 8.0, true},
                        {"template c 0", empty.c, false},
                        {"template c 24", template24.c, true}};
  for (const Case& c : cases) EXPECT_EQ(VxAutoTargetCameraOk(c.focal), c.ok) << c.name;
}

TEST(AutoTargetRules, NewCameraFromExifOrTheDialog) {
  // The region with half sides 18 and 12 gives 14.0, the r0 expected again below for the camera
  // made from EXIF data.
  EXPECT_EQ(VxAutoTargetR0(VxRegion(-18.0, -12.0, 18.0, 12.0)), 14.0);
  // Both projects hold photos of the same ids, but the EXIF data hangs on the user's photos alone.
  // A focal length of 24.0 in the new camera therefore proves that it was read from the user's
  // project while the camera went into the working one.
  VxProject working, user;
  // Id 1 is taken by this camera, so the cameras made below are expected as 2 and then 3.
  working.GetCameraList()->Add(new VxCamera(1, 35.0, 0, 0, 0, 0, 10, "alt"));
  AddPhoto(working, 1);
  AddPhoto(user, 1, 24.0, "NIKON D800");
  AddPhoto(working, 2);
  AddPhoto(user, 2, 0.0, "NoFocal");
  VxPhoto* unselected = AddPhoto(working, 3);
  // Without flag 2 the photo is outside the selection and has to keep its camera id 0 when the new
  // camera is handed out.
  unselected->ClearFlag(2);

  // EXIF focal length: no question asked.
  bool asked = false;
  // The lambda notes the call and would also accept the answer, so an unwanted question shows up
  // in the flag.
  const VxAutoTargetAskCamera never = [&](VxAutoTargetCameraAnswer&) { return asked = true; };
  VxCamera* camera = VxAutoTargetAddCamera(working, &user, 1, never);
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(asked);
  EXPECT_EQ(camera->GetId(), 2u);
  // The name is the EXIF model followed by the focal length with one decimal and the unit.
  EXPECT_STREQ(camera->GetName().chars(), "NIKON D800 24.0 mm");
  EXPECT_DOUBLE_EQ(camera->c, 24.0);
  EXPECT_DOUBLE_EQ(camera->r0, 14.0);
  EXPECT_EQ(working.FindPhoto(1)->GetCamera().GetId(), 2u);
  // The call named photo 1, yet photo 2 gets the camera too: the given id selects the source of
  // the EXIF data, while the camera goes to the selected photos of the working project.
  EXPECT_EQ(working.FindPhoto(2)->GetCamera().GetId(), 2u);
  EXPECT_EQ(working.FindPhoto(3)->GetCamera().GetId(), 0u);

  // No focal length: the dialog's answer; a template replaces r0 too.
  VxAutoTargetCameraAnswer seen;
  // This is the 35 mm camera with r0 = 10. The result below takes its r0 but keeps the typed 8.0
  // as c, so the template does not override the answer's focal length.
  const VxCamera* templ = working.GetCameraList()->First();
  camera = VxAutoTargetAddCamera(working, &user, 2, [&](VxAutoTargetCameraAnswer& answer) {
    // Copied before the answer is overwritten, to check that the model name was filled in as the
    // proposed designation.
    seen = answer;
    answer.designation = QStringLiteral("Test");
    answer.focalLength = 8.0;
    answer.templ = templ;
    return true;
  });
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(seen.designation, QStringLiteral("NoFocal"));
  EXPECT_EQ(camera->GetId(), 3u);
  EXPECT_STREQ(camera->GetName().chars(), "Test 8.0 mm");
  EXPECT_DOUBLE_EQ(camera->c, 8.0);
  EXPECT_DOUBLE_EQ(camera->r0, 10.0);

  // Cancelled, unattended (no question possible), or an unknown photo.
  const int before = working.GetCameraList()->Count();
  EXPECT_EQ(VxAutoTargetAddCamera(working, &user, 2, [](VxAutoTargetCameraAnswer&) { return false; }), nullptr);
  EXPECT_EQ(VxAutoTargetAddCamera(working, &user, 2, {}), nullptr);
  EXPECT_EQ(VxAutoTargetAddCamera(working, &user, 9, never), nullptr);
  // An unchanged count shows that none of the three refused calls left a half-made camera in the
  // list.
  EXPECT_EQ(working.GetCameraList()->Count(), before);
}

TEST(AutoTargetRules, DetectionAndOrientationLines) {
  // Both log classes look up a photo's texts by its id in this map; an id that is not in it, such
  // as 7 below, leaves no line.
  VxAutoPhotoTexts photos;
  photos[1] = {QStringLiteral("1 - a.jpg"), QStringLiteral("info 1"), true};
  photos[2] = {QStringLiteral("2 - b.jpg"), QStringLiteral("info 2"), true};
  Lines log;
  VxAutoTargetDetectLog detect(log, photos);
  detect.Start(2);
  // The range is one more than the number of photos.
  EXPECT_EQ(detect.Range(), 3);
  std::vector<unsigned int> ids;
  for (unsigned id = 1; id <= 60; ++id) ids.push_back(id);
  // In these messages 1434 announces a photo by its id, 1435 brings its result with the time in
  // milliseconds and the ids found, and 1424 ends the run.
  detect.Handle(1434, 1, 0, {});
  EXPECT_EQ(detect.PhotoInfo(), QStringLiteral("info 1"));
  detect.Handle(1435, 1, 2500, ids);
  detect.Handle(1435, 7, 10, ids);  // unknown photo: nothing
  detect.Stopping();
  // The end message is answered through the return value only; the golden list has no line for it.
  EXPECT_EQ(detect.Handle(1424, 0, 0, {}), VxAutoProgressAction::RunEnded);

  // Writes to the same sink as the detection, so one golden list covers both stages in sequence.
  VxAutoTargetOrientLog orient(log, photos);
  orient.Start();
  VxAutoOrientFigures figures;
  // 1445 reports a pair that was found. 1524 with two ids reports the pair being oriented, and
  // with 0, 0 the final absolute and global stage.
  orient.Handle(1445, 1, 2, figures);
  figures.oriented = 2;
  figures.toOrient = 3;
  figures.objPoints = 57;
  // Given in millimetres and shown in micrometres with two decimals: 0.00123 mm becomes 1.23 µm.
  figures.sigma0Mm = 0.00123;
  orient.Handle(1524, 1, 2, figures);
  EXPECT_EQ(orient.OrientedText(), QStringLiteral("2 / 3"));
  EXPECT_EQ(orient.PointsText(), QStringLiteral("57"));
  EXPECT_EQ(orient.AccuracyText(), QString::fromUtf8("1.23 µm"));
  // Two of three photos are 66.7 percent, cut to the whole number 66, not rounded up.
  EXPECT_EQ(orient.StageValue(), 66);
  orient.Handle(1524, 0, 0, figures);
  // The final stage starts its own bar at 0 although the figures still say 2 of 3; the overall bar
  // stands at 70 by then.
  EXPECT_EQ(orient.StageValue(), 0);
  EXPECT_EQ(orient.OverallValue(), 70);
  orient.Stopping();

  const QString blanks(17, QLatin1Char(' '));
  // Ids are padded to two places and each is followed by a blank, the last one too, so the
  // expected lines end in a blank.
  auto idLine = [&](int from, int to) {
    QString line = blanks;
    for (int id = from; id <= to; ++id) line += QString::asprintf("%2d ", id);
    return "P " + line;
  };
  // Blanks count here: "P  " is a text of one blank and "P " an empty text. The log file treats
  // them differently, keeping the first and leaving out the second. The 60 ids break after 26 to a
  // line, and the stop message comes plain from the detection but stamped from the orientation.
  const std::vector<QString> golden = {
      "F  ",
      "F " + QString(58, QLatin1Char('*')),
      "F * VEXAMETRIC Automatic Target Detection Start",
      "F  ",
      "S Starte Analyse der digitalen Bilder....",
      "P  ",
      "P Analysiere Bild 1 - a.jpg",
      "S Gefundene Zielmarken: 60   @ 2.5s",
      idLine(1, 26),
      idLine(27, 52),
      idLine(53, 60),
      "P ",
      "P Automatische Orientierung wird abgebrochen..... (Kann 1-2 Minuten dauern)",
      "S Starte Orientierung der Bilder....",
      "P  ",
      "S Bildpaar gefunden: 1 - a.jpg --- 2 - b.jpg",
      "S Orientiere 1 - a.jpg --- 2 - b.jpg",
      "P  ",
      "S Absolute und Globale Orientierung",
      "S Automatische Orientierung wird abgebrochen..... (Kann 1-2 Minuten dauern)",
  };
  EXPECT_EQ(log.lines, golden);
  // A total of zero must give 0 instead of a division by zero.
  EXPECT_EQ(VxAutoTargetStagePercent(5, 0), 0);
  EXPECT_EQ(VxAutoTargetStagePercent(3, 3), 100);
}

namespace {

// Supplies a fixed pixel size, so that accuracies in millimetres can be turned into pixels without
// an image.
class SizedPhoto : public VxPhoto {
 public:
  double GetPixelSize() override { return 0.004; }
};

}  // namespace

TEST(AutoTargetRules, ResultFiguresTimeAndLog) {
  VxProject working;
  for (unsigned id = 1; id <= 4; ++id) {
    auto* photo = new SizedPhoto;
    photo->SetId(id);
    // Photos 1 to 3 are oriented and the fourth is not. Each has five image points, so the
    // expected 15 shows that the points of the fourth are left out; with them it would be 20.
    photo->SetHasAOR(id <= 3);
    for (unsigned k = 0; k < 5; ++k) photo->GetImoList()->Add(new VxPoint);
    working.GetPhotoList()->Add(photo);
  }
  for (int k = 0; k < 7; ++k) working.GetCooList()->Add(new VxPoint);
  // 3723.9 s are 1 h, 2 min and 3.9 s; the fraction is cut, which gives 01:02:03. The accuracies
  // are divided by the pixel size: 0.002 / 0.004 = 0.5 and 0.003 / 0.004 = 0.75 pixel.
  const VxAutoTargetResult r = VxAutoTargetResultOf(working, 0.002, 0.003, 3723.9);
  EXPECT_EQ(r.timeText, QStringLiteral("01:02:03"));
  EXPECT_EQ(r.orientedText, QStringLiteral("3 / 4"));
  EXPECT_EQ(r.imoText, QStringLiteral("15"));
  EXPECT_EQ(r.pointsText, QStringLiteral("7"));
  EXPECT_EQ(r.accuracyText, QString::fromUtf8("2.00 µm  |  0.500 Pixel"));
  EXPECT_EQ(r.totalAccuracyText, QString::fromUtf8("3.00 µm  |  0.750 Pixel"));
  const std::vector<QString> lines = r.LogLines();
  // An assertion, because the fixed indexes below would otherwise read past the end of a shorter
  // list.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[3], QStringLiteral("Orientated Images: 3 / 4"));
  EXPECT_EQ(lines[7], QStringLiteral("Automatic Orientation Time: 01:02:03"));
  EXPECT_EQ(VxAutoTargetResultOf(working, 0, 0, 59.99).timeText, QStringLiteral("00:00:59"));
  // Nothing oriented: a mean pixel size of 1 mm.
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next()) photo->SetHasAOR(false);
  // The photos still report 0.004 mm, so the 0.002 pixel shows that unoriented photos do not enter
  // the mean.
  EXPECT_EQ(VxAutoTargetResultOf(working, 0.002, 0.002, 0).accuracyText, QString::fromUtf8("2.00 µm  |  0.002 Pixel"));
}

TEST(AutoTargetRules, CalibrationSectionAndCameraChoice) {
  // The same untouched camera is used for both tables: the flag alone decides between empty fields
  // and formatted zeros.
  VXKalibCamera kalib;
  EXPECT_FALSE(VxAutoTargetCalibTableOf(kalib, false).enabled);
  EXPECT_TRUE(VxAutoTargetCalibTableOf(kalib, false).values[1].isEmpty());
  const VxAutoTargetCalibTable table = VxAutoTargetCalibTableOf(kalib, true);
  EXPECT_TRUE(table.enabled);
  // The first value is written with two decimals, the second with nine.
  EXPECT_EQ(table.values[0], QStringLiteral("0.00"));
  EXPECT_EQ(table.values[1], QStringLiteral("0.000000000"));
  EXPECT_EQ(table.sigmas[4], QStringLiteral("0.000000000"));

  // Replacing is preset exactly when it can be chosen; otherwise both the choice and its default
  // are off.
  const VxAutoTargetReplaceChoice present = VxAutoTargetReplaceChoiceOf(true),
                                  absent = VxAutoTargetReplaceChoiceOf(false);
  EXPECT_TRUE(present.replace);
  EXPECT_TRUE(present.enabled);
  EXPECT_FALSE(absent.replace);
  EXPECT_FALSE(absent.enabled);
}

TEST(AutoTargetRules, CalibrationLineBesideTheLog) {
  QTemporaryDir dir;
  const QString log = dir.filePath("field.alog");
  EXPECT_EQ(VxAutoTargetCsvName(log), dir.filePath("field.csv"));
  ASSERT_TRUE(VxAutoTargetAppendCalibLine(log, QStringLiteral("a\tb\t1.5")));
  QFile csv(dir.filePath("field.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // The line end is written in front of the line and none follows it, so a new file begins with an
  // empty line. Tabs become semicolons.
  EXPECT_EQ(csv.readAll(), QByteArray("\na;b;1.5"));
  // The folder does not exist, and the failure has to come back as false.
  EXPECT_FALSE(VxAutoTargetAppendCalibLine(dir.filePath("missing/x.alog"), QStringLiteral("x")));
}

// The detection, orientation and result pages' lines of a scripted run as
// the log file receives them, on a standing clock: each line after a line
// end, empty list lines left out, a photo without pixel size counted as
// 1 mm.
TEST(AutoTargetRules, ScriptedRunGivesTheGoldenLogFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("field.alog");
  // The empty braces zero the fields not set below, the seconds among them. tm_year counts from
  // 1900 and tm_mon from 0, but only the time of day, 14:05:00, shows in the golden text.
  std::tm start{};
  start.tm_year = 126;
  start.tm_mon = 11;
  start.tm_mday = 19;
  start.tm_hour = 14;
  start.tm_min = 5;
  start.tm_isdst = -1;
  VxManualClock clock(start);
  // The clock is shared by the whole program and this one is a local object, so the previous clock
  // must be back before the test returns. Only EXPECT checks stand in between, because a failed
  // ASSERT would leave the function early.
  VxClock* previous = VxSetClock(&clock);
  CXListBox::SetLogFilename(file);
  VxAutoPhotoTexts photos;
  photos[1] = {QStringLiteral("1 - a.jpg"), QStringLiteral("info 1"), true};
  photos[2] = {QStringLiteral("2 - b.jpg"), QStringLiteral("info 2"), true};
  std::vector<unsigned int> ids;
  // Starting at 11 moves the line breaks to 36 and 62, which shows that they follow the count of
  // 26 and not the id.
  for (unsigned id = 11; id <= 70; ++id) ids.push_back(id);
  {
    // Two list boxes, one for each log, share the one static log file name, so their lines end up
    // in one file in the order of the calls.
    CXListBox list2, list3;
    VxAutoPageLog log2(&list2, false), log3(&list3, false);
    VxAutoTargetDetectLog detect(log2, photos);
    detect.Start(2);
    detect.Handle(1434, 1, 0, {});
    // The stamps cut the running time to whole seconds: 2.5 s gives 14:05:02, a further 0.75 s
    // makes 3.25 and gives 14:05:03, and one more second gives 14:05:04.
    clock.AdvanceSeconds(2.5);
    detect.Handle(1435, 1, 2500, ids);
    detect.Handle(1434, 2, 0, {});
    clock.AdvanceSeconds(0.75);
    // The 750 ms appear rounded as 0.8s. The ids stay in the given order, 12 before 5, and the 5
    // is padded to two places.
    detect.Handle(1435, 2, 750, {12, 5});
    EXPECT_EQ(detect.Handle(1424, 0, 0, {}), VxAutoProgressAction::RunEnded);

    VxAutoTargetOrientLog orient(log3, photos);
    orient.Start();
    VxAutoOrientFigures figures;
    orient.Handle(1445, 1, 2, figures);
    clock.AdvanceSeconds(1.0);
    figures.oriented = 2;
    figures.toOrient = 2;
    figures.objPoints = 57;
    figures.sigma0Mm = 0.00123;
    orient.Handle(1524, 1, 2, figures);
    orient.Handle(1524, 0, 0, figures);
    orient.Stopping();
    EXPECT_EQ(orient.Handle(1424, 0, 0, figures), VxAutoProgressAction::RunEnded);
  }
  VxProject working;
  auto* photo = new VxPhoto;
  photo->SetId(1);
  photo->SetHasAOR(true);
  working.GetPhotoList()->Add(photo);
  // The result lines bypass the list boxes and go straight to the file. The running time of 65 s
  // appears in them as 00:01:05.
  for (const QString& line : VxAutoTargetResultOf(working, 0.002, 0.003, 65.0).LogLines())
    CXListBox::WriteLogFile(line, true);
  // The name is static; left set, it would send the log lines of later tests to this test's
  // temporary folder.
  CXListBox::SetLogFilename(QString());
  VxSetClock(previous);

  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  const QString blanks(17, QLatin1Char(' '));
  auto idLine = [&](unsigned from, unsigned to) {
    QString line = blanks;
    for (unsigned id = from; id <= to; ++id) line += QString::asprintf("%2u ", id);
    return line + "\n";
  };
  // The text opens with a line end and has none after its last blank, because the file gets the
  // line end in front of each line. The total accuracy is absent, since the result's log lines
  // hold just the first accuracy.
  const QString golden = QString::fromUtf8(
                             "\n"
                             " \n"
                             "**********************************************************\n"
                             "* VEXAMETRIC Automatic Target Detection Start\n"
                             " \n"
                             "14:05:00   Starte Analyse der digitalen Bilder....\n"
                             " \n"
                             "Analysiere Bild 1 - a.jpg\n"
                             "14:05:02   Gefundene Zielmarken: 60   @ 2.5s\n") +
                         idLine(11, 36) + idLine(37, 62) + idLine(63, 70) +
                         QString::fromUtf8(
                             "Analysiere Bild 2 - b.jpg\n"
                             "14:05:03   Gefundene Zielmarken: 2   @ 0.8s\n"
                             "                 12  5 \n"
                             "14:05:03   Starte Orientierung der Bilder....\n"
                             " \n"
                             "14:05:03   Bildpaar gefunden: 1 - a.jpg --- 2 - b.jpg\n"
                             "14:05:04   Orientiere 1 - a.jpg --- 2 - b.jpg\n"
                             " \n"
                             "14:05:04   Absolute und Globale Orientierung\n"
                             "14:05:04   Automatische Orientierung wird abgebrochen..... (Kann 1-2 Minuten dauern)\n"
                             " \n"
                             " \n"
                             "******* Orientation Result *********\n"
                             "Orientated Images: 1 / 1\n"
                             "Accuracy 2.00 µm  |  0.002 Pixel\n"
                             "Generated Imo: 0\n"
                             "Generated Coo: 0\n"
                             "Automatic Orientation Time: 00:01:05\n"
                             " ");
  const QString text = QString::fromUtf8(read.readAll());
  EXPECT_EQ(text.toStdString(), golden.toStdString());
}
