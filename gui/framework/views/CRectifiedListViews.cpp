/*
 * Connects list controls to the project's orthophotos and spatial planes, and shows the details of
 * one orthophoto. Each view creates its control, hands it to the base class and keeps a typed
 * pointer to it. On the initial update the two lists get columns, then data, then a refresh, so
 * that the first build has both. The details view does all its work in Show, which the initial
 * update and the document's hints both call.
 */
#include "gui/framework/views/CRectifiedListViews.h"

#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/documents/VxPhotoWindows.h"
#include "gui/ortho/COrthoPhotoDetailsCtrl.h"
#include "gui/ortho/COrthoPhotoListCtrl.h"
#include "gui/rectify/CSipListCtrl.h"

namespace {

// Initial update of a control, or a rebuild when it had one.
void Refresh(CListCtrlEx& list) {
  // Lets callers refresh without knowing whether the control has been set up, which Show needs
  // because it runs again for each new photo.
  if (list.IsInitialUpdateDone())
    list.RebuildList(1);
  else
    list.DoInitialUpdate();
}

template <class View>
VxProjectViewFactory Factory() {
  return [](CVexaDoc* doc, QWidget* parent) -> CVexaView* { return new View(doc, parent); };
}

}  // namespace

// ---- orthophotos

COrthoPhotoListView::COrthoPhotoListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new COrthoPhotoListCtrl, parent), m_pList(static_cast<COrthoPhotoListCtrl*>(Control())) {
  // A double click on an orthophoto opens its property sheet.
  connect(m_pList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    // The row is resolved to its photo at the time of the click; a row without one opens nothing.
    if (VxOrthoPhoto* photo = m_pList->GetItemPhoto(index.row())) PhotoPropertiesDlg(GetDocument(), photo);
  });
}

void COrthoPhotoListView::SetFilter(VxFilter* filter) {
  m_pList->SetFilter(filter);
  // The list is set again after the filter, even though it is the same list. Without a project
  // only the filter is stored.
  if (VxProject* project = Project()) m_pList->SetPhotoList(project->GetOrthoPhotoList());
}

void COrthoPhotoListView::OnInitialUpdate() {
  // The end marker must stay last; a new column goes before it.
  static const eVxOrthoPhotoDispFormat columns[] = {VxOrthoDispId,    VxOrthoDispFile,      VxOrthoDispComment,
                                                    VxOrthoDispScale, VxOrthoDispPixelSize, VxOrthoDispPlanes,
                                                    VxOrthoDispEnd};
  m_pList->SetFormat(columns);
  if (VxProject* project = Project()) m_pList->SetPhotoList(project->GetOrthoPhotoList());
  Refresh(*m_pList);
}

COrthoPhotoDetailsView::COrthoPhotoDetailsView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new COrthoPhotoDetailsCtrl, parent),
      m_pList(static_cast<COrthoPhotoDetailsCtrl*>(Control())) {}

void COrthoPhotoDetailsView::Show(unsigned photoId) {
  m_nPhotoId = photoId;
  // The old rows go first, so that nothing of the previous photo remains when the new id is 0 or
  // names no orthophoto. In those cases the control gets no photo but is still refreshed.
  m_pList->DeleteRows();
  VxProject* project = Project();
  m_pList->SetPhotoList(project != nullptr ? project->GetOrthoPhotoList() : nullptr);
  if (VxOrthoPhoto* photo = project != nullptr && photoId != 0 ? project->FindOrthoPhoto(photoId) : nullptr)
    m_pList->SetPhoto(photo);
  Refresh(*m_pList);
}

void COrthoPhotoDetailsView::OnInitialUpdate() {
  const VxPhoto* current = Project() != nullptr ? GetDocument()->GetCurrentPhoto() : nullptr;
  // The document's current photo may be an ordinary one; it then counts as none and the view
  // starts with id 0.
  Show(current != nullptr && current->IsOrthoPhoto() ? current->GetId() : 0);
}

void COrthoPhotoDetailsView::OnUpdate(QWidget*, long lHint, CVxHint* hint) {
  if (lHint != 1 || hint == nullptr) return;
  const auto* photo = static_cast<const VxPhoto*>(hint->GetObject());
  switch (hint->GetHintType()) {
    case 2:
      // Hint 2 reports a changed photo, so it matters only if its id is the one shown; Show then
      // reads the same photo again.
      if (photo != nullptr && photo->GetId() == m_nPhotoId) Show(m_nPhotoId);
      break;
    case 3:
    // Hints 3 and 4 switch to the photo they carry, and a hint without one empties the view.
    case 4: Show(photo != nullptr ? photo->GetId() : 0); break;
    default: break;
  }
}

// ---- spatial planes

CSipListView::CSipListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CSipListCtrl, parent), m_pList(static_cast<CSipListCtrl*>(Control())) {}

void CSipListView::OnInitialUpdate() {
  static const eVxSipDispFormat columns[] = {VxSipDispId, VxSipDispActive, VxSipDispName, VxSipDispEnd};
  m_pList->SetFormat(columns);
  // Without a project the control keeps its columns and is refreshed with no list set here.
  if (VxProject* project = Project()) m_pList->SetSipList(project->GetSipList());
  Refresh(*m_pList);
}

void VxAddRectifiedListViews(const std::function<void(const QString&, VxProjectViewFactory)>& add) {
  // The names are the keys under which the views are registered, so they must match the names used
  // to ask for them.
  add("COrthoPhotoListView", Factory<COrthoPhotoListView>());
  add("COrthoPhotoDetailsView", Factory<COrthoPhotoDetailsView>());
  add("CSipListView", Factory<CSipListView>());
}
