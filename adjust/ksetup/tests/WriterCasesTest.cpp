// Edge cases and statuses of the input writer in one table: each case
// builds a small job, writes it, and checks the result, the status and what
// the files hold. Every refusal leaves no input file behind.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "adjust/common/KavrinOrRecord.h"
#include "adjust/ksetup/tests/KsetupTestKit.h"

namespace ksetup_test {
namespace {

// std::getline drops the newline and yields nothing after a final one, so "a\nb\n" gives two lines
// and the size checks below count text lines. A last line without its newline gives the same
// result, so these counts do not prove that the file ends with one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Cuts the file into slices of 234 bytes and decodes each one. The loop condition passes over a
// shorter tail, so the number of records returned does not prove the exact file size.
// EarlierFilesAreReplaced compares the size itself.
std::vector<KavrinOrRecord> Records(const EngineTestDir& dir) {
  const std::string bytes = dir.Read("KAVRIN.OR");
  std::vector<KavrinOrRecord> records;
  for (size_t k = 0; k + 234 <= bytes.size(); k += 234) {
    KavrinOrRecord r;
    KavrinOrDecode(reinterpret_cast<const unsigned char*>(bytes.data() + k), r);
    records.push_back(r);
  }
  return records;
}

// The field is 12 characters wide with the number at the right, so 1 becomes eleven blanks and
// "1". The explicit length 12 keeps those blanks and does not depend on where the text ends in the
// buffer.
std::string Name(int number) {
  char n[13];
  KavrinNumberName(number, n);
  return std::string(n, 12);
}

// The base job: camera 1, photos 1 and 2, points 1 … 4 seen by both.
void Base(VexaKavrinSetup& w, int photos = 2) {
  // A later SetKavrinParam call replaces these values, which is how several cases put their own
  // job control on top of the base job.
  w.SetKavrinParam(5, 0.005, 0.01, 0.01, 0.01, "1.", "m");
  // The camera has to come before its photos, because AddPhoto refuses a photo whose camera is
  // unknown.
  w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
  for (int k = 1; k <= photos; ++k) w.AddPhoto(k, 1, k, 0.0, 10.0, 0.0, 0.0, 0.0);
  // Points 1 and 2 get code 123 and points 3 and 4 get code 0. The Y values are 2, 4, 6 and 8,
  // which the mass centre check of the Y-sign case relies on.
  for (int p = 1; p <= 4; ++p) w.AddPoint(p, p <= 2 ? 123 : 0, p, 2.0 * p, 0.5);
}
// Needs the photos and points of Base first, with the same photo count, since an observation of a
// missing photo or point is refused and changes the status. x depends only on the point and y only
// on the photo, so a line of the IMS file shows which observation it came from: photo 2, point 1
// gives 0.1 and -0.2.
void BaseObservations(VexaKavrinSetup& w, int photos = 2) {
  for (int k = 1; k <= photos; ++k)
    for (int p = 1; p <= 4; ++p) w.AddImo(k, p, 0.1 * p, -0.1 * k);
}

// One row of the table. The job only fills the writer; the Table test makes the write call and
// then compares result and status. The check runs only after a successful write and may be nullptr
// when result and status say enough.
struct Case {
  const char* name;
  std::function<void(VexaKavrinSetup&, const EngineTestDir&)> job;
  bool written;  // result of WriteKavrinFiles
  // Read after the write, but it may stem from an earlier Add call: statuses 1, 2 and 4 appear
  // together with written = true, so a nonzero status alone does not mean that the files are
  // absent.
  int status;
  std::function<void(VexaKavrinSetup&, const EngineTestDir&)> check;
};

// The table is built once, on the first call. The lambdas capture nothing, so a case can reach
// only the writer and directory passed to it, and rows can be added or moved without affecting
// others.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"two photos: no reordering, BAND 12",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         BaseObservations(w);
       },
       true, 0,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         // Two photos at 6 per photo give 12. The general formula 6 + 6 · 1 for neighbouring
         // records gives 12 too, so this case cannot tell the two rules apart.
         EXPECT_EQ(w.GetBand(), 12);
         EXPECT_EQ(Lines(d.Read("KAVRIN.PAR"))[3], "BAND        12          Bandwidth");
         const auto r = Records(d);
         ASSERT_EQ(r.size(), 2u);
         EXPECT_EQ(std::string(r[0].name), Name(1));
         EXPECT_EQ(std::string(r[1].name), Name(2));
       }},
      {"a photo whose observations all failed is not counted",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         // Three photos are added but only 1 and 2 get observations. The one attempt for photo 3
         // fails and sets status 2, yet the write goes through with NBLD 2 and two records.
         Base(w, 3);
         BaseObservations(w);
         EXPECT_FALSE(w.AddImo(3, 99, 0.0, 0.0));  // point 99 was never added
       },
       true, 2,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         EXPECT_EQ(w.GetNbld(), 2);
         EXPECT_EQ(Lines(d.Read("KAVRIN.PAR"))[0], "NBLD         2          Number of Photos");
         EXPECT_EQ(Records(d).size(), 2u);
       }},
      {"status 1: the observation's photo was not added",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         BaseObservations(w);
         // The refused observation sets status 1 and is left out of the counts: GetNbpp stays at
         // 2, the two photos that see each base point.
         EXPECT_FALSE(w.AddImo(9, 1, 0.0, 0.0));
       },
       true, 1, [](VexaKavrinSetup& w, const EngineTestDir&) { EXPECT_EQ(w.GetNbpp(), 2); }},
      {"distance with sigma 0: true, nothing written",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         EXPECT_TRUE(w.AddAob(123, 1, 2, 5.0, 0.0));
         EXPECT_TRUE(w.AddAob(123, 1, 3, 5.0, -1.0));
         // Ordered comparisons with NaN are false, so a plain test for sigma <= 0 would let this
         // one through. It has to be left out like 0 and -1.0, with true returned and the status
         // still 0.
         EXPECT_TRUE(w.AddAob(123, 1, 4, 5.0, std::numeric_limits<double>::quiet_NaN()));
         BaseObservations(w);
       },
       true, 0,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         EXPECT_EQ(Records(d).size(), 2u);
         // No distance was kept, so there are no point parameters, and the two image observations
         // per point are all that GetNopp has to count.
         EXPECT_EQ(w.GetNptp(), 0);
         EXPECT_EQ(w.GetNopp(), 2);
       }},
      {"status 4: a distance end was not added",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         // The missing point 77 is tried as second and then as first end, so that both ends are
         // known to be looked up. The write still succeeds, with the two photo records only.
         EXPECT_FALSE(w.AddAob(123, 1, 77, 5.0, 0.01));
         EXPECT_FALSE(w.AddAob(123, 77, 1, 5.0, 0.01));
         BaseObservations(w);
       },
       true, 4, [](VexaKavrinSetup&, const EngineTestDir& d) { EXPECT_EQ(Records(d).size(), 2u); }},
      {"a photo of an unknown camera: false, status unchanged",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         EXPECT_FALSE(w.AddPhoto(3, 2, 0, 0, 0, 0, 0, 0));
         // This has to stand before the AddImo call below, which sets status 1 for the photo that
         // was never created. The status expected at the end comes from that call and not from the
         // refused photo.
         EXPECT_EQ(w.GetStatus(), 0);
         BaseObservations(w);
         EXPECT_FALSE(w.AddImo(3, 1, 0.0, 0.0));  // the photo does not exist
       },
       true, 1, nullptr},
      {"a second observation in the same photo is counted, not written",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         BaseObservations(w);
         // Photo 2 already has an observation of point 1 from BaseObservations. Point 1 now has
         // three accepted image observations and one distance, which matches the 3 and 3 + 1 = 4
         // expected below.
         EXPECT_TRUE(w.AddImo(2, 1, 9.0, 9.0));
         EXPECT_TRUE(w.AddAob(123, 1, 2, 5.0, 0.01));
       },
       true, 0,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         EXPECT_EQ(w.GetNbpp(), 3);
         EXPECT_EQ(w.GetNopp(), 4);
         const auto ims = Lines(d.Read("KAVRIN.IMS"));
         EXPECT_EQ(ims[0], "           1    1    0.1000   -0.1000");
         // The first observation, 0.1 and -0.2, is the one written; the later 9.0 and 9.0 appears
         // nowhere.
         EXPECT_EQ(ims[1], "           1    2    0.1000   -0.2000");
         // Record 3 is the distance, the first record after the two photos. Its line carries zeros
         // in place of image coordinates.
         EXPECT_EQ(ims[2], "           1    3    0.0000    0.0000");
         EXPECT_EQ(ims[3], "           2    1    0.2000   -0.1000");
       }},
      {"photo 7 of the calibrated camera: \"Cal\" in the record name only",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         // Only camera 4 is calibrated, so photo 7 gets the prefix and photo 8 of camera 5 serves
         // as the counterexample. The one calibration value set here gives NSAP 1.
         w.SetKalibCameraId(4);
         w.SetKalibPrincipalDistance(0.5);
         w.AddCamera(4, 35.0, 0.0, 0.0, 0.0, 0.0, 10.0);
         w.AddCamera(5, 24.0, 0.0, 0.0, 0.0, 0.0, 8.0);
         w.AddPhoto(7, 4, 0, 0, 10, 0, 0, 0);
         w.AddPhoto(8, 5, 1, 0, 10, 0, 0, 0);
         w.AddPoint(1, 0, 0, 0, 0);
         w.AddPoint(2, 0, 1, 0, 0);
         for (int k : {7, 8})
           for (int p : {1, 2}) w.AddImo(k, p, 0.0, 0.0);
       },
       true, 0,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         EXPECT_EQ(w.GetNsap(), 1);
         const auto r = Records(d);
         ASSERT_EQ(r.size(), 2u);
         // The prefix takes three of the 12 characters, and the number is set to the right in the
         // other nine: eight blanks and "7".
         EXPECT_EQ(std::string(r[0].name), "Cal        7");
         EXPECT_EQ(std::string(r[1].name), Name(8));
         for (const char* f : {"KAVRIN.IMS", "KAVRIN.GPS", "KAVRIN.PAR", "KAVRIN.JCP"})
           EXPECT_EQ(d.Read(f).find("Cal "), std::string::npos) << f;
         // Five lines more than the 18 of a job without calibration parameters.
         EXPECT_EQ(Lines(d.Read("KAVRIN.PAR")).size(), 23u);
       }},
      {"calibration values all below -0.5: NSAP 0, no prefix, 18 lines",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         // Naming the calibrated camera is not enough. No calibration value is set here, so NSAP
         // stays 0 and photo 1 keeps its plain name although it belongs to that camera.
         w.SetKalibCameraId(1);
         Base(w);
         BaseObservations(w);
       },
       true, 0,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         EXPECT_EQ(w.GetNsap(), 0);
         EXPECT_EQ(Lines(d.Read("KAVRIN.PAR")).size(), 18u);
         EXPECT_EQ(std::string(Records(d)[0].name), Name(1));
       }},
      {"angles: 200 and -200 stay, 250 is -150, 650 is 250",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
         // Angles beyond ±200 are shifted by 400 once, not reduced to a full turn: 250 - 400 =
         // -150 and 650 - 400 = 250, which is still beyond 200. The limits 200 and -200 themselves
         // stay, so both signs can occur for the same direction.
         w.AddPhoto(1, 1, 0, 0, 10, 200.0, -200.0, 250.0);
         w.AddPhoto(2, 1, 0, 0, 10, 650.0, -650.0, 0.0);
         w.AddPoint(1, 0, 0, 0, 0);
         w.AddPoint(2, 0, 0, 0, 0);
         for (int k : {1, 2})
           for (int p : {1, 2}) w.AddImo(k, p, 0.0, 0.0);
       },
       true, 0,
       [](VexaKavrinSetup&, const EngineTestDir& d) {
         const auto r = Records(d);
         ASSERT_EQ(r.size(), 2u);
         // The factor is 200 / π, the number of gon in a radian. The comparison is exact, so a
         // writer that multiplied by π / 200 instead could fail on the last bit. The EXPECT_NEAR
         // against M_PI below checks the factor itself.
         EXPECT_EQ(r[0].angles[0], 200.0 / 63.66197723675813);
         EXPECT_EQ(r[0].angles[1], -200.0 / 63.66197723675813);
         EXPECT_EQ(r[0].angles[2], -150.0 / 63.66197723675813);
         EXPECT_EQ(r[1].angles[0], 250.0 / 63.66197723675813);
         EXPECT_EQ(r[1].angles[1], -250.0 / 63.66197723675813);
         EXPECT_NEAR(r[0].angles[0], M_PI, 1e-15);
       }},
      {"no distances: IMS ends with the marker, NPTP 0",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         BaseObservations(w);
       },
       true, 0,
       [](VexaKavrinSetup&, const EngineTestDir& d) {
         const auto ims = Lines(d.Read("KAVRIN.IMS"));
         EXPECT_EQ(ims.back(), "[GeodeticObs    1    0.0000    0.0000");
         // Two photos times four points make eight lines, and the marker is the ninth.
         EXPECT_EQ(ims.size(), 9u);
         EXPECT_EQ(Lines(d.Read("KAVRIN.PAR"))[5], "NPTP         0          Number of Point Parameters");
       }},
      {"distance 5-9 after 12 photos: record 13, \"10012\", parameters 2 and 5",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
         for (int k = 1; k <= 12; ++k) w.AddPhoto(100 + k, 1, k, 0, 10, 0, 0, 0);
         for (int p = 1; p <= 9; ++p) w.AddPoint(p, 0, p, 0, 0);
         // The distance is added before any observation exists, so its ends can only be checked
         // for existence here. Whether they have enough rays is settled when the files are
         // written.
         EXPECT_TRUE(w.AddAob(123, 5, 9, 4.0, 0.01));
         for (int k = 1; k <= 12; ++k)
           for (int p = 1; p <= 9; ++p) w.AddImo(100 + k, p, 0.0, 0.0);
       },
       true, 0,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         const auto r = Records(d);
         ASSERT_EQ(r.size(), 13u);
         EXPECT_EQ(r[12].kind, 2);
         EXPECT_EQ(r[12].record, 13);
         // The name is 10000 plus the record number minus one: record 13 gives 10012, and record 4
         // in the next case gives 10003.
         EXPECT_EQ(std::string(r[12].name), "10012");
         // Distance ends take three parameters each, numbered on from end to end. The values
         // stored are 2, 5, 8, 11 and so on, so one distance gives 2 and 5 with NPTP 2 · 3 = 6.
         EXPECT_EQ(r[12].param1, 2);
         EXPECT_EQ(r[12].param2, 5);
         // In a distance record the camera field holds the type passed to AddAob, here 123.
         EXPECT_EQ(r[12].camera, 123);
         EXPECT_EQ(w.GetNptp(), 6);
       }},
      {"a distance added before the photos still follows them",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
         for (int p = 1; p <= 4; ++p) w.AddPoint(p, 0, p, 0, 0);
         EXPECT_TRUE(w.AddAob(1, 3, 4, -1.0, 0.01));
         w.AddPhoto(1, 1, 0, 0, 10, 0, 0, 0);
         EXPECT_TRUE(w.AddAob(123, 1, 2, 1.0, 0.02));
         w.AddPhoto(2, 1, 0, 0, 10, 0, 0, 0);
         // The replacement keeps the place of the first entry. Distance 3-4 therefore stays record
         // 3, ahead of 1-2, but carries -1.5 and 0.03. Appending it instead would swap the two
         // records and their parameter numbers.
         EXPECT_TRUE(w.AddAob(1, 3, 4, -1.5, 0.03));  // same type and ends: replaces the first
         for (int k : {1, 2})
           for (int p = 1; p <= 4; ++p) w.AddImo(k, p, 0.0, 0.0);
       },
       true, 0,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         const auto r = Records(d);
         ASSERT_EQ(r.size(), 4u);
         EXPECT_EQ(r[0].kind, 1);
         EXPECT_EQ(r[1].kind, 1);
         EXPECT_EQ(r[2].record, 3);
         EXPECT_EQ(std::string(r[2].end1), Name(3));
         EXPECT_EQ(r[2].observed, -1.5);
         EXPECT_EQ(r[2].sigma, 0.03);
         EXPECT_EQ(r[2].camera, 1);
         EXPECT_EQ(r[3].record, 4);
         EXPECT_EQ(std::string(r[3].name), "10003");
         EXPECT_EQ(std::string(r[3].end1), Name(1));
         EXPECT_EQ(r[2].param1, 2);
         EXPECT_EQ(r[2].param2, 5);
         EXPECT_EQ(r[3].param1, 8);
         EXPECT_EQ(r[3].param2, 11);
         EXPECT_EQ(w.GetNptp(), 12);
       }},
      {"job control reals always carry a decimal point",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         BaseObservations(w);
         // Replaces the values set by Base. The whole numbers become "1." and "2.", and in 1e-05
         // the point has to go before the exponent, giving "1.e-05". The integer after MAXI takes
         // no point.
         w.SetKavrinParam(7, 1.0, 2.0, 0.015, 1e-05, "1.", "mm");
       },
       true, 0,
       [](VexaKavrinSetup&, const EngineTestDir& d) {
         EXPECT_EQ(d.Read("KAVRIN.JCP"), "MAXI 7\nSEBI 1.\nSEOX 2.\nSEOY 0.015\nSEOZ 1.e-05\nUUSC 1.\nUUNM mm\n");
       }},
      {"unit texts keep 49 characters",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         BaseObservations(w);
         // The ä takes two bytes in UTF-8, so the text has 51 characters in 52 bytes. Keeping 49
         // characters means keeping 50 bytes; a cut after 49 bytes would split the ä and leave
         // half a character in the file.
         const std::string longName = std::string(48, 'a') + "\xc3\xa4" + "bc";  // 48 + ä + 2
         // The null unit text is written as an empty one: the line keeps its keyword and the blank
         // after it.
         w.SetKavrinParam(7, 1.0, 1.0, 1.0, 1.0, nullptr, longName.c_str());
       },
       true, 0,
       [](VexaKavrinSetup&, const EngineTestDir& d) {
         const auto jcp = Lines(d.Read("KAVRIN.JCP"));
         EXPECT_EQ(jcp[5], "UUSC ");
         EXPECT_EQ(jcp[6], "UUNM " + std::string(48, 'a') + "\xc3\xa4");
       }},
      {"single-point option: one-ray full control written, others code 0",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         w.SetAllowSinglePointObervation(true);
         Base(w);
         BaseObservations(w);
         w.AddPoint(5, 123, 5.0, 5.0, 5.0);  // one ray, full control: written
         w.AddPoint(6, 3, 6.0, 6.0, 6.0);    // one ray, height only: not written
         w.AddImo(2, 5, 0.5, 0.5);
         w.AddImo(1, 6, 0.6, 0.6);
       },
       true, 0,
       [](VexaKavrinSetup&, const EngineTestDir& d) {
         const auto gps = Lines(d.Read("KAVRIN.GPS"));
         ASSERT_EQ(gps.size(), 5u);
         // Point 1 was added with code 123 but is written with 0, because under this option the
         // code is kept for the one-ray point 5. The 17 characters are the 12 of the name and the
         // 5 of the code column.
         EXPECT_EQ(gps[0].substr(0, 17), Name(1) + "    0");
         EXPECT_EQ(gps[4], Name(5) + "  123         5.0000         5.0000         5.0000");
       }},
      {"Y-sign option: Y of written points negated, mass centre as handed over",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         w.SetChangeYSign(true);
         Base(w);
         BaseObservations(w);
         w.AddPoint(5, 0, 0.0, 10.0, 0.0);  // not observed, not written
       },
       true, 0,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         const auto gps = Lines(d.Read("KAVRIN.GPS"));
         EXPECT_EQ(gps[0], Name(1) + "  123         1.0000        -2.0000         0.5000");
         // (2 + 4 + 6 + 8 + 10) / 5 = 6. The mean therefore includes point 5, which is not
         // observed, and uses the Y values before their sign is changed. Without point 5 it would
         // be 5, and with negated values -6.
         EXPECT_EQ(Lines(d.Read("KAVRIN.PAR"))[16], "MSSY           6.000    Block Mass Center");
         // The sign change also reaches the stored points: after the write, FindPoint returns -2
         // for point 1, while the unwritten point 5 keeps its 10.
         EXPECT_EQ(w.FindPoint(Name(1).c_str())->y, -2.0);
         EXPECT_EQ(w.FindPoint(Name(5).c_str())->y, 10.0);
       }},
      {"status 12: a distance to a point with one ray is dropped",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         w.AddPoint(5, 0, 5.0, 5.0, 5.0);
         // Accepted at this moment, because point 5 exists. It is dropped only during the write,
         // when point 5 turns out to have a single ray; that sets status 12 without refusing the
         // job.
         EXPECT_TRUE(w.AddAob(123, 1, 5, 3.0, 0.01));
         EXPECT_TRUE(w.AddAob(123, 2, 3, 2.0, 0.01));
         BaseObservations(w);
         w.AddImo(1, 5, 0.0, 0.0);
       },
       true, 12,
       [](VexaKavrinSetup& w, const EngineTestDir& d) {
         const auto r = Records(d);
         ASSERT_EQ(r.size(), 3u);
         // The remaining distance 2-3 moves up to record 3 and parameters 2 and 5, so the dropped
         // one leaves no gap in the numbering.
         EXPECT_EQ(std::string(r[2].end1), Name(2));
         EXPECT_EQ(r[2].param1, 2);
         EXPECT_EQ(r[2].param2, 5);
         EXPECT_EQ(w.GetNptp(), 6);
         EXPECT_EQ(d.Read("KAVRIN.IMS").find(Name(5)), std::string::npos);
         // Point 1 was the other end of the dropped distance, so it must have no line for record 3
         // either.
         EXPECT_EQ(d.Read("KAVRIN.IMS").find(Name(1) + "    3"), std::string::npos);
       }},
      // Refusals: nothing is written.
      {"status 3: fewer than 2 photos",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w, 1);
         BaseObservations(w, 1);
       },
       false, 3, nullptr},
      {"status 10: image x of -10000 does not fit %10.4f",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         BaseObservations(w);
         w.AddPoint(7, 0, 0, 0, 0);
         // -10000.0000 has 11 characters; -9999.9999 is the last negative value that fits into 10.
         w.AddImo(1, 7, -10000.0, 0.0);
         w.AddImo(2, 7, 0.0, 0.0);
       },
       false, 10, nullptr},
      {"status 10: image y of 100000 does not fit",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         // Rounded to four decimals this becomes 100000.0000, 11 characters, although the value
         // itself is below 100000. The limit must therefore be tested on the rounded number. The
         // call stands before BaseObservations because the first observation of a point in a photo
         // is the one written.
         w.AddImo(1, 1, 0.0, 99999.99996);
         BaseObservations(w);
       },
       false, 10, nullptr},
      {"status 10: a coordinate beyond %15.4f",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         // -1000000000.0000 takes 16 characters, while the positive value would just fit into 15.
         // The two observations below are needed because a point without any is not written and
         // its coordinates would not matter.
         w.AddPoint(7, 0, 0.0, -1e9, 0.0);
         BaseObservations(w);
         w.AddImo(1, 7, 0.0, 0.0);
         w.AddImo(2, 7, 0.0, 0.0);
       },
       false, 10, nullptr},
      {"status 10: a coordinate that is not a number",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         // NaN would print as a short text that fits the column, so a width test alone does not
         // catch it.
         w.AddPoint(7, 0, 0.0, 0.0, std::numeric_limits<double>::quiet_NaN());
         BaseObservations(w);
         w.AddImo(1, 7, 0.0, 0.0);
         w.AddImo(2, 7, 0.0, 0.0);
       },
       false, 10, nullptr},
      {"status 10: camera number of 11 characters in %10d",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         // INT_MIN is -2147483648, ten digits and a sign. Base is not used here because it ties
         // its photos to camera 1.
         w.SetKalibCameraId(INT_MIN);
         w.SetKalibPrincipalDistance(0.5);
         w.SetKavrinParam(5, 0.005, 0.01, 0.01, 0.01, "1.", "m");
         w.AddCamera(INT_MIN, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
         w.AddPhoto(1, INT_MIN, 0, 0, 10, 0, 0, 0);
         w.AddPhoto(2, INT_MIN, 0, 0, 10, 0, 0, 0);
         w.AddPoint(1, 0, 0, 0, 0);
         w.AddPoint(2, 0, 0, 0, 0);
         for (int k : {1, 2})
           for (int p : {1, 2}) w.AddImo(k, p, 0.0, 0.0);
       },
       false, 10, nullptr},
      {"status 10: a standard error beyond %16.3f",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         w.SetKalibCameraId(1);
         // 1e13 with three decimals takes 14 + 1 + 3 = 18 characters, two more than the field has.
         w.SetKalibRadialDistort(1e13);
         Base(w);
         BaseObservations(w);
       },
       false, 10, nullptr},
      {"status 10: a job control real that is not finite",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         BaseObservations(w);
         w.SetKavrinParam(5, std::numeric_limits<double>::infinity(), 0.01, 0.01, 0.01, "1.", "m");
       },
       false, 10, nullptr},
      {"status 10: a unit text with a line break",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         Base(w);
         BaseObservations(w);
         // The job control file holds one keyword per line, so this unit text would put a second
         // MAXI line into it.
         w.SetKavrinParam(5, 0.005, 0.01, 0.01, 0.01, "1.", "m\nMAXI 50");
       },
       false, 10, nullptr},
      {"status 11: no room for \"Cal\" before a 10-digit number",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         w.SetKalibCameraId(1);
         w.SetKalibPrincipalDistance(0.5);
         Base(w);
         // Three characters of prefix and ten digits make 13, one more than the name holds. The
         // photo also needs the observations below, since a photo without any gets no record and
         // so no name.
         w.AddPhoto(1000000000, 1, 0, 0, 10, 0, 0, 0);
         BaseObservations(w);
         for (int p = 1; p <= 4; ++p) w.AddImo(1000000000, p, 0.0, 0.0);
       },
       false, 11, nullptr},
      {"status 11: nor before -100000000",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         w.SetKalibCameraId(1);
         w.SetKalibPrincipalDistance(0.5);
         Base(w);
         // The sign counts as a character: nine digits and the minus make ten, and again 13 with
         // the prefix.
         w.AddPhoto(-100000000, 1, 0, 0, 10, 0, 0, 0);
         BaseObservations(w);
         for (int p = 1; p <= 4; ++p) w.AddImo(-100000000, p, 0.0, 0.0);
       },
       false, 11, nullptr},
      {"\"Cal\" fits before 999999999 and -99999999",
       [](VexaKavrinSetup& w, const EngineTestDir&) {
         w.SetKalibCameraId(1);
         w.SetKalibPrincipalDistance(0.5);
         w.SetKavrinParam(5, 0.005, 0.01, 0.01, 0.01, "1.", "m");
         w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
         // The widest numbers that still fit: nine characters each, which together with the prefix
         // fill the 12 exactly.
         w.AddPhoto(999999999, 1, 0, 0, 10, 0, 0, 0);
         w.AddPhoto(-99999999, 1, 0, 0, 10, 0, 0, 0);
         w.AddPoint(1, 0, 0, 0, 0);
         w.AddPoint(2, 0, 0, 0, 0);
         for (int k : {999999999, -99999999})
           for (int p : {1, 2}) w.AddImo(k, p, 0.0, 0.0);
       },
       true, 0,
       [](VexaKavrinSetup&, const EngineTestDir& d) {
         const auto r = Records(d);
         ASSERT_EQ(r.size(), 2u);
         EXPECT_EQ(std::string(r[0].name), "Cal999999999");
         EXPECT_EQ(std::string(r[1].name), "Cal-99999999");
       }},
  };
  return cases;
}

