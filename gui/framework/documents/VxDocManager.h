#pragma once
// VxDocManager: the application's document templates, its open documents,
// the MDI area their frames go into and the list of recently used files.
// One manager is current for the process (the framework's application or
// a host's); GUI thread.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class CVexaDoc;
class CVexaDocTemplate;
class QMdiArea;
class QWidget;

// The four most recent files, kept in the registry as "File1" to "File4"
// of the key "...\VEXAMETRIC 10 Lumo\Recent File List".
class VxRecentFileList {
 public:
  static constexpr int kSize = 4;
  static constexpr const char* kKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Recent File List";

  void ReadList();
  void WriteList() const;
  // Puts the file first (once, compared ignoring nothing but the exact path).
  void Add(const QString& path);
  void Remove(int index);
  const QStringList& Files() const { return m_Files; }

 private:
  QStringList m_Files;
};

class VxDocManager {
 public:
  VxDocManager();
  ~VxDocManager();
  VxDocManager(const VxDocManager&) = delete;
  VxDocManager& operator=(const VxDocManager&) = delete;

  // The process's manager; null when none.
  static VxDocManager* Current();
  static void SetCurrent(VxDocManager* manager);

  void AddDocTemplate(CVexaDocTemplate* tmpl);
  // Takes the template off the list (not deleted); its 1-based position,
  // 0 when it was not there.
  int RemoveDocTemplate(CVexaDocTemplate* tmpl);
  const std::vector<CVexaDocTemplate*>& GetTemplates() const { return m_Templates; }

  void AddDocument(CVexaDoc* doc);
  void RemoveDocument(CVexaDoc* doc);
  const std::vector<CVexaDoc*>& GetDocuments() const { return m_Documents; }
  // The open document of the file (its project file, or the file it was
  // read from, compared as canonical paths); null when none.
  CVexaDoc* FindDocument(const QString& path) const;
  // Brings the document's first window to the front of the MDI area.
  static void ActivateDocument(CVexaDoc* doc);
  // The close question of every modified document; false when one is
  // cancelled (or its save fails).
  bool SaveAllModified();
  // Deletes every document with its frames, without asking.
  void CloseAllDocuments();

  // Where frames go; null: they become top-level windows.
  void SetMdiArea(QMdiArea* area);
  QMdiArea* GetMdiArea() const;
  // The document of the area's active frame; null when none.
  CVexaDoc* GetActiveDocument() const;

  VxRecentFileList& GetRecentFiles() { return m_RecentFiles; }
  // Adds the file to the recent files and stores the list.
  void AddToRecentFileList(const QString& path);

 private:
  std::vector<CVexaDocTemplate*> m_Templates;
  std::vector<CVexaDoc*> m_Documents;
  QPointer<QObject> m_pMdiArea;  // a QMdiArea
  VxRecentFileList m_RecentFiles;
};
