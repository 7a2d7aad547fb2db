#include "gui/export/CVxPointExportRichEditCtrl.h"

#include "gui/export/VxPointExportTokenSequenz.h"
#include "gui/export/VxPointExportTokenTextTable.h"

#include <QLayout>
#include <QToolBar>

namespace {

QString Keywords() { return QString::fromStdString(VxPointExportTokenTextTable::GetTokenPunktnummerAsString()); }
QString Constants() { return QString::fromStdString(VxPointExportTokenTextTable::GetTokenGroupFormaterAsString()); }

int Lookup(const std::string& text, int* matched) { return VxPointExportTokenTextTable::GetToken(text, matched); }

VxPointExportTokenSequenz SequenzOf(const VxTokenTextParse& parse, int activ) {
  VxPointExportTokenSequenz sequenz;
  sequenz.SetActiv(activ);
  for (const VxTokenTextPiece& piece : parse.pieces)
    sequenz.Add(piece.code ? VxPointExportToken(static_cast<ePtExportToken>(piece.code))
                           : VxPointExportToken(piece.text));
  return sequenz;
}

}  // namespace

VxSyntaxRules VxPointExportTokenTextRules() { return VxTokenTextRules(Keywords(), Constants()); }

VxPointExportTokenSequenz VxPointExportParseTokenText(const QString& text) {
  return SequenzOf(VxParseTokenText(text, VxPointExportTokenTextRules(), &Lookup), 1);
}

CVxPointExportRichEditCtrl::CVxPointExportRichEditCtrl(QWidget* parent) : CVxTokenRichEditCtrl(parent) {}

CVxPointExportRichEditCtrl::~CVxPointExportRichEditCtrl() = default;

bool CVxPointExportRichEditCtrl::CreateCtrl(QWidget* parent, int id) {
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

bool CVxPointExportRichEditCtrl::CreateCtrl(QToolBar* bar, const QRect& rect, int id) {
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

void CVxPointExportRichEditCtrl::InitCtrl() { InitVocabulary(Keywords(), Constants()); }

int CVxPointExportRichEditCtrl::SetSequenz(VxPointExportTokenSequenz* sequenz) {
  if (sequenz == nullptr) return 0;
  m_pSequenz = sequenz;
  SetWindowText(QString::fromStdString(sequenz->GetAsText(false)));
  FormatAll();
  moveCursor(QTextCursor::End);  // words from the list go after the text
  return 1;
}

VxPointExportTokenSequenz CVxPointExportRichEditCtrl::BuildSequenz(int activ) const {
  return SequenzOf(Parse(), activ);
}

int CVxPointExportRichEditCtrl::GetSequenz(VxPointExportTokenSequenz* sequenz, bool recolour) {
  if (recolour) FormatAll();
  if (m_pSequenz == nullptr) return 0;
  const int activ = sequenz ? sequenz->GetActiv() : m_pSequenz->GetActiv();
  *m_pSequenz = BuildSequenz(activ);
  return 0;
}

void CVxPointExportRichEditCtrl::ContentChanged() { GetSequenz(nullptr, false); }

int CVxPointExportRichEditCtrl::LookupToken(const std::string& text, int* matchedLength) const {
  return Lookup(text, matchedLength);
}
