/*
 * Keeps track of templates, open documents and recent files, and finds documents by path or by
 * active window. Templates and documents are entered by pointer, once each, and taking them off a
 * list does not delete them. The document lookups rest on this list and on the MDI area's active
 * subwindow. The recent files are read when a manager is built and stored again by
 * AddToRecentFileList.
 */
#include "gui/framework/documents/VxDocManager.h"

#include "gui/common/VxSettingsKey.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVexaDocTemplate.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <string>

namespace {

VxDocManager*& CurrentManager() {
  static VxDocManager* manager = nullptr;
  return manager;
}

std::string ValueName(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

// ---------------------------------------------------------------------------
// Recent files

void VxRecentFileList::ReadList() {
  m_Files.clear();
  const VxSettingsKey key(kKey);
  for (int i = 0; i < kSize; ++i) {
    std::string file;
    // Missing and empty slots are skipped, so gaps close up: with only File1 and File3 filled, the
    // list has the entries 0 and 1.
    if (key.ReadText(ValueName(i).c_str(), file) && !file.empty()) m_Files.append(QString::fromUtf8(file.c_str()));
  }
}

void VxRecentFileList::WriteList() const {
  const VxSettingsKey key(kKey);
  // Every slot is written, unused ones as empty text, so that no entry of a formerly longer list
  // stays behind.
  for (int i = 0; i < kSize; ++i)
    key.Write(ValueName(i).c_str(), String(i < m_Files.size() ? m_Files[i].toUtf8().constData() : ""));
}

void VxRecentFileList::Add(const QString& path) {
  if (path.isEmpty()) return;
  // Removing comes before prepending, or the new entry would go too. From a, b, c, d, adding c
  // gives c, a, b, d, and adding e gives e, a, b, c.
  m_Files.removeAll(path);
  m_Files.prepend(path);
  while (m_Files.size() > kSize) m_Files.removeLast();
}

void VxRecentFileList::Remove(int index) {
  if (index >= 0 && index < m_Files.size()) m_Files.removeAt(index);
}

// ---------------------------------------------------------------------------
// Manager

VxDocManager::VxDocManager() { m_RecentFiles.ReadList(); }

VxDocManager::~VxDocManager() {
  // Documents are closed first, while their templates still know this manager.
  CloseAllDocuments();
  for (CVexaDocTemplate* tmpl : m_Templates) tmpl->SetManager(nullptr);
  if (CurrentManager() == this) CurrentManager() = nullptr;
}

VxDocManager* VxDocManager::Current() { return CurrentManager(); }
void VxDocManager::SetCurrent(VxDocManager* manager) { CurrentManager() = manager; }

void VxDocManager::AddDocTemplate(CVexaDocTemplate* tmpl) {
  if (!tmpl || std::find(m_Templates.begin(), m_Templates.end(), tmpl) != m_Templates.end()) return;
  m_Templates.push_back(tmpl);
  tmpl->SetManager(this);
}

int VxDocManager::RemoveDocTemplate(CVexaDocTemplate* tmpl) {
  const auto it = std::find(m_Templates.begin(), m_Templates.end(), tmpl);
  if (!tmpl || it == m_Templates.end()) return 0;
  // The position is taken before erase, which invalidates the iterator.
  const int position = static_cast<int>(it - m_Templates.begin()) + 1;
  m_Templates.erase(it);
  if (tmpl->GetManager() == this) tmpl->SetManager(nullptr);
  return position;
}

void VxDocManager::AddDocument(CVexaDoc* doc) {
  if (doc && std::find(m_Documents.begin(), m_Documents.end(), doc) == m_Documents.end()) m_Documents.push_back(doc);
}

void VxDocManager::RemoveDocument(CVexaDoc* doc) {
  m_Documents.erase(std::remove(m_Documents.begin(), m_Documents.end(), doc), m_Documents.end());
}

bool VxDocManager::SaveAllModified() {
  // Walks a copy, so the loop stays valid if saving changes the list of open documents.
  const std::vector<CVexaDoc*> documents = m_Documents;
  for (CVexaDoc* doc : documents)
    if (!doc->SaveModified()) return false;
  return true;
}

// Relies on OnCloseDocument taking the document off the list; the loop ends only when the list is
// empty.
void VxDocManager::CloseAllDocuments() {
  while (!m_Documents.empty()) m_Documents.back()->OnCloseDocument();
}

namespace {

QString Canonical(const QString& path) {
  const QFileInfo file(path);
  const QString canonical = file.canonicalFilePath();
  // Qt gives an empty canonical path for a file that does not exist, so the absolute path stands
  // in and such files can still be compared.
  return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

}  // namespace

CVexaDoc* VxDocManager::FindDocument(const QString& path) const {
  if (path.isEmpty()) return nullptr;
  const QString wanted = Canonical(path);
  for (CVexaDoc* doc : m_Documents) {
    for (const QString& own : {doc->GetPathName(), doc->GetReadFrom()})
      if (!own.isEmpty() && Canonical(own) == wanted) return doc;
  }
  return nullptr;
}

void VxDocManager::ActivateDocument(CVexaDoc* doc) {
  const QList<QWidget*> frames = doc ? doc->GetFrames() : QList<QWidget*>();
  if (frames.isEmpty()) return;
  QWidget* frame = frames.front();
  if (frame->isMinimized()) frame->showNormal();
  // A subwindow is activated through its area; a frame outside an MDI area is a window of its own
  // and is raised.
  if (auto* child = qobject_cast<QMdiSubWindow*>(frame); child && child->mdiArea())
    child->mdiArea()->setActiveSubWindow(child);
  else
    frame->raise();
}

void VxDocManager::SetMdiArea(QMdiArea* area) { m_pMdiArea = area; }

// The guarded pointer turns null when the area is destroyed, so callers get null and not a
// dangling area.
QMdiArea* VxDocManager::GetMdiArea() const { return qobject_cast<QMdiArea*>(m_pMdiArea.data()); }

CVexaDoc* VxDocManager::GetActiveDocument() const {
  QMdiArea* area = GetMdiArea();
  return area ? CVexaDoc::FromFrame(area->activeSubWindow()) : nullptr;
}

void VxDocManager::AddToRecentFileList(const QString& path) {
  m_RecentFiles.Add(path);
  m_RecentFiles.WriteList();
}