TEST(KsetupCases, Table) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    EngineTestDir dir;
    VexaKavrinSetup w;
    c.job(w, dir);
    EXPECT_EQ(w.WriteKavrinFiles(dir.Path()), c.written);
    EXPECT_EQ(w.GetStatus(), c.status);
    if (!c.written) {
      // googletest evaluates the streamed message only when the expectation fails, so begin() is
      // not dereferenced on an empty set.
      EXPECT_TRUE(dir.Names().empty()) << "left behind: " << *dir.Names().begin();
      continue;
    }
    for (const char* f : kInputFiles) EXPECT_TRUE(dir.Exists(f)) << f;
    // Together with the loop above, exactly five names means that no temporary or backup file is
    // left either.
    EXPECT_EQ(dir.Names().size(), 5u);
    // A std::function made from nullptr is empty and tests false; calling it would throw.
    if (c.check) c.check(w, dir);
  }
}

// Files that cannot be created or written: status 5 … 9, and nothing of the
// call remains. A directory in the way of one file's name makes its rename
// fail after the files before it were already in place.
TEST(KsetupCases, FilesThatCannotBeWritten) {
  const struct {
    const char* blocked;
    int status;
  } cases[] = {{"KAVRIN.IMS", 5}, {"KAVRIN.GPS", 6}, {"KAVRIN.OR", 7}, {"KAVRIN.PAR", 8}, {"KAVRIN.JCP", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    EngineTestDir dir;
    ASSERT_EQ(::mkdir(dir.File(c.blocked).c_str(), 0700), 0);
    // An empty directory could be cleared away by a plain remove call. The entry inside prevents
    // that, so the name stays blocked whatever the writer tries first.
    ASSERT_EQ(::mkdir(dir.File(std::string(c.blocked) + "/x").c_str(), 0700), 0);  // not empty
    VexaKavrinSetup w;
    Base(w);
    BaseObservations(w);
    EXPECT_FALSE(w.WriteKavrinFiles(dir.Path()));
    EXPECT_EQ(w.GetStatus(), c.status);
    EXPECT_EQ(dir.Names(), std::set<std::string>{c.blocked});
    ::rmdir(dir.File(std::string(c.blocked) + "/x").c_str());
    ::rmdir(dir.File(c.blocked).c_str());
  }
  // An engine directory that does not exist: the first file fails.
  EngineTestDir dir;
  VexaKavrinSetup w;
  Base(w);
  BaseObservations(w);
  // The writer does not create the directory: the call fails with the status of the first file,
  // and the parent directory stays empty.
  EXPECT_FALSE(w.WriteKavrinFiles(dir.File("missing")));
  EXPECT_EQ(w.GetStatus(), 5);
  EXPECT_TRUE(dir.Names().empty());
}

// Existing files of an earlier pass are replaced whole.
TEST(KsetupCases, EarlierFilesAreReplaced) {
  EngineTestDir dir;
  // Far longer than the 468 bytes of the new "KAVRIN.OR", so writing over the old file without
  // shortening it would leave a tail that the exact size check finds.
  for (const char* f : kInputFiles) dir.Write(f, std::string(100000, 'x'));
  VexaKavrinSetup w;
  Base(w);
  BaseObservations(w);
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  EXPECT_EQ(dir.Size("KAVRIN.OR"), 2 * 234);
  EXPECT_EQ(Lines(dir.Read("KAVRIN.PAR")).size(), 18u);
  EXPECT_EQ(dir.Names().size(), 5u);
}

// A rename that fails late leaves the set of the earlier pass whole: the
// files already replaced get their previous bytes back.
TEST(KsetupCases, LateFailureKeepsThePreviousSet) {
  EngineTestDir dir;
  {
    VexaKavrinSetup w;
    Base(w);
    BaseObservations(w);
    ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  }
  std::map<std::string, std::string> before;
  for (const char* f : kInputFiles) before[f] = dir.Read(f);
  ::unlink(dir.File("KAVRIN.JCP").c_str());
  ASSERT_EQ(::mkdir(dir.File("KAVRIN.JCP").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir.File("KAVRIN.JCP/x").c_str(), 0700), 0);  // not empty
  VexaKavrinSetup w;
  Base(w);
  BaseObservations(w);
  // Without a difference in content, the comparison with the earlier bytes would pass even if
  // nothing had been restored.
  w.SetChangeYSign(true);  // other bytes in "KAVRIN.GPS"
  EXPECT_FALSE(w.WriteKavrinFiles(dir.Path()));
  EXPECT_EQ(w.GetStatus(), 9);
  for (const char* f : {"KAVRIN.IMS", "KAVRIN.GPS", "KAVRIN.OR", "KAVRIN.PAR"}) EXPECT_EQ(dir.Read(f), before[f]) << f;
  // Four restored files and the directory in the place of "KAVRIN.JCP". A forgotten temporary or
  // backup file would be a sixth name.
  EXPECT_EQ(dir.Names().size(), 5u) << "nothing else left behind";
  ::rmdir(dir.File("KAVRIN.JCP/x").c_str());
  ::rmdir(dir.File("KAVRIN.JCP").c_str());
}

// A distance record number above 99999 does not fit its column (the
// column limits themselves are tested with the number fields).
TEST(KsetupCases, RecordNumberBeyondFiveDigits) {
  EngineTestDir dir;
  VexaKavrinSetup w;
  w.SetKavrinParam(5, 0.005, 0.01, 0.01, 0.01, "1.", "m");
  w.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
  w.AddPhoto(1, 1, 0, 0, 10, 0, 0, 0);
  w.AddPhoto(2, 1, 0, 0, 10, 0, 0, 0);
  // The loop below runs for 49999 points and adds 99998 distances. After the two photos the last
  // one is record 100000, the first number with six digits. With 50000 points the last record
  // would be 99998 and would still fit.
  const int points = 50001;
  w.ReserveCoo(points);
  for (int p = 1; p <= points; ++p) w.AddPoint(p, 0, 0, 0, 0);
  // Two distances per point: records 3 … 100000.
  for (int p = 1; p + 2 <= points; ++p) {
    // No two of these distances share both ends, so none replaces another and each keeps a record
    // of its own.
    w.AddAob(123, p, p + 1, 1.0, 0.01);
    w.AddAob(123, p, p + 2, 1.0, 0.01);
  }
  w.ReserveImo(2 * points);
  // Both photos see every point. With a single ray per point the distances would be dropped, and
  // the record numbers would never reach the limit.
  for (int p = 1; p <= points; ++p) w.AddImo(1, p, 0, 0), w.AddImo(2, p, 0, 0);
  EXPECT_FALSE(w.WriteKavrinFiles(dir.Path()));
  EXPECT_EQ(w.GetStatus(), 10);
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace ksetup_test
