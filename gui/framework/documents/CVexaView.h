#pragma once
// CVexaView: the base of the views of a document's windows. A view belongs
// to one document from its construction to its end; the document calls
// OnInitialUpdate once the view's frame is complete and OnUpdate whenever
// one of the document's views announces a change (UpdateAllViews).

#include <QWidget>

class CVexaDoc;
class CVxHint;

class CVexaView : public QWidget {
  Q_OBJECT
 public:
  // Joins the document's views (doc may be null: a view without document).
  explicit CVexaView(CVexaDoc* doc, QWidget* parent = nullptr);
  ~CVexaView() override;

  CVexaDoc* GetDocument() const;

  // The first update after the frame was built: an update without sender.
  virtual void OnInitialUpdate();
  // sender: the view that announced the change (null: the document).
  virtual void OnUpdate(QWidget* sender, long lHint, CVxHint* hint);

 private:
  friend class CVexaDoc;
  CVexaDoc* m_pDocument;
};
