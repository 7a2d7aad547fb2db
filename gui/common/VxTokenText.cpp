#include "gui/common/VxTokenText.h"

VxSyntaxRules VxTokenTextRules(const QString& keywords, const QString& constants) {
  VxSyntaxRules rules;
  rules.caseSensitive = false;
  rules.listedWordsFirst = true;
  rules.keywords = keywords;
  rules.constants = constants;
  rules.keywordsSearch = VxSyntaxSearchCopy(keywords, false);
  rules.constantsSearch = VxSyntaxSearchCopy(constants, false);
  return rules;
}

VxTokenTextParse VxParseTokenText(const QString& text, const VxSyntaxRules& rules, const VxTokenLookup& lookup) {
  VxTokenTextParse parse;
  parse.text = text;
  const std::vector<VxSyntaxToken> tokens = VxScanSyntax(text, 0, static_cast<int>(text.size()), rules);
  QString literal;
  bool anyWord = false;
  const auto flush = [&] {
    if (literal.isEmpty()) return;
    parse.pieces.push_back({0, literal.toStdString()});
    literal.clear();
  };
  int p = 0;
  for (const VxSyntaxToken& token : tokens) {
    if (!token.listed || token.kind == VxSyntaxKind::Comment || token.start < p) continue;
    anyWord = true;
    literal += text.mid(p, token.start - p);
    if (!token.spelling.isEmpty()) parse.text.replace(token.start, token.length, token.spelling);
    const std::string rest = parse.text.mid(token.start).toStdString();
    int matched = 0;
    const int code = lookup ? lookup(rest, &matched) : 0;
    if (code == 0 || matched <= 0) {
      // Listed but unknown to the lookup: the word stays literal text.
      literal += parse.text.mid(token.start, token.length);
      p = token.start + token.length;
      continue;
    }
    flush();
    parse.pieces.push_back({code, std::string()});
    // The matched bytes back in characters of the text.
    const int characters = static_cast<int>(QString::fromStdString(rest.substr(0, matched)).size());
    p = token.start + characters;
  }
  if (!anyWord) {
    parse.pieces.push_back({0, text.toStdString()});
    return parse;
  }
  literal += parse.text.mid(p);
  flush();
  return parse;
}
