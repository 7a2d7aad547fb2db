// The export wizard's decisions before a page shows: the start mode for
// what the project holds, the stored mode and the default file names.

#include "gui/common/VxSettingsKey.h"
#include "gui/export/VxExportWizardModes.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Each row is one walk along the chain. With nothing in the project, 1 goes to 2, 0, 3 and 4 and
// ends at 5. With image measurements alone, 0 goes to 3, then 4, and comes back to 1. A 5 passed
// in stays 5 even for a full project; VxReadExportWizardMode is what turns a stored 5 into 1.
TEST(ExportWizardModes, StartModeFollowsWhatTheProjectHolds) {
  // imo, photos, points, clouds: what the project has.
  const struct {
    int stored;
    bool imo, photos, points, clouds;
    int expected;
  } cases[] = {
      {1, true, true, true, true, 1},    {1, false, true, true, false, 2},    // free format next
      {1, false, true, false, false, 0}, {1, false, false, false, false, 5},  // nothing at all
      {1, false, false, false, true, 3}, {0, false, false, true, false, 3},  {0, true, false, false, false, 1},
      {2, false, true, false, false, 0}, {2, false, false, false, true, 3},  {3, true, false, false, false, 1},
      {3, false, true, false, false, 0}, {4, true, true, true, true, 1},     {4, false, true, true, true, 0},
      {4, false, false, true, false, 3}, {4, false, false, false, false, 5}, {5, true, true, true, true, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VxExportStartMode(c.stored, c.imo, c.photos, c.points, c.clouds), c.expected)
        << c.stored << " " << c.imo << c.photos << c.points << c.clouds;
  }
}

TEST(ExportWizardModes, StartModeIsNeverADisabledChoice) {
  // Over all 16 projects and the stored modes 0 to 4: the mode lands on an
  // enabled choice, or on 5 exactly when there is nothing to export.
  for (int bits = 0; bits < 16; ++bits) {
    // One bit for each kind of content: bits = 5 means image measurements and object points,
    // without photos or clouds.
    const bool imo = bits & 1, photos = bits & 2, points = bits & 4, clouds = bits & 8;
    for (int stored = 0; stored <= 4; ++stored) {
      VxExportStartChoices choices;
      const int mode = VxExportStartMode(stored, imo, photos, points, clouds, &choices);
      EXPECT_EQ(choices.imo, imo);
      EXPECT_EQ(choices.aor, photos);
      EXPECT_EQ(choices.coo, points);
      EXPECT_EQ(choices.pointCloud, points || clouds);
      // Indexed by the mode, so the order has to follow the enum values 0 to 3.
      const bool enabled[] = {choices.aor, choices.imo, choices.coo, choices.pointCloud};
      if (mode == 5) {
        EXPECT_TRUE(!imo && !photos && !points && !clouds) << bits << " " << stored;
      } else {
        // These two have to be ASSERTs: going on with a mode of 4 would read past the end of
        // enabled.
        ASSERT_GE(mode, 0);
        ASSERT_LE(mode, 3) << bits << " " << stored;
        EXPECT_TRUE(enabled[mode]) << bits << " " << stored << " -> " << mode;
      }
    }
  }
}

TEST(ExportWizardModes, StoredModeAndSettingsInts) {
  // Removes the one value, so the first read has to fall back to 1.
  CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaSettingsKey, kExportWizardModeValue);
  EXPECT_EQ(VxReadExportWizardMode(), 1);
  // 42 is neither a mode nor a default, so finding it again proves that a failed read leaves the
  // variable alone.
  int value = 42;
  EXPECT_FALSE(ReadSettingsInt(kExportWizardModeValue, &value));
  EXPECT_EQ(value, 42);
  // Only 5 is changed on reading; 4 comes back as it is and is left for VxExportStartMode to
  // resolve.
  const struct { int stored, read; } modes[] = {{0, 0}, {3, 3}, {4, 4}, {5, 1}};
  for (const auto& m : modes) {
    WriteSettingsInt(kExportWizardModeValue, m.stored);
    EXPECT_EQ(VxReadExportWizardMode(), m.read) << m.stored;
  }
  // The last round wrote 5. Finding the string "5" shows that the mapping to 1 happens on reading
  // and does not rewrite the store.
  std::string text;
  CRegistry(HKEY_CURRENT_USER).LoadKey(kVexaSettingsKey, kExportWizardModeValue, text);
  EXPECT_EQ(text, "5");
  CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaSettingsKey, kExportWizardModeValue);
}

TEST(ExportWizardModes, DefaultFileNames) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME");
  // On Linux Qt looks for the documents folder below HOME, so pointing HOME at an empty folder
  // makes the expected paths independent of the user running the test.
  qputenv("HOME", home.path().toUtf8());
  const QString documents = home.path() + "/Documents/";
  const struct {
    const char* project;
    const char* suffix;
    const char* extension;
    QString expected;
  } cases[] = {
      {"/data/job.pro", "", "imo", "/data/job.imo"},
      {"/data/job.v2.pro", "", "aor", "/data/job.v2.aor"},
      {"/data/job.pro", "_punkte", "txt", "/data/job_punkte.txt"},
      {"/data/job", "", "pts", "/data/job.pts"},
      {"job.pro", "", "txt", documents + "job.txt"},
      {"Unbenannt", "", "pts", documents + "Unbenannt.pts"},
  };
  // EXPECT rather than ASSERT lets the loop finish after a mismatch, so the old HOME is put back
  // for later tests in the process.
  for (const auto& c : cases) EXPECT_EQ(MakeExportFileName(c.project, c.suffix, c.extension), c.expected) << c.project;
  qputenv("HOME", oldHome);
}

}  // namespace
