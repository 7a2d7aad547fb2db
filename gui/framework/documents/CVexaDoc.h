#pragma once
// CVexaDoc: the one document class of the project windows and the photo
// windows. It owns its project (through its project handle), reads it when
// a file is opened and writes it when saved, keeps the current photo and
// point cloud, starts the thumbnail passes of its photos, and tells the
// command facade when it goes.
//
// A document lives as long as one of its frames: it is deleted (later, from
// the event loop) when the last one is gone, unless a KeepAlive guard
// exists (a frame replacing its panes). Closing the last frame of a
// modified document asks whether to save it first.
//
// A document is modified while its project is dirty; the project's dirty
// link refreshes the frame titles ("*" after the name). GUI thread.

#include "core/base/Link.h"
#include "core/base/VxStandardNotifier.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxFrameworkDocument.h"
#include "gui/framework/documents/CVxProjectDocs.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CVexaDocTemplate;
class CVxHint;
class VxMsgTarget;
class VxThumbnailLoader;
class VxPointCloud;

// The link handlers (LnkDirty ...) come with the project handle's LinkHdl.
class CVexaDoc : public QObject, public CVxProjectBaseDoc, public VxFrameworkDocument {
  Q_OBJECT
 public:
  // A document with a new empty project; the template's manager lists it.
  explicit CVexaDoc(CVexaDocTemplate* tmpl = nullptr);
  ~CVexaDoc() override;

  // The active document of the main window's active frame when it is one.
  static CVexaDoc* GetDoc();
  // The document that shows in the frame; null for none.
  static CVexaDoc* FromFrame(const QWidget* frame);
  CVexaDocTemplate* GetDocTemplate() const { return m_pTemplate; }

  // ---- the framework's view of a document
  const char* RuntimeClassName() const override { return kVexaDocClassName; }
  VxProject* GetProject() const override { return VxVirtualProject::GetProject(); }
  bool LoadThumbnails() override;
  bool OpenPhotoWindow(VxPhoto* photo) override;
  bool Save() override;
  bool AddPhotoToProject(const QString& imageFile) override;
  bool LoadVexaFile(int fileKind) override;

  // ---- new, open, save, close
  // A new empty project: switched in, thumbnail pass started. True.
  bool OnNewDocument();
  // Reads the file into a new project; false (nothing changed, the reason
  // shown) when it cannot be read at all.
  bool OnOpenDocument(const QString& path);
  // Writes the project to path; false (old files kept) when it fails.
  bool OnSaveDocument(const QString& path);
  // Saves under path; an empty path asks for a name first. With replace
  // the document takes the new name.
  bool DoSave(const QString& path, bool replace = true);
  // Saves under the document's name (asking when it has none or is marked
  // read-only).
  bool DoFileSave();
  // The close question of a modified document; true when it may close.
  bool SaveModified();
  // Closes every frame without asking and deletes the document.
  void OnCloseDocument();

  bool IsModified() const;
  // Whether "Speichern" has something to do: changes, or no file yet.
  bool NeedsSave() const { return IsModified() || m_PathName.isEmpty(); }
  const QString& GetPathName() const { return m_PathName; }
  // The file the project was read from (an instrument job's name differs
  // from the project's); empty for new documents.
  const QString& GetReadFrom() const { return m_ReadFrom; }
  // The file name without folder, else the template's name for new
  // documents ("untitled").
  QString GetTitle() const;
  // Syntax errors found when the file was read.
  int GetReadErrorCount() const { return m_nReadErrors; }
  // A project read with errors is marked read-only (its title says so): its
  // damaged file is never saved over by a plain save or the automatic save;
  // its first save goes through the save-as dialog and clears the mark.
  bool IsReadOnlyMarked() const { return m_bReadOnlyMarked; }

  // ---- frames and views
  // The frame shows this document: it keeps the document alive and asks
  // the close question when it is the last one.
  void AddFrame(QWidget* frame);
  QList<QWidget*> GetFrames() const;
  void AddView(QWidget* view);
  void RemoveView(QWidget* view);
  QList<QWidget*> GetViews() const;
  // OnUpdate of every view but the sender.
  void UpdateAllViews(QWidget* sender, long lHint = 0, CVxHint* hint = nullptr);
  // "<title>" or "<title>*" on every frame, with the read-only mark.
  void UpdateFrameTitles();

  // While one exists the document outlives the loss of its last frame.
  class KeepAlive {
   public:
    explicit KeepAlive(CVexaDoc* doc);
    ~KeepAlive();
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

   private:
    QPointer<CVexaDoc> m_pDoc;
  };

  // ---- current photo and point cloud
  VxPhoto* GetCurrentPhoto() const;
  void SetCurrentPhoto(const VxPhoto* photo) { m_CurrentPhoto.Set(photo); }
  const VxPhotoDesc& GetCurrentPhotoDesc() const { return m_CurrentPhoto; }
  VxPointCloud* GetCurrentPointCloud() const;
  void SetCurrentPointCloud(const VxPointCloud* cloud);

  // ---- thumbnails
  // A new thumbnail pass; its number (VxThumbnailLoader).
  unsigned int StartThumbnailLoad();
  VxThumbnailLoader* GetThumbnailLoader() const { return m_pLoader.get(); }
  // Where the loader's messages go (the project frame); null: nowhere.
  void SetThumbnailTarget(VxMsgTarget* target);

  // ---- photo list
  // A photo added to the project gets the "gui" attribute of its window.
  virtual void PhotoListNotify(VxNotifyEvent* event);

  int LnkDirty(void* project);
  int LnkPhotoListEvent(void* event);

 signals:
  void ModifiedChanged(bool modified);
  // The document's project was switched (its lists are others now; the
  // project may be null).
  void ProjectSwitched();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void NotifyProjectHasChanged() override { emit ProjectSwitched(); }

 private:
  void BindProject();
  void SetPathName(const QString& path);
  void OnFrameGone(QObject* frame);
  void ScheduleDelete();

  CVexaDocTemplate* m_pTemplate;
  QString m_PathName;
  QString m_ReadFrom;
  VxPhotoDesc m_CurrentPhoto;
  unsigned int m_nCurrentPointCloud = 0;
  int m_nReadErrors = 0;
  // The next save under the name read keeps a copy of the original file.
  bool m_bKeepOriginal = false;
  bool m_bReadOnlyMarked = false;
  QList<QPointer<QWidget>> m_Frames;
  QList<QPointer<QWidget>> m_Views;
  int m_nKeepAlive = 0;
  bool m_bClosing = false;
  bool m_bHadFrame = false;
  VxObserver m_PhotoObserver;
  std::unique_ptr<VxThumbnailLoader> m_pLoader;
};
