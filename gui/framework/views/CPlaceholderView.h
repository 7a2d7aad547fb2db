#pragma once
// Stands in a pane for a view whose part is not in this build: it carries
// the intended class name and says that the view is not available.

#include "gui/framework/documents/CVexaView.h"

class QLabel;

class CPlaceholderView : public CVexaView {
  Q_OBJECT
 public:
  CPlaceholderView(const QString& className, CVexaDoc* doc, QWidget* parent = nullptr);
  ~CPlaceholderView() override;

  QString Text() const;

 private:
  QLabel* m_pText;
};
