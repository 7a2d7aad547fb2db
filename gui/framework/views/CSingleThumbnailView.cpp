/*
 * Draws the one thumbnail remembered from the document at the initial update, centred in the
 * viewport, through the same cell drawing and hit testing as the grid.
 */
#include "gui/framework/views/CSingleThumbnailView.h"

#include "compute/project/VxProject.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/views/VxThumbnailGrid.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QPainter>

#include <algorithm>

CSingleThumbnailView::CSingleThumbnailView(CVexaDoc* doc, QWidget* parent) : CThumbnailView(doc, parent) {}

CSingleThumbnailView::~CSingleThumbnailView() = default;

QSize CSingleThumbnailView::GetTotalSize() {
  // The overridden GetThumbnailCount does not attach the observer, so it is done here.
  AttachObserver();
  return ClientSize().expandedTo(VxThumbnailGrid::CellSize(VxThumbnailGrid::EdgeOfSizeMode(GetSizeMode())));
}

void CSingleThumbnailView::OnInitialUpdate() {
  CThumbnailView::OnInitialUpdate();
  if (CVexaDoc* doc = GetDocument()) m_PhotoDesc = doc->GetCurrentPhotoDesc();
}

void CSingleThumbnailView::OnDraw(QPainter& painter) {
  // Cleared before the early return, so without a drawable photo no stale cell can be hit.
  ClearCells();
  painter.setFont(LabelFont());
  VxProject* project = Project();
  VxPhoto* photo = project ? project->FindPhoto(m_PhotoDesc) : nullptr;
  if (!photo || !VxAttributeThumbnail::Find(photo)) return;
  const QSize client = ClientSize();
  const QSize cell = VxThumbnailGrid::CellSize(VxThumbnailGrid::EdgeOfSizeMode(GetSizeMode()));
  // A client 500 wide and a cell 200 wide give x = 150; a smaller client gives 0, keeping the
  // cell's start reachable by scrolling.
  const QPoint origin(std::max((client.width() - cell.width()) / 2, 0),
                      std::max((client.height() - cell.height()) / 2, 0));
  DrawThumbnail(painter, origin, photo);
}

CSingleOrthoThumbnailView::CSingleOrthoThumbnailView(CVexaDoc* doc, QWidget* parent)
    : CSingleThumbnailView(doc, parent) {
  SetRectifiedMode(true);
}

CSingleOrthoThumbnailView::~CSingleOrthoThumbnailView() = default;

void CSingleOrthoThumbnailView::OnInitialUpdate() {
  CSingleThumbnailView::OnInitialUpdate();
  // Set again because the base initial update switches rectified mode off.
  SetRectifiedMode(true);
}
