#pragma once
// The document templates: how a document's windows are made. A template
// has a resource id (also its frame's menu), the document string (fields
// separated by "\n": window title, document name, name of new documents,
// filter name, extension, registry id, registry name), the factory of its
// frame window and the factory of the frame's first view. The project
// windows and the photo windows are the two templates of one document
// class (CVexaMFCTemplateStatic).

#include <QString>

#include <functional>
#include <memory>

class CVexaDoc;
class QWidget;
class VxDocManager;

class CVexaDocTemplate {
 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  // A frame window for the document (made visible later).
  using FrameFactory = std::function<QWidget*(CVexaDoc*)>;
  // The frame's first view, placed into the frame.
  using ViewFactory = std::function<QWidget*(CVexaDoc*, QWidget* frame)>;

  CVexaDocTemplate(int resourceId, QString docString, FrameFactory frame, ViewFactory view);

  int GetResourceId() const { return m_nResourceId; }
  QString GetDocString(DocStringIndex index) const;
  void SetFrameFactory(FrameFactory frame) { m_Frame = std::move(frame); }
  void SetViewFactory(ViewFactory view) { m_View = std::move(view); }

  // The manager whose list holds the template; null when none.
  VxDocManager* GetManager() const { return m_pManager; }
  void SetManager(VxDocManager* manager) { m_pManager = manager; }

  // A new document (empty path) or the file opened as one, with its first
  // frame; null when the file cannot be read. A file that is open already
  // is not read again: its document's window is activated and returned.
  CVexaDoc* OpenDocumentFile(const QString& path, bool visible = true);
  // A new frame with its first view for the document; null without
  // factories.
  QWidget* CreateNewFrame(CVexaDoc* doc);
  // The initial update of the frame's views, then shown when visible.
  void InitialUpdateFrame(QWidget* frame, CVexaDoc* doc, bool visible = true);

 private:
  int m_nResourceId;
  QString m_DocString;
  FrameFactory m_Frame;
  ViewFactory m_View;
  VxDocManager* m_pManager = nullptr;
};

// Places the view as the frame's central widget (a QMdiSubWindow's widget,
// else the frame's only child filling it).
void VxPlaceViewInFrame(QWidget* frame, QWidget* view);
// The frame of the photo windows (VxImageDocFrame): an MDI child that
// deletes itself when closed.
QWidget* VxCreateDocumentFrame(CVexaDoc* doc);
// The project window (CProjectFrame) and its first view, the project tree:
// the project template's factories.
QWidget* VxCreateProjectFrame(CVexaDoc* doc);
QWidget* VxProjectFrameView(CVexaDoc* doc, QWidget* frame);

// The two templates of the framework: project windows (669) and photo
// windows (672).
class CVexaMFCTemplateStatic {
 public:
  static constexpr int kProjectResourceId = 669;
  static constexpr int kImageResourceId = 672;

  virtual ~CVexaMFCTemplateStatic();

  // 0 for a null manager; otherwise creates both templates (once) and adds
  // them to the manager: 1.
  static int RegisterDocTemplates(VxDocManager* manager);
  // Takes both templates off the manager's list without deleting them;
  // nothing without a manager.
  static void RemoveDocTemplates(VxDocManager* manager);
  static CVexaDocTemplate* VexaProjectDocTemplate();
  static CVexaDocTemplate* VexaImageDocTemplate();
};
