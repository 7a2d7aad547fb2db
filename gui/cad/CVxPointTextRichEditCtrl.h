#pragma once
// The label field of the CAD label editors: the label's text with the token
// words of its mode coloured (value tokens blue, formatting words black and
// bold) and put into their list's spelling, and a bound sequence (not
// owned) that follows every edit.

#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/cad/VxCadTokenTextTable.h"
#include "gui/common/CVxTokenRichEditCtrl.h"

class QToolBar;

class CVxPointTextRichEditCtrl : public TVxBoundTokenRichEditCtrl<VxCadPointTextTokenSequenz> {
  Q_OBJECT

 public:
  explicit CVxPointTextRichEditCtrl(QWidget* parent = nullptr);
  ~CVxPointTextRichEditCtrl() override;

  // Takes the place of the parent's child named id (a stand-in field of
  // the dialog's layout), or becomes a plain child of parent.
  bool CreateCtrl(QWidget* parent, int id, eVxCadPointTextFormaterMode mode);
  // A visible, bordered field in the tool bar at the rectangle.
  bool CreateCtrl(QToolBar* bar, const QRect& rect, int id, eVxCadPointTextFormaterMode mode);
  eVxCadPointTextFormaterMode GetMode() const { return m_eMode; }

  VxCadPointTextTokenSequenz BuildSequenz(int activ) const override;

 protected:
  void InitCtrl();
  int LookupToken(const std::string& text, int* matchedLength) const override;

 private:
  eVxCadPointTextFormaterMode m_eMode = eVxCadModePointNumber;
};

// The scanner rules of a mode's vocabulary (for the parser without a
// widget): the mode's keywords, the formatting and door and window words
// as constants.
VxSyntaxRules VxCadTokenTextRules(eVxCadPointTextFormaterMode mode);
// The sequence a label text stands for in a mode.
VxCadPointTextTokenSequenz VxCadParseTokenText(const QString& text, eVxCadPointTextFormaterMode mode);
