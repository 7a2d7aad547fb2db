/*
 * Edits and parses the text of a point line format. Keywords(), Constants() and Lookup() form one
 * vocabulary that serves both the edit field and the parser without a widget, so both read a text
 * by the same tokens.
 */
#include "gui/export/CVxPointExportRichEditCtrl.h"

#include "gui/export/VxPointExportTokenSequenz.h"
#include "gui/export/VxPointExportTokenTextTable.h"

#include <QToolBar>

namespace {

QString Keywords() { return QString::fromStdString(VxPointExportTokenTextTable::GetTokenPunktnummerAsString()); }
QString Constants() { return QString::fromStdString(VxPointExportTokenTextTable::GetTokenGroupFormaterAsString()); }

int Lookup(const std::string& text, int* matched) { return VxPointExportTokenTextTable::GetToken(text, matched); }

// Both parsing paths end here; activ is handed on to the sequence.
VxPointExportTokenSequenz SequenzOf(const VxTokenTextParse& parse, int activ) {
  return VxTokenSequenzOf<VxPointExportTokenSequenz, VxPointExportToken, ePtExportToken>(parse, activ);
}

}  // namespace

VxSyntaxRules VxPointExportTokenTextRules() { return VxTokenTextRules(Keywords(), Constants()); }

VxPointExportTokenSequenz VxPointExportParseTokenText(const QString& text) {
  // There is no caller's choice here, so activ is fixed at 1.
  return SequenzOf(VxParseTokenText(text, VxPointExportTokenTextRules(), &Lookup), 1);
}

CVxPointExportRichEditCtrl::CVxPointExportRichEditCtrl(QWidget* parent)
    : TVxBoundTokenRichEditCtrl<VxPointExportTokenSequenz>(parent) {}

CVxPointExportRichEditCtrl::~CVxPointExportRichEditCtrl() = default;

// The field takes its place in the parent first, then gets its vocabulary, and is shown last.
bool CVxPointExportRichEditCtrl::CreateCtrl(QWidget* parent, int id) {
  ReplaceStandIn(parent, id);
  InitCtrl();
  show();
  return true;
}

bool CVxPointExportRichEditCtrl::CreateCtrl(QToolBar* bar, const QRect& rect, int id) {
  setObjectName(QString::number(id));
  setFrameShape(QFrame::StyledPanel);
  InitCtrl();
  AddToToolBar(bar, rect);
  show();
  return true;
}

void CVxPointExportRichEditCtrl::InitCtrl() { InitVocabulary(Keywords(), Constants()); }

VxPointExportTokenSequenz CVxPointExportRichEditCtrl::BuildSequenz(int activ) const {
  return SequenzOf(Parse(), activ);
}

int CVxPointExportRichEditCtrl::LookupToken(const std::string& text, int* matchedLength) const {
  return Lookup(text, matchedLength);
}
