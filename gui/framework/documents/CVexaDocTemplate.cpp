/*
 * Builds a document's windows from two factories per template, one for the frame and one for its
 * first view. OpenDocumentFile creates and fills the document, CreateNewFrame ties frame and view
 * to it, and InitialUpdateFrame updates the views before the frame is shown. The two framework
 * templates are owned by one static holder, and managers receive plain pointers to them.
 */
#include "gui/framework/documents/CVexaDocTemplate.h"

#include "gui/framework/views/CProjectFrame.h"
#include "gui/framework/views/CProjectTreeView.h"

#include "core/base/VxDebugOutput.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVexaView.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/documents/VxImageDocFrame.h"
#include "gui/images/CImageView.h"
#include "mfcutil/window/VxDefaultPlace.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <cstdio>

CVexaDocTemplate::CVexaDocTemplate(int resourceId, QString docString, FrameFactory frame, ViewFactory view)
    : m_nResourceId(resourceId),
      m_DocString(std::move(docString)),
      m_Frame(std::move(frame)),
      m_View(std::move(view)) {}

// Fields count from 0, empty ones included: filterExt is 4 and gives ".pro" for the project
// template. An index past the last field gives an empty string.
QString CVexaDocTemplate::GetDocString(DocStringIndex index) const {
  const QStringList fields = m_DocString.split(QLatin1Char('\n'));
  return index < fields.size() ? fields[index] : QString();
}

CVexaDoc* CVexaDocTemplate::OpenDocumentFile(const QString& path, bool visible) {
  // A second, independent copy of an open project would lose the changes
  // of whichever copy is saved first: its window comes to the front instead.
  if (CVexaDoc* open = m_pManager ? m_pManager->FindDocument(path) : nullptr) {
    m_pManager->AddToRecentFileList(path);
    VxDocManager::ActivateDocument(open);
    return open;
  }
  auto* doc = new CVexaDoc(this);
  const bool ok = path.isEmpty() ? doc->OnNewDocument() : doc->OnOpenDocument(path);
  if (!ok) {
    // The destructor also takes the document off the manager's list, where its constructor had put
    // it.
    delete doc;
    return nullptr;
  }
  if (!path.isEmpty() && m_pManager) m_pManager->AddToRecentFileList(path);
  if (QWidget* frame = CreateNewFrame(doc)) InitialUpdateFrame(frame, doc, visible);
  return doc;
}

QWidget* CVexaDocTemplate::CreateNewFrame(CVexaDoc* doc) {
  if (!doc || !m_Frame) return nullptr;
  QWidget* frame = m_Frame(doc);
  if (!frame) return nullptr;
  frame->setProperty("vexaResourceId", m_nResourceId);
  // The frame is tied to the document before the view factory runs, so CVexaDoc::FromFrame already
  // works there. It joins the MDI area last, with its view in place.
  doc->AddFrame(frame);
  if (m_View) m_View(doc, frame);
  if (auto* child = qobject_cast<QMdiSubWindow*>(frame); child && m_pManager && m_pManager->GetMdiArea()) {
    VxAddMdiChildSizedByDefault(m_pManager->GetMdiArea(), child);
  }
  return frame;
}

void CVexaDocTemplate::InitialUpdateFrame(QWidget* frame, CVexaDoc* doc, bool visible) {
  if (!frame || !doc) return;
  for (QWidget* view : doc->GetViews()) {
    // A document can have several frames; only views inside this one, or a view that is the frame
    // itself, get their first update here.
    if (view != frame && !frame->isAncestorOf(view)) continue;
    if (auto* vexaView = qobject_cast<CVexaView*>(view))
      vexaView->OnInitialUpdate();
    else if (auto* imageView = qobject_cast<CImageViewBase*>(view))
      imageView->OnInitialUpdate();
  }
  doc->UpdateFrameTitles();
  if (visible) frame->show();
}

