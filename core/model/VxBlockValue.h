#pragma once
// The values behind the keywords of one element block (a photo, a panorama)
// that keyword handlers read themselves.
//
// A value stands bare behind its keyword or in braces. A handler reads its
// tokens through the reader's stream parser, advancing after each, inside
// Value (or Block, for a value that is a keyword block of its own and so
// needs braces). Afterwards the "}" of a braced value is current, as the
// reader expects (tokens left before it are passed over), and behind a bare
// value the token that follows it is kept for the reader. A braced value
// that fails is passed over up to its "}" before the error goes on to the
// reader, so that the rest of the element is still read.

#include "core/base/VxParser.h"
#include "core/base/VxReader.h"

class VxBlockValue {
 public:
  // Made while the reader is inside the element's block, before any value.
  explicit VxBlockValue(const VxStreamParser& sp) : m_Sp(sp), m_nBlockDepth(sp.GetParser()->GetOpenBlockCount()) {}

  const VxStreamParser& GetStreamParser() const { return m_Sp; }
  VxParser& GetParser() const { return *m_Sp.GetParser(); }
  void Advance() const { m_Sp.Advance(); }

  // r is the reader object the keyword's handler was called with.
  template <class F>
  int Value(VxReaderObject* r, F read) const {
    const bool braced = Braced(r);
    Run(braced, read);
    Finish(braced);
    return 1;
  }

  template <class F>
  int Block(VxReaderObject* r, F read) const {
    if (!Braced(r)) RaiseWrongValue();
    return Value(r, read);
  }

  // For a handler that keeps the reader's contract itself: only the resync
  // of a braced value that fails.
  template <class F>
  int Guard(VxReaderObject* r, F read) const {
    Run(Braced(r), read);
    return 1;
  }

  // Raises status 5 at the current token: a value of the wrong form.
  [[noreturn]] void RaiseWrongValue() const {
    VxParserStatus status = GetParser().GetStatus();
    status.SetStatus(ParserErrorNotSpecifiedToken);
    throw status;
  }

  // For the handler of an element keyword (a photo of a list): a value
  // without braces is refused at once, since reading on would take the
  // rest of the file for the element's keywords.
  static void RefuseBare(VxReaderObject* r) {
    if (r && r->GetReader() && !r->GetReader()->IsBlockValue()) VxBlockValue(r->GetStreamParser()).RaiseWrongValue();
  }

 private:
  static bool Braced(VxReaderObject* r) { return r && r->GetReader() && r->GetReader()->IsBlockValue(); }

  // Runs read; when it fails inside braces, passes over to the "}" first.
  template <class F>
  void Run(bool braced, F& read) const {
    try {
      read();
    } catch (const VxParserStatus&) {
      if (braced) Finish(true);
      throw;
    }
  }

  void Finish(bool braced) const {
    VxParser& parser = GetParser();
    if (!braced) {
      parser.SkipNextParse(true);
      return;
    }
    for (;;) {
      const eVxTokentype type = parser.GetToken().GetType();
      if (type == VxTokenEOF || (type == VxTokenBlockEnd && parser.GetOpenBlockCount() <= m_nBlockDepth)) return;
      m_Sp.Advance();
    }
  }

  VxStreamParser m_Sp;
  int m_nBlockDepth;
};
