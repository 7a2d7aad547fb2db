#pragma once
// The import tests' set-up: an install folder (VexaPath) holding the fake
// converter under both converter names with the job documents of the
// HeXML tests, a database "db.x01" in a folder with a blank in its name,
// and scripted prompts.

#include "compute/project/tests/HeXMLTestDocs.h"
#include "core/base/String.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace import_test {

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void SetInstallFolder(const QString& folder) {
  VxSettingsKey(kVexaInstallKey).Write("VexaPath", String(folder.toUtf8().constData()));
}

class LeicaImport : public ::testing::Test {
 protected:
  void SetUp() override {
    m_PreviousMode = VxPrompts::GetMode();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    ASSERT_TRUE(m_Root.isValid());
    m_Install = m_Root.filePath("install");
    m_Database = m_Root.filePath("Baustelle Nord");
    ASSERT_TRUE(QDir().mkpath(m_Install));
    ASSERT_TRUE(QDir().mkpath(m_Database));
    m_Dbx = m_Database + "/db.x01";
    WriteFile(m_Dbx, "DBX");
    WriteFile(m_Database + "/db.xcf", "XCF");
    for (const char* name : {"HeXMLPC", "Quorrel"})
      ASSERT_TRUE(QFile::link(QStringLiteral(VEXA_FAKE_CONVERTER), m_Install + "/" + name));
    WriteFile(m_Install + "/job.xml", QByteArray::fromStdString(hexml_test::JobDocument()));
    WriteFile(m_Install + "/scan.xml", QByteArray::fromStdString(hexml_test::ScanDocument()));
    SetInstallFolder(m_Install + "/");
  }
  void TearDown() override {
    VxLaunch::SelectInstrumentJob.Reset();
    VxPrompts::ClearScript();
    VxPrompts::SetMode(m_PreviousMode);
    SetInstallFolder(QString());
  }

  // The calls the fake logged: the program's name, then its arguments.
  std::vector<QStringList> Calls() const {
    std::vector<QStringList> calls;
    for (const QByteArray& line : ReadAll(m_Install + "/calls.log").split('\n'))
      if (!line.isEmpty()) calls.push_back(QString::fromUtf8(line).split('\t'));
    return calls;
  }
  void ResetCalls() const { QFile::remove(m_Install + "/calls.log"); }
  void WriteJobs(const std::string& lines) const {
    WriteFile(m_Install + "/jobs.txt", QByteArray::fromStdString(lines));
  }
  // "hang", "fail", "silent", or "" for a converter that works.
  void SetMode(const char* program, const char* mode) const {
    WriteFile(m_Install + "/" + program + ".mode", QByteArray(mode));
  }

  QTemporaryDir m_Root;
  QString m_Install;
  QString m_Database;
  QString m_Dbx;
  VxPrompts::Mode m_PreviousMode = VxPrompts::Mode::Interactive;
};

}  // namespace import_test
