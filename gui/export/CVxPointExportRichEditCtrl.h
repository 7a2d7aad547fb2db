#pragma once
// The token edit line of the point line formats: the format's text with
// the value tokens coloured blue and the precision tokens black and bold,
// each put into its list's spelling, and a bound sequence (not owned) that
// follows every edit.

#include "gui/common/CVxTokenRichEditCtrl.h"
#include "gui/export/VxPointExportTokenSequenz.h"

class QToolBar;

class CVxPointExportRichEditCtrl : public TVxBoundTokenRichEditCtrl<VxPointExportTokenSequenz> {
  Q_OBJECT

 public:
  explicit CVxPointExportRichEditCtrl(QWidget* parent = nullptr);
  ~CVxPointExportRichEditCtrl() override;

  // Takes the place of the parent's child named id (a stand-in field of
  // the dialog's layout), or becomes a plain child of parent.
  bool CreateCtrl(QWidget* parent, int id);
  // A visible, bordered field in the tool bar at the rectangle.
  bool CreateCtrl(QToolBar* bar, const QRect& rect, int id);

  VxPointExportTokenSequenz BuildSequenz(int activ) const override;

 protected:
  void InitCtrl();
  int LookupToken(const std::string& text, int* matchedLength) const override;
};

// The scanner rules of the export vocabulary (value tokens as keywords,
// precision tokens as constants), for the parser without a widget.
VxSyntaxRules VxPointExportTokenTextRules();
VxPointExportTokenSequenz VxPointExportParseTokenText(const QString& text);
