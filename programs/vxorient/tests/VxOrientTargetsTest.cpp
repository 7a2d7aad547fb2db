// vxorient --targets-only on the test field of coded targets (their target
// files beside the photos' image names): the calibration printed, the
// camera file, and the exit codes of bad input, too few control points and
// a camera file that cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compute/autoorient/tests/support/TargetField.h"
#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "programs/vxorient/VxOrientProgram.h"

namespace fs = std::filesystem;

namespace {

// The code starts at -1, outside the 0 to 5 of VxOrientExit, so a result that was never filled in
// matches no expected exit code.
struct ProgramResult {
  int code = -1;
  std::string out, err;
};

// Calls the program's main function inside the test process, with string streams in place of
// stdout and stderr. The argv pointers point into the strings of args, which must stay alive and
// unchanged during the call. No null pointer ends the array: argc alone gives its length, program
// name included.
ProgramResult RunMain(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"vxorient"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  ProgramResult run;
  run.code = VxOrientProgramMain(static_cast<int>(argv.size()), argv.data(), out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

class TargetsOnly : public ::testing::Test {
 protected:
  // The field's project file beside its photos.
  std::string WriteField(const autoorient_test::TargetFieldOptions& options) {
    // Kept in the fixture because the tests ask the field for its coordinate file after this
    // method has returned.
    field = std::make_unique<autoorient_test::TargetField>(folder.dir, options);
    const std::string pro = folder.dir + "/field.pro";
    // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
    // function returning a string.
    EXPECT_TRUE(field->Project().Write(pro.c_str(), true));
    return pro;
  }

  // Declared before the field, so it is destroyed after it: members go in reverse order, and the
  // folder outlasts the object built on its path.
  projecttest::TempFolder folder;
  std::unique_ptr<autoorient_test::TargetField> field;
};

TEST_F(TargetsOnly, CalibratesOnTheFieldAndPrintsTheCamera) {
  autoorient_test::TargetFieldOptions options;
  options.cOffset = 0.15;
  const std::string pro = WriteField(options);
  const std::string out = folder.dir + "/out.pro", camera = folder.dir + "/kamera.cam";
  const ProgramResult run = RunMain({"--project", pro, "--out", out, "--targets-only", "--coordinates",
                                     field->CooFile(), "--calibrate", "1", "--save-camera", camera});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  // The leading line breaks tie a label to the start of a line. The printed c must begin with 7.9,
  // while the check on the output project below allows 7.95 to 8.05; a value that meets both lies
  // between 7.95 and just under 8.
  for (const char* line :
       {"photos   8 usable, 8 oriented", "\nc        7.9", "\nxh       ", "\nyh       ", "\nfile     "})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  VxProject result;
  ASSERT_TRUE(result.Read(out.c_str()));
  int oriented = 0;
  for (VxPhoto* photo = result.FirstPhoto(); photo; photo = photo->Next()) oriented += photo->HasAOR() ? 1 : 0;
  EXPECT_EQ(oriented, 8);
  // The project file keeps the cameras in its photos.
  for (VxPhoto* photo = result.FirstPhoto(); photo; photo = photo->Next()) {
    // Without --new-camera-id the calibrated camera takes the place of camera 1, so the id stays.
    EXPECT_EQ(photo->GetCamera().GetId(), 1u);
    EXPECT_NEAR(photo->GetCamera().c, 8.0, 0.05);
  }
  VxCameraList written;
  written.Read(camera.c_str());
  EXPECT_EQ(written.Count(), 1);
}

TEST_F(TargetsOnly, ExitCodesOfWhatGoesWrong) {
  autoorient_test::TargetFieldOptions options;
  // Too few for a calibration but enough to orient: the last case below runs on the same field
  // without --calibrate and expects exit code 0.
  options.controlPoints = 8;
  const std::string pro = WriteField(options);
  const std::string out = folder.dir + "/out.pro";
  // A regular file used as if it were a folder: no path below it can be created, even by root,
  // whom a read-only folder would not stop.
  const std::string blocker = folder.dir + "/not-a-folder";
  std::ofstream(blocker) << "x";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* err;
  };
  const std::vector<Case> cases = {
      {"missing coordinate file",
       {"--targets-only", "--coordinates", folder.dir + "/none.coo"},
       3,
       "cannot read the coordinate file"},
      {"options without --targets-only", {"--calibrate", "1"}, 3, "need --targets-only"},
      {"camera id 0", {"--targets-only", "--calibrate", "0"}, 3, "camera id above 0"},
      {"unknown camera", {"--targets-only", "--calibrate", "7"}, 3, "no camera 7"},
      {"eight control points",
       {"--targets-only", "--coordinates", field->CooFile(), "--calibrate", "1"},
       2,
       "Es sind zuwenige Passpunkte"},
      // Without a calibration the field orients, but no camera file can
      // be written: none was calibrated, so nothing is reported.
      {"no calibration",
       {"--targets-only", "--coordinates", field->CooFile(), "--save-camera", blocker + "/k.cam"},
       0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one output path, so a later run may find the output of an earlier one there.
    std::vector<std::string> args{"--project", pro, "--out", out, "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult run = RunMain(args);
    EXPECT_EQ(run.code, c.code) << run.out << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

TEST_F(TargetsOnly, ACameraFileThatCannotBeWrittenIsReported) {
  const std::string pro = WriteField(autoorient_test::TargetFieldOptions());
  const std::string blocker = folder.dir + "/not-a-folder";
  std::ofstream(blocker) << "x";
  const ProgramResult run =
      RunMain({"--project", pro, "--out", folder.dir + "/out.pro", "--quiet", "--targets-only", "--coordinates",
               field->CooFile(), "--calibrate", "1", "--new-camera-id", "--save-camera", blocker + "/kamera.cam"});
  // VX_ORIENT_PARTIAL: the failed camera file lowers the exit code, yet the output project is
  // still written, as the read below shows.
  EXPECT_EQ(run.code, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("cannot write the camera file " + blocker + "/kamera.cam"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("could not be written"), std::string::npos) << run.out;
  VxProject result;
  // Fatal on failure, because the loop below would pass without checking anything if the project
  // held no photos.
  ASSERT_TRUE(result.Read((folder.dir + "/out.pro").c_str()));
  // The oriented photos carry the calibrated camera under its new id.
  for (VxPhoto* photo = result.FirstPhoto(); photo; photo = photo->Next()) EXPECT_EQ(photo->GetCamera().GetId(), 2u);
}

}  // namespace
