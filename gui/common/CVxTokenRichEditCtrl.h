#pragma once
// The common part of the token edit controls (point line formats, CAD
// labels): a syntax-colouring line over a vocabulary whose words are
// coloured and put into the spelling of their list as the user types, and
// whose text is turned into sequence pieces by VxParseTokenText. Words are
// inserted at the caret through the editor's own cursor (one undo step,
// followed by the usual colouring), also while the control has no focus.

#include "gui/common/VxTokenText.h"
#include "mfcutil/syntax/CSyntaxColorRichEditCtrl.h"

#include <string>

class QRect;
class QToolBar;

class CVxTokenRichEditCtrl : public CSyntaxColorRichEditCtrl {
  Q_OBJECT

 public:
  explicit CVxTokenRichEditCtrl(QWidget* parent = nullptr);
  ~CVxTokenRichEditCtrl() override;

  // The pieces of the current text, scanned afresh.
  VxTokenTextParse Parse() const;
  // Types word at the caret (replacing a selection).
  void InsertWord(const QString& word);

 protected:
  // Initialises the base, switches case sensitivity off and sets the lists.
  void InitVocabulary(const QString& keywords, const QString& constants);
  // The vocabulary's lookup (VxTokenLookup).
  virtual int LookupToken(const std::string& text, int* matchedLength) const = 0;
  // Named id, takes the place of the parent's child of that name (a
  // stand-in field of the dialog's layout), or becomes a plain child of
  // parent.
  void ReplaceStandIn(QWidget* parent, int id);
  // With a bar: in the tool bar at the rectangle (keeping its height).
  void AddToToolBar(QToolBar* bar, const QRect& rect);
  // Shows a bound sequence's text, coloured, with the caret at its end
  // (words from the list go after the text).
  void ShowSequenzText(const std::string& text);
};

// A token edit control bound to a sequence (not owned) that follows every
// edit; the subclass says which sequence its text stands for.
template <class Sequenz>
class TVxBoundTokenRichEditCtrl : public CVxTokenRichEditCtrl {
 public:
  using CVxTokenRichEditCtrl::CVxTokenRichEditCtrl;

  // 0 for none (the binding stays); else binds it, shows its text with
  // separators and returns 1.
  int SetSequenz(Sequenz* sequenz) {
    if (sequenz == nullptr) return 0;
    m_pSequenz = sequenz;
    ShowSequenzText(sequenz->GetAsText(false));
    return 1;
  }
  Sequenz* GetBoundSequenz() const { return m_pSequenz; }
  // Rebuilds the bound sequence from the current text; sequenz (or the
  // bound one) gives the active flag; recolour colours the whole text
  // first. Returns 0.
  int GetSequenz(Sequenz* sequenz, bool recolour) {
    if (recolour) FormatAll();
    if (m_pSequenz == nullptr) return 0;
    const int activ = sequenz ? sequenz->GetActiv() : m_pSequenz->GetActiv();
    *m_pSequenz = BuildSequenz(activ);
    return 0;
  }
  // The sequence the text stands for, active flag as given.
  virtual Sequenz BuildSequenz(int activ) const = 0;

 protected:
  void ContentChanged() override { GetSequenz(nullptr, false); }

 private:
  Sequenz* m_pSequenz = nullptr;
};

// The sequence of Token pieces a parse stands for: a token for each code
// (as Code), literal text for the rest; active flag as given.
template <class Sequenz, class Token, class Code>
Sequenz VxTokenSequenzOf(const VxTokenTextParse& parse, int activ) {
  Sequenz sequenz;
  sequenz.SetActiv(activ);
  for (const VxTokenTextPiece& piece : parse.pieces)
    sequenz.Add(piece.code ? Token(static_cast<Code>(piece.code)) : Token(piece.text));
  return sequenz;
}
