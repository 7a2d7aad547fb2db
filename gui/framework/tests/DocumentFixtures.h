#pragma once
// The fixture of the document tests: a started facade, a document manager
// with the two templates, and a temporary copy of the sample project.

#include "FrameworkTestSupport.h"

#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/VxDocManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace framework_test {

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

class DocumentTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_TRUE(m_Dir.isValid());
    m_PreviousFolder = QDir::currentPath();
    m_pManager = std::make_unique<VxDocManager>();
    VxDocManager::SetCurrent(m_pManager.get());
    CVexaMFCTemplateStatic::RegisterDocTemplates(m_pManager.get());
    CVexaAppBaseStatic::StartVexametric();
  }
  void TearDown() override {
    m_pManager->CloseAllDocuments();
    DeleteLater();
    CVexaMFCTemplateStatic::RemoveDocTemplates(m_pManager.get());
    m_pManager.reset();
    QDir::setCurrent(m_PreviousFolder);
    FrameworkTest::TearDown();
  }
  // Runs the deletions that documents schedule.
  static void DeleteLater() {
    // A frame's deletion schedules its document's.
    for (int i = 0; i < 2; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The sample project copied into the temporary folder; its .pro path.
  QString CopySample() {
    const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
    for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
      QFile::copy(source + name, Path(name));
    return Path("small-block.pro");
  }
  QString Path(const char* name) const { return m_Dir.filePath(QString::fromUtf8(name)); }
  CVexaDoc* Open(const QString& path) {
    return CVexaMFCTemplateStatic::VexaProjectDocTemplate()->OpenDocumentFile(path, false);
  }

  QTemporaryDir m_Dir;
  QString m_PreviousFolder;
  std::unique_ptr<VxDocManager> m_pManager;
};

}  // namespace framework_test
