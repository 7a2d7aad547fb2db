/*
 * Ties a widget to its document's list of views from constructor to destructor; unless overridden,
 * an update of whatever kind just schedules a repaint.
 */
#include "gui/framework/documents/CVexaView.h"

#include "gui/framework/documents/CVexaDoc.h"

CVexaView::CVexaView(CVexaDoc* doc, QWidget* parent) : QWidget(parent), m_pDocument(doc) {
  if (doc) doc->AddView(this);
}

CVexaView::~CVexaView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CVexaDoc* CVexaView::GetDocument() const { return m_pDocument; }

void CVexaView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CVexaView::OnUpdate(QWidget*, long, CVxHint*) { update(); }
