/*
 * Fills a pane with a centred, word-wrapped label saying that the view is not available; the
 * intended class name becomes the object name, so the widget can be looked up under it.
 */
#include "gui/framework/views/CPlaceholderView.h"

#include "gui/framework/views/VxProjectViewFactory.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderView::CPlaceholderView(const QString& className, CVexaDoc* doc, QWidget* parent)
    : CVexaView(doc, parent), m_pText(new QLabel(VxViewNotAvailableText(), this)) {
  setObjectName(className);
  m_pText->setAlignment(Qt::AlignCenter);
  m_pText->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pText);
}

CPlaceholderView::~CPlaceholderView() = default;

QString CPlaceholderView::Text() const { return m_pText->text(); }
