#include "gui/cad/CVxPointTextRichEditCtrl.h"

#include "gui/cad/VxCadPointTextTokenSequenz.h"

#include <QLayout>
#include <QToolBar>

namespace {

QString KeywordsOf(eVxCadPointTextFormaterMode mode) {
  switch (mode) {
    case eVxCadModePointNumber: return QString::fromStdString(VxCadTokenTextTable::GetTokenPunktnummerAsString());
    case eVxCadModeStamp: return QString::fromStdString(VxCadTokenTextTable::GetTokenStempelAsString());
    case eVxCadModeArchStamp: return QString::fromStdString(VxCadTokenTextTable::GetTokenArchStempelAsString());
  }
  return QString();
}

QString ConstantsOf() { return QString::fromStdString(VxCadTokenTextTable::GetTokenGroupFormaterAsString()); }

int Lookup(const std::string& text, int* matched) { return VxCadTokenTextTable::GetToken(text, matched); }

VxCadPointTextTokenSequenz SequenzOf(const VxTokenTextParse& parse, int activ) {
  VxCadPointTextTokenSequenz sequenz;
  sequenz.SetActiv(activ);
  for (const VxTokenTextPiece& piece : parse.pieces)
    sequenz.Add(piece.code ? VxCadPointTextToken(static_cast<ePtToken>(piece.code)) : VxCadPointTextToken(piece.text));
  return sequenz;
}

}  // namespace

VxSyntaxRules VxCadTokenTextRules(eVxCadPointTextFormaterMode mode) {
  return VxTokenTextRules(KeywordsOf(mode), ConstantsOf());
}

VxCadPointTextTokenSequenz VxCadParseTokenText(const QString& text, eVxCadPointTextFormaterMode mode) {
  return SequenzOf(VxParseTokenText(text, VxCadTokenTextRules(mode), &Lookup), 1);
}

CVxPointTextRichEditCtrl::CVxPointTextRichEditCtrl(QWidget* parent) : CVxTokenRichEditCtrl(parent) {}

CVxPointTextRichEditCtrl::~CVxPointTextRichEditCtrl() = default;

bool CVxPointTextRichEditCtrl::CreateCtrl(QWidget* parent, int id, eVxCadPointTextFormaterMode mode) {
  m_eMode = mode;
  const QString name = QString::number(id);
  QWidget* standIn = parent ? parent->findChild<QWidget*>(name) : nullptr;
  setParent(parent);
  setObjectName(name);
  if (standIn && standIn != this && standIn->parentWidget() && standIn->parentWidget()->layout()) {
    delete standIn->parentWidget()->layout()->replaceWidget(standIn, this);
    delete standIn;
  }
  InitCtrl();
  show();
  return true;
}

bool CVxPointTextRichEditCtrl::CreateCtrl(QToolBar* bar, const QRect& rect, int id, eVxCadPointTextFormaterMode mode) {
  m_eMode = mode;
  setObjectName(QString::number(id));
  setFrameShape(QFrame::StyledPanel);
  InitCtrl();
  if (bar) {
    setParent(bar);
    setGeometry(rect.x(), rect.y(), rect.width(), height());
    bar->addWidget(this);
  }
  show();
  return true;
}

void CVxPointTextRichEditCtrl::InitCtrl() { InitVocabulary(KeywordsOf(m_eMode), ConstantsOf()); }

int CVxPointTextRichEditCtrl::SetSequenz(VxCadPointTextTokenSequenz* sequenz) {
  if (sequenz == nullptr) return 0;
  m_pSequenz = sequenz;
  SetWindowText(QString::fromStdString(sequenz->GetAsText(false)));
  FormatAll();
  moveCursor(QTextCursor::End);  // words from the list go after the text
  return 1;
}

VxCadPointTextTokenSequenz CVxPointTextRichEditCtrl::BuildSequenz(int activ) const { return SequenzOf(Parse(), activ); }

int CVxPointTextRichEditCtrl::GetSequenz(VxCadPointTextTokenSequenz* sequenz, bool recolour) {
  if (recolour) FormatAll();
  if (m_pSequenz == nullptr) return 0;
  const int activ = sequenz ? sequenz->GetActiv() : m_pSequenz->GetActiv();
  *m_pSequenz = BuildSequenz(activ);
  return 0;
}

void CVxPointTextRichEditCtrl::ContentChanged() { GetSequenz(nullptr, false); }

int CVxPointTextRichEditCtrl::LookupToken(const std::string& text, int* matchedLength) const {
  return Lookup(text, matchedLength);
}
