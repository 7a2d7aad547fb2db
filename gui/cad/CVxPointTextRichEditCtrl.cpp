/*
 * Turns label text into a token sequence by the vocabulary of a mode, inside the edit field and
 * without a widget. Both ways use the same keyword and constant lists, the same Lookup and the
 * same SequenzOf, so a new mode needs its keywords only in KeywordsOf. In the field, CreateCtrl
 * stores the mode before InitCtrl loads the vocabulary.
 */
#include "gui/cad/CVxPointTextRichEditCtrl.h"

#include "gui/cad/VxCadPointTextTokenSequenz.h"

#include <QToolBar>

namespace {

QString KeywordsOf(eVxCadPointTextFormaterMode mode) {
  switch (mode) {
    case eVxCadModePointNumber: return QString::fromStdString(VxCadTokenTextTable::GetTokenPunktnummerAsString());
    case eVxCadModeStamp: return QString::fromStdString(VxCadTokenTextTable::GetTokenStempelAsString());
    case eVxCadModeArchStamp: return QString::fromStdString(VxCadTokenTextTable::GetTokenArchStempelAsString());
  }
  // A value outside the three modes ends here without keywords. The switch has no default, so a
  // compiler can warn when a mode is added.
  return QString();
}

QString ConstantsOf() { return QString::fromStdString(VxCadTokenTextTable::GetTokenGroupFormaterAsString()); }

int Lookup(const std::string& text, int* matched) { return VxCadTokenTextTable::GetToken(text, matched); }

VxCadPointTextTokenSequenz SequenzOf(const VxTokenTextParse& parse, int activ) {
  return VxTokenSequenzOf<VxCadPointTextTokenSequenz, VxCadPointTextToken, ePtToken>(parse, activ);
}

}  // namespace

VxSyntaxRules VxCadTokenTextRules(eVxCadPointTextFormaterMode mode) {
  return VxTokenTextRules(KeywordsOf(mode), ConstantsOf());
}

VxCadPointTextTokenSequenz VxCadParseTokenText(const QString& text, eVxCadPointTextFormaterMode mode) {
  // Plain text carries no active flag, so 1 is passed; BuildSequenz takes it from its caller
  // instead.
  return SequenzOf(VxParseTokenText(text, VxCadTokenTextRules(mode), &Lookup), 1);
}

CVxPointTextRichEditCtrl::CVxPointTextRichEditCtrl(QWidget* parent)
    : TVxBoundTokenRichEditCtrl<VxCadPointTextTokenSequenz>(parent) {}

CVxPointTextRichEditCtrl::~CVxPointTextRichEditCtrl() = default;

bool CVxPointTextRichEditCtrl::CreateCtrl(QWidget* parent, int id, eVxCadPointTextFormaterMode mode) {
  // Must precede InitCtrl, which reads m_eMode; otherwise the field would get the vocabulary of
  // the earlier mode.
  m_eMode = mode;
  ReplaceStandIn(parent, id);
  InitCtrl();
  show();
  return true;
}

bool CVxPointTextRichEditCtrl::CreateCtrl(QToolBar* bar, const QRect& rect, int id, eVxCadPointTextFormaterMode mode) {
  m_eMode = mode;
  setObjectName(QString::number(id));
  setFrameShape(QFrame::StyledPanel);
  InitCtrl();
  AddToToolBar(bar, rect);
  show();
  return true;
}

void CVxPointTextRichEditCtrl::InitCtrl() { InitVocabulary(KeywordsOf(m_eMode), ConstantsOf()); }

VxCadPointTextTokenSequenz CVxPointTextRichEditCtrl::BuildSequenz(int activ) const { return SequenzOf(Parse(), activ); }

int CVxPointTextRichEditCtrl::LookupToken(const std::string& text, int* matchedLength) const {
  return Lookup(text, matchedLength);
}