void VxPlaceViewInFrame(QWidget* frame, QWidget* view) {
  if (!frame || !view) return;
  if (auto* child = qobject_cast<QMdiSubWindow*>(frame)) {
    child->setWidget(view);
    return;
  }
  // A box layout already there is reused, so a further view goes below the first; the zero margins
  // let a single view fill the frame.
  auto* layout = qobject_cast<QVBoxLayout*>(frame->layout());
  if (!layout) {
    layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(view);
}

QWidget* VxCreateDocumentFrame(CVexaDoc*) { return new VxImageDocFrame(); }

QWidget* VxCreateProjectFrame(CVexaDoc* doc) {
  auto* frame = new CProjectFrame(doc);
  // Without this attribute closing would only hide the frame: destroyed would not be emitted, and
  // the document would live on.
  frame->setAttribute(Qt::WA_DeleteOnClose);
  return frame;
}

QWidget* VxProjectFrameView(CVexaDoc*, QWidget* frame) {
  auto* project = qobject_cast<CProjectFrame*>(frame);
  return project != nullptr ? project->Tree() : nullptr;
}

// ---------------------------------------------------------------------------
// The framework's two templates

namespace {

struct Templates {
  std::unique_ptr<CVexaDocTemplate> project;
  std::unique_ptr<CVexaDocTemplate> image;
};

Templates& TheTemplates() {
  static Templates templates;
  return templates;
}

void CreateTemplates() {
  Templates& t = TheTemplates();
  // A template is made only while its slot is empty, so registering again, even with another
  // manager, hands out the same objects.
  if (!t.project) {
    t.project = std::make_unique<CVexaDocTemplate>(
        CVexaMFCTemplateStatic::kProjectResourceId,
        QStringLiteral("\nVx10\nuntitled\nDateityp Vexametric 10  (*.pro)\n.pro\nVEXAMETRIC10V60.Document\n"
                       "Vexametric 10 Document"),
        &VxCreateProjectFrame, &VxProjectFrameView);
  }
  if (!t.image) {
    t.image = std::make_unique<CVexaDocTemplate>(
        CVexaMFCTemplateStatic::kImageResourceId,
        QStringLiteral("\nVx10\n\n\n\nVEXAMETRIC10V6.0IMAGE\nVexametric 10 Document"), &VxCreateDocumentFrame,
        [](CVexaDoc* doc, QWidget* frame) -> QWidget* {
          // The view takes the document's current photo at this moment, so SetCurrentPhoto must
          // come before CreateNewFrame. AddView is needed for InitialUpdateFrame to reach the
          // view.
          auto* view = new CImageView(doc, doc->GetCurrentPhotoDesc());
          doc->AddView(view);
          VxPlaceViewInFrame(frame, view);
          return view;
        });
  }
}

}  // namespace

CVexaMFCTemplateStatic::~CVexaMFCTemplateStatic() = default;

int CVexaMFCTemplateStatic::RegisterDocTemplates(VxDocManager* manager) {
  if (!manager) return 0;
  CreateTemplates();
  manager->AddDocTemplate(TheTemplates().project.get());
  manager->AddDocTemplate(TheTemplates().image.get());
  return 1;
}

void CVexaMFCTemplateStatic::RemoveDocTemplates(VxDocManager* manager) {
  if (!manager) return;
  // The results serve only the debug lines below; the templates stay in the holder and can be
  // registered again.
  const int project = manager->RemoveDocTemplate(TheTemplates().project.get());
  const int image = manager->RemoveDocTemplate(TheTemplates().image.get());
  char line[96];
  VxOutputDebugString("CVexaMFCTemplateStatic::RemoveDocTemplates");
  std::snprintf(line, sizeof line, "CVxTemplateStaticObj::m_pVexaProjectDocTemplate %08x", project);
  VxOutputDebugString(line);
  std::snprintf(line, sizeof line, "CVxTemplateStaticObj::m_pVexaImageDocTemplate %08x", image);
  VxOutputDebugString(line);
}

// Null until RegisterDocTemplates has run with a manager.
CVexaDocTemplate* CVexaMFCTemplateStatic::VexaProjectDocTemplate() { return TheTemplates().project.get(); }
CVexaDocTemplate* CVexaMFCTemplateStatic::VexaImageDocTemplate() { return TheTemplates().image.get(); }
