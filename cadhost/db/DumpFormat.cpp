/*
 * Turns drawing values and entities into the text of a dump and parses that text back. The number,
 * point, colour and quoting helpers come in pairs, one writing and one parsing, so each form must
 * be changed on both sides. Going out, findCodec() picks a table row by class and its write
 * function appends key=value fields to a DumpLine. Coming in, DumpFields::parse() must run first
 * to split the line; the row found by DXF name then builds a new entity from those fields. A read
 * function returns an entity the caller owns, or null with the reason kept in DumpFields.
 */
#include "cadhost/db/DumpFormat.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbmline.h"
#include "cadhost/arx/dbpl.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbspline.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/dbtext.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/ResbufChain.h"
#include "cadhost/db/SubentityList.h"
#include "cadhost/solid/SolidForms.h"

namespace cadhost {

// Escapes whatever would end the token or the line early, so a text with quotes or line breaks
// stays one token on one line. The text a"b comes out as "a\"b", and byte 0x1B as \x1B. Bytes from
// 0x80 up pass unchanged, which leaves UTF-8 readable. unquote() is the inverse and must know
// every escape written here.
std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Plain char may be signed, and then a byte from 0x80 up would be negative: it would pass the
    // test below 0x20 and print as more than two hex digits.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else
          out += ch;
    }
  }
  return out + '"';
}

// 17 significant digits are enough for a double to parse back to exactly the same bits. to_chars
// ignores the locale, so the decimal sign is a point everywhere. The general form drops trailing
// zeros: 2.5 stays 2.5, while 0.1 becomes 0.10000000000000001.
std::string number(double value) {
  // The longest result, with sign, point, 17 digits and a three-digit exponent, is 24 characters,
  // so the error code of to_chars needs no test.
  char buf[40];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
  return std::string(buf, result.ptr);
}

std::string pointText(const AcGePoint3d& p) { return number(p.x) + "," + number(p.y) + "," + number(p.z); }

// The two words and the rgb: form are tested before the index, so a plain number in a dump is an
// indexed colour. parseColour() relies on that split.
std::string colourText(const AcCmColor& colour) {
  if (colour.isByLayer()) return "BYLAYER";
  if (colour.isByBlock()) return "BYBLOCK";
  if (colour.isByColor())
    return "rgb:" + std::to_string(colour.red()) + "," + std::to_string(colour.green()) + "," +
           std::to_string(colour.blue());
  return std::to_string(colour.colorIndex());
}

std::string handleText(std::uint64_t handle) { return ObjectAccess::hex(handle); }

// Writes each group as its type and then one value token, parted by single blanks, as in 40 2.5 or
// 10 1,2,3. Every kind must yield exactly one token without blanks outside quotes, or the pairs
// fall out of step when the line is split again. An empty chain gives an empty string.
std::string groupsText(const resbuf* chain) {
  std::string out;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    if (!out.empty()) out += ' ';
    out += std::to_string(rb->restype) + ' ';
    const ads_u_val& v = rb->resval;
    // The type code alone decides which member of the value union is read, so a chain whose type
    // does not fit its value would print the wrong member.
    switch (rbKind(rb->restype)) {
      case RbKind::String: out += quote(v.rstring ? v.rstring : ""); break;
      case RbKind::Point: out += pointText(AcGePoint3d(v.rpoint[0], v.rpoint[1], v.rpoint[2])); break;
      case RbKind::Real: out += number(v.rreal); break;
      case RbKind::Short: out += std::to_string(v.rint); break;
      case RbKind::Long: out += std::to_string(v.rlong); break;
      case RbKind::Int64: out += std::to_string(v.mnInt64); break;
      case RbKind::Name: {
        // The value holds an object id, but the dump identifies objects by handle, so the id is
        // resolved first. An id that finds no object is written as handle 0.
        const AcDbObject* o = ObjectAccess::find(static_cast<std::uint64_t>(v.rlname[0]));
        out += "@" + handleText(o ? o->handle().value() : 0);
        break;
      }
      case RbKind::Binary: {
        // The prefix keeps an empty chunk a token of its own: no bytes give x: and the bytes 01
        // and FF give x:01FF.
        out += "x:";
        char buf[4];
        for (int i = 0; i < v.rbinary.clen; ++i) {
          std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(v.rbinary.buf[i]));
          out += buf;
        }
        break;
      }
      // Groups without a value still get a placeholder, which keeps type and value alternating.
      case RbKind::None: out += '-'; break;
    }
  }
  return out;
}

// ---- DumpLine ----

DumpLine& DumpLine::word(std::string_view w) {
  // The blank goes in front of each word or field, so calls can be chained in any number and the
  // line never ends in a blank.
  mText += ' ';
  mText += w;
  return *this;
}

// The value is added as it is. It must hold no blank or quote of its own making, since
// splitTokens() would cut it at the blank; free text belongs in text(), which quotes it.
DumpLine& DumpLine::raw(std::string_view key, std::string_view value) {
  mText += ' ';
  mText += key;
  mText += '=';
  mText += value;
  return *this;
}

DumpLine& DumpLine::text(std::string_view key, std::string_view value) { return raw(key, quote(value)); }

DumpLine& DumpLine::real(std::string_view key, double value) { return raw(key, number(value)); }

DumpLine& DumpLine::integer(std::string_view key, long long value) { return raw(key, std::to_string(value)); }

DumpLine& DumpLine::point(std::string_view key, const AcGePoint3d& p) { return raw(key, pointText(p)); }

// ---- parsing ----

namespace {
// Takes both cases, so a fixture typed by hand may use lower-case handles although the writer uses
// upper case. The result is -1 for anything that is not a hex digit.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Splits a line at blanks outside quotes; false for an unclosed quote.
bool splitTokens(std::string_view line, std::vector<std::string>& tokens) {
  // Quotes and escapes are kept in the tokens, because unquote() decodes them later and
  // DumpFields::parse() needs to see where a quote starts. A quote may open in the middle of a
  // token, so layer="A B" stays in one piece.
  std::string current;
  bool inQuote = false, any = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuote) {
      current += c;
      // The character after a backslash is taken along unread, so an escaped quote does not close
      // the text. In "a\"b" only the last quote does.
      if (c == '\\' && i + 1 < line.size())
        current += line[++i];
      else if (c == '"')
        inQuote = false;
    } else if (c == ' ' || c == '\t') {
      // A run of blanks, or blanks at either end of the line, gives no empty tokens, as a token is
      // only stored once it has a character.
      if (any) tokens.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
      if (c == '"') inQuote = true;
    }
  }
  if (inQuote) return false;
  if (any) tokens.push_back(current);
  return true;
}
}  // namespace

// A token that does not start with a quote is taken literally, backslashes included, so fixtures
// may leave out the quotes around simple names. A quoted token must also end in a quote, and an
// unknown or cut-off escape makes it fail. When it fails, out may hold the part decoded so far.
bool unquote(std::string_view token, std::string& out) {
  out.clear();
  if (token.empty() || token.front() != '"') {
    out.assign(token);
    return true;
  }
  if (token.size() < 2 || token.back() != '"') return false;
  const std::string_view inner = token.substr(1, token.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] != '\\') {
      out += inner[i];
      continue;
    }
    if (++i >= inner.size()) return false;
    switch (inner[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x':
        // Exactly two hex digits must follow within the quotes. For \x1B the result is 1 * 16 + 11
        // = 27, and i then steps over both digits.
        if (i + 2 >= inner.size() || hexDigit(inner[i + 1]) < 0 || hexDigit(inner[i + 2]) < 0) return false;
        out += static_cast<char>(hexDigit(inner[i + 1]) * 16 + hexDigit(inner[i + 2]));
        i += 2;
        break;
      default: return false;
    }
  }
  return true;
}

// Succeeds only if the whole text is one number: an empty text, a leading plus, blanks, trailing
// characters and values out of range all fail. Like to_chars in number(), from_chars does not
// depend on the locale.
bool parseNumber(std::string_view text, double& out) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseInteger(std::string_view text, long long& out) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The first two numbers end at a comma and the third takes all that is left, so too few or too
// many parts both fail: in 1,2,3,4 the third part is 3,4, which is no number. out is set only once
// all three have parsed.
bool parsePoint(std::string_view text, AcGePoint3d& out) {
  double v[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = i < 2 ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !parseNumber(text.substr(0, comma), v[i])) return false;
    text = i < 2 ? text.substr(comma + 1) : std::string_view();
  }
  out.set(v[0], v[1], v[2]);
  return true;
}

// Reads the forms colourText() writes. ByBlock and ByLayer have words of their own, so a number
// must lie between 1 and 255.
bool parseColour(std::string_view text, AcCmColor& out) {
  if (text == "BYLAYER") {
    out.setByLayer();
    return true;
  }
  if (text == "BYBLOCK") {
    out.setByBlock();
    return true;
  }
  if (text.starts_with("rgb:")) {
    AcGePoint3d p;
    if (!parsePoint(text.substr(4), p)) return false;
    // Borrowing parsePoint() lets fractions through, so each part is checked for range and for
    // being whole: rgb:12.5,0,0 fails because 12.5 differs from 12. The range is tested first,
    // since casting a double too large for int is undefined.
    for (int i = 0; i < 3; ++i)
      if (p[i] < 0 || p[i] > 255 || p[i] != static_cast<int>(p[i])) return false;
    out.setRGB(static_cast<Adesk::UInt8>(p.x), static_cast<Adesk::UInt8>(p.y), static_cast<Adesk::UInt8>(p.z));
    return true;
  }
  long long index = 0;
  return parseInteger(text, index) && index >= 1 && index <= 255 &&
         out.setColorIndex(static_cast<Adesk::UInt16>(index));
}

// At most 16 digits are taken, four bits each, so the shift cannot push bits out of the 64. 2F
// gives 2 and then 2 * 16 + 15 = 47. Zero is accepted here; a caller that needs a real handle has
// to refuse it, as readSubentities() does.
bool parseHandle(std::string_view text, std::uint64_t& out) {
  if (text.empty() || text.size() > 16) return false;
  out = 0;
  for (const char c : text) {
    const int d = hexDigit(c);
    if (d < 0) return false;
    out = (out << 4) | static_cast<unsigned>(d);
  }
  return true;
}

// ---- DumpFields ----

bool DumpFields::fail(std::string message) {
  // Only the first message is kept, so a general message added further up the call chain does not
  // hide the precise cause. The result is always false, so callers can return it or put it after
  // || in a test.
  if (mError.empty()) mError = std::move(message);
  return false;
}

// Sorts the tokens into bare words, key=value fields and the trailing group list. A key given
// twice keeps its last value. Nothing is emptied first, so parsing a second line into the same
// object would mix the two.
bool DumpFields::parse(std::string_view line) {
  std::vector<std::string> tokens;
  if (!splitTokens(line, tokens)) return fail("unclosed quote");
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    const std::size_t eq = t.find('=');
    const std::size_t quotePos = t.find('"');
    // An equals sign inside a quoted text does not make a field: the token "a=b" has its quote
    // first and is a word, while text="a=b" is the field text.
    if (eq == std::string::npos || (quotePos != std::string::npos && quotePos < eq)) {
      mWords.push_back(t);
      continue;
    }
    const std::string key = t.substr(0, eq);
    // An empty data= or xdata= takes all remaining tokens as groups, even those that contain an
    // equals sign. The groups must therefore come last on the line; a field written after them
    // would be swallowed. The group list itself is not checked here.
    if ((key == "data" || key == "xdata") && eq + 1 == t.size()) {
      mGroupsKey = key;
      mGroups.assign(tokens.begin() + static_cast<long>(i) + 1, tokens.end());
      break;
    }
    mFields[key] = t.substr(eq + 1);
  }
  return true;
}

bool DumpFields::hasWord(std::string_view w) const {
  for (const auto& word : mWords)
    if (word == w) return true;
  return false;
}

// A field that is absent and one that is empty both give an empty string, and no error is
// recorded. This is why writers put "-" for an empty list: readers can then tell it from a field
// that is not there.
std::string DumpFields::rawValue(std::string_view key) const {
  const auto it = mFields.find(std::string(key));
  return it == mFields.end() ? std::string() : it->second;
}

// This and the typed readers below tell an absent field from one that does not parse. They return
// false after recording the message, so a read function can chain them with || and just return
// null at the first failure.
bool DumpFields::text(std::string_view key, std::string& out) {
  const auto it = mFields.find(std::string(key));
  if (it == mFields.end()) return fail("missing " + std::string(key));
  return unquote(it->second, out) || fail("bad text in " + std::string(key));
}

bool DumpFields::real(std::string_view key, double& out) {
  const auto it = mFields.find(std::string(key));
  if (it == mFields.end()) return fail("missing " + std::string(key));
  return parseNumber(it->second, out) || fail("bad number in " + std::string(key));
}

bool DumpFields::integer(std::string_view key, long long& out) {
  const auto it = mFields.find(std::string(key));
  if (it == mFields.end()) return fail("missing " + std::string(key));
  return parseInteger(it->second, out) || fail("bad integer in " + std::string(key));
}

bool DumpFields::point(std::string_view key, AcGePoint3d& out) {
  const auto it = mFields.find(std::string(key));
  if (it == mFields.end()) return fail("missing " + std::string(key));
  return parsePoint(it->second, out) || fail("bad point in " + std::string(key));
}

bool DumpFields::colour(std::string_view key, AcCmColor& out) {
  const auto it = mFields.find(std::string(key));
  if (it == mFields.end()) return fail("missing " + std::string(key));
  return parseColour(it->second, out) || fail("bad colour in " + std::string(key));
}

bool DumpFields::handle(std::string_view key, std::uint64_t& out) {
  const auto it = mFields.find(std::string(key));
  if (it == mFields.end()) return fail("missing " + std::string(key));
  return parseHandle(it->second, out) || fail("bad handle in " + std::string(key));
}

// ---- the entity kinds ----

namespace {
// Write functions cast without a check, so they may only be called through the codec that
// findCodec() returned for the entity's own class. They add just the fields special to the kind.
void writePoint(const AcDbEntity& entity, DumpLine& line) {
  line.point("at", static_cast<const AcDbPoint&>(entity).position());
}

AcDbEntity* readPoint(DumpFields& fields, const AcDbDatabase&) {
  AcGePoint3d at;
  return fields.point("at", at) ? new AcDbPoint(at) : nullptr;
}

void writeLine(const AcDbEntity& entity, DumpLine& line) {
  const auto& l = static_cast<const AcDbLine&>(entity);
  line.point("start", l.startPoint()).point("end", l.endPoint());
}

AcDbEntity* readLine(DumpFields& fields, const AcDbDatabase&) {
  AcGePoint3d start, end;
  if (!fields.point("start", start) || !fields.point("end", end)) return nullptr;
  return new AcDbLine(start, end);
}

void writeCircle(const AcDbEntity& entity, DumpLine& line) {
  const auto& c = static_cast<const AcDbCircle&>(entity);
  // Normals go through asPoint() so that vectors share the x,y,z form and its exact round trip.
  line.point("center", c.center()).real("radius", c.radius()).point("normal", c.normal().asPoint());
}

// Shared by circles and arcs. A radius of zero or less, or a normal without length, is refused
// here, before an entity is made, so the constructors never see them.
bool readCircular(DumpFields& fields, AcGePoint3d& center, double& radius, AcGeVector3d& normal) {
  AcGePoint3d n;
  if (!fields.point("center", center) || !fields.real("radius", radius) || !fields.point("normal", n)) return false;
  normal = n.asVector();
  return (radius > 0 && !normal.isZeroLength()) || fields.fail("bad radius or normal");
}

AcDbEntity* readCircle(DumpFields& fields, const AcDbDatabase&) {
  AcGePoint3d center;
  double radius = 0;
  AcGeVector3d normal;
  return readCircular(fields, center, radius, normal) ? new AcDbCircle(center, normal, radius) : nullptr;
}

void writeArc(const AcDbEntity& entity, DumpLine& line) {
  const auto& a = static_cast<const AcDbArc&>(entity);
  line.point("center", a.center()).real("radius", a.radius()).point("normal", a.normal().asPoint());
  line.real("start", a.startAngle()).real("end", a.endAngle());
}

AcDbEntity* readArc(DumpFields& fields, const AcDbDatabase&) {
  AcGePoint3d center;
  double radius = 0, start = 0, end = 0;
  AcGeVector3d normal;
  if (!readCircular(fields, center, radius, normal) || !fields.real("start", start) || !fields.real("end", end))
    return nullptr;
  return new AcDbArc(center, normal, radius, start, end);
}

void writeEllipse(const AcDbEntity& entity, DumpLine& line) {
  const auto& e = static_cast<const AcDbEllipse&>(entity);
  line.point("center", e.center()).point("normal", e.normal().asPoint()).point("major", e.majorAxis().asPoint());
  line.real("ratio", e.radiusRatio()).real("start", e.startParam()).real("end", e.endParam());
}

AcDbEntity* readEllipse(DumpFields& fields, const AcDbDatabase&) {
  AcGePoint3d center, normal, major;
  double ratio = 0, start = 0, end = 0;
  if (!fields.point("center", center) || !fields.point("normal", normal) || !fields.point("major", major) ||
      !fields.real("ratio", ratio) || !fields.real("start", start) || !fields.real("end", end))
    return nullptr;
  auto* ellipse = new AcDbEllipse();
  // set() does the checking of the axes and ratio, so the ellipse has to exist before the values
  // are known to be good, and must be deleted if they are refused.
  if (ellipse->set(center, normal.asVector(), major.asVector(), ratio) != Acad::eOk) {
    delete ellipse;
    fields.fail("bad ellipse");
    return nullptr;
  }
  // The start and end are not passed to set(), so they have to be put in after it.
  ellipse->setStartParam(start);
  ellipse->setEndParam(end);
  return ellipse;
}

void writeFace(const AcDbEntity& entity, DumpLine& line) {
  const auto& face = static_cast<const AcDbFace&>(entity);
  std::string corners, hidden;
  for (Adesk::UInt16 i = 0; i < 4; ++i) {
    AcGePoint3d p;
    face.getVertexAt(i, p);
    corners += (i ? "|" : "") + pointText(p);
    // Starts as true, so an edge counts as visible if the call leaves the variable alone.
    Adesk::Boolean visible = true;
    face.isEdgeVisibleAt(i, visible);
    // One character per edge, 1 for hidden: 0010 means that only the third edge is hidden.
    // readFace() turns this round again, as the constructor takes visibility.
    hidden += visible ? '0' : '1';
  }
  line.raw("corners", corners).raw("hidden", hidden);
}

// "a|b|c" into its pieces.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // An empty text gives no pieces at all; otherwise the loop ends when no bar is left. A bar at
  // the end gives a last empty piece, which the number parsers then refuse.
  while (!text.empty()) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

AcDbEntity* readFace(DumpFields& fields, const AcDbDatabase&) {
  const std::vector<std::string> corners = splitList(fields.rawValue("corners"));
  const std::string hidden = fields.rawValue("hidden");
  AcGePoint3d p[4];
  // Both lengths are checked before anything is indexed. Fields that are absent come back empty
  // and fail here too.
  if (corners.size() != 4 || hidden.size() != 4) {
    fields.fail("a face needs 4 corners and 4 edge flags");
    return nullptr;
  }
  for (int i = 0; i < 4; ++i)
    if (!parsePoint(corners[i], p[i]) || (hidden[i] != '0' && hidden[i] != '1')) {
      fields.fail("bad corner or edge flag");
      return nullptr;
    }
  return new AcDbFace(p[0], p[1], p[2], p[3], hidden[0] == '0', hidden[1] == '0', hidden[2] == '0', hidden[3] == '0');
}

// Sub-entities as "HANDLE:x,y,z" (vertices) or "HANDLE:i,j,k,l" (face records).
std::string subentityText(const AcDbEntity& sub) {
  // Unlike the vertices of a lightweight polyline, these are objects with handles of their own, so
  // each item starts with its handle for the reader to restore.
  std::string text = handleText(sub.handle().value()) + ":";
  // A 2D vertex has five numbers: x, y, bulge, start width and end width. Its z is not written, as
  // the height is the polyline's elevation, and the reader makes the vertex with z = 0.
  if (const auto* v = AcDb2dVertex::cast(&sub))
    return text + number(v->position().x) + "," + number(v->position().y) + "," + number(v->bulge()) + "," +
           number(v->startWidth()) + "," + number(v->endWidth());
  if (const auto* record = AcDbFaceRecord::cast(&sub))
    return text + std::to_string(record->rawIndex(0)) + "," + std::to_string(record->rawIndex(1)) + "," +
           std::to_string(record->rawIndex(2)) + "," + std::to_string(record->rawIndex(3));
  // The cast to a reference throws std::bad_cast for a sub-entity that is none of the known kinds,
  // so a new kind needs a branch above.
  return text + pointText(dynamic_cast<const AcDbPositionVertex&>(sub).position());
}

// Four classes share one line form, and the kind field tells them apart for readPolyline(). Each
// branch must write the fields that the branch of the same kind there demands.
void writePolyline(const AcDbEntity& entity, DumpLine& line) {
  std::vector<AcDbEntity*> subs;
  if (const auto* p2 = AcDb2dPolyline::cast(&entity)) {
    line.raw("kind", "2d").integer("type", p2->polyType()).integer("closed", p2->isClosed());
    line.point("normal", p2->normal().asPoint()).real("elevation", p2->elevation());
    subs = ObjectAccess::subentities(*p2).live();
  } else if (const auto* p = AcDb3dPolyline::cast(&entity)) {
    line.raw("kind", "3d").integer("type", p->polyType()).integer("closed", p->isClosed());
    subs = ObjectAccess::subentities(*p).live();
  } else if (const auto* m = AcDbPolygonMesh::cast(&entity)) {
    line.raw("kind", "mesh").integer("type", m->polyMeshType()).integer("m", m->mSize()).integer("n", m->nSize());
    line.integer("mclosed", m->isMClosed()).integer("nclosed", m->isNClosed());
    line.integer("mdensity", m->mSurfaceDensity()).integer("ndensity", m->nSurfaceDensity());
    subs = ObjectAccess::subentities(*m).live();
  } else if (const auto* f = AcDbPolyFaceMesh::cast(&entity)) {
    line.raw("kind", "pface");
    subs = ObjectAccess::subentities(*f).live();
  }
  std::string list;
  for (const AcDbEntity* sub : subs) list += (list.empty() ? "" : "|") + subentityText(*sub);
  // The dash marks an empty list, since readSubentities() treats an empty value as a missing
  // field.
  line.raw("vertices", list.empty() ? "-" : list);
}

// The sub-entities of a dump line, each with the handle it is to get.
bool readSubentities(DumpFields& fields, AcDbEntity& owner, cadhost::SubentityList& list, bool faceRecords) {
  const std::string text = fields.rawValue("vertices");
  if (text.empty()) return fields.fail("missing vertices");
  if (text == "-") return true;
  for (const std::string& item : splitList(text)) {
    const std::size_t colon = item.find(':');
    std::uint64_t handle = 0;
    if (colon == std::string::npos || !parseHandle(item.substr(0, colon), handle) || handle == 0)
      return fields.fail("bad vertex handle");
    const std::string value = item.substr(colon + 1);
    AcDbEntity* sub = nullptr;
    AcGePoint3d p;
    long long idx[4];
    // In a polyface mesh the commas separate the two kinds of item: two make a vertex with x,y,z,
    // three make a face record with four indices.
    std::size_t commas = std::count(value.begin(), value.end(), ',');
    if (AcDb2dPolyline::cast(&owner)) {
      double v[5];
      std::size_t start = 0;
      for (int k = 0; k < 5; ++k) {
        // The last number runs to the end of the text, so a sixth value ends up in it and fails to
        // parse, while a fifth that is absent fails for want of a comma.
        const std::size_t end = k < 4 ? value.find(',', start) : value.size();
        if (end == std::string::npos || !parseNumber(std::string_view(value).substr(start, end - start), v[k]))
          return fields.fail("bad 2D vertex");
        start = end + 1;
      }
      sub = new AcDb2dVertex(AcGePoint3d(v[0], v[1], 0), v[2], v[3], v[4]);
    } else if (faceRecords && commas == 3) {
      std::size_t start = 0;
      for (int k = 0; k < 4; ++k) {
        // No test for a failed search is needed, because the item is known to have exactly three
        // commas.
        const std::size_t end = k < 3 ? value.find(',', start) : value.size();
        // The range is checked before the values are narrowed to 16 bits below, so an index such
        // as 40000 is an error and does not wrap round to a negative one.
        if (!parseInteger(value.substr(start, end - start), idx[k]) || idx[k] < -32768 || idx[k] > 32767)
          return fields.fail("bad face record");
        start = end + 1;
      }
      sub = new AcDbFaceRecord(static_cast<Adesk::Int16>(idx[0]), static_cast<Adesk::Int16>(idx[1]),
                               static_cast<Adesk::Int16>(idx[2]), static_cast<Adesk::Int16>(idx[3]));
    } else if (parsePoint(value, p)) {
      if (AcDb3dPolyline::cast(&owner))
        sub = new AcDb3dPolylineVertex(p);
      else if (AcDbPolygonMesh::cast(&owner))
        sub = new AcDbPolygonMeshVertex(p);
      else
        sub = new AcDbPolyFaceMeshVertex(p);
    } else
      return fields.fail("bad vertex");
    // The handle is put in before append(), so the sub-entity already carries its own when it
    // joins the owner.
    ObjectAccess::presetHandle(*sub, handle);
    AcDbObjectId id;
    list.append(owner, sub, id);
  }
  return true;
}

// Builds the empty entity for the kind with its own settings first, then fills in the
// sub-entities, since these need an owner. Until the end this function owns the entity and deletes
// it on each failure after it was made.
AcDbEntity* readPolyline(DumpFields& fields, const AcDbDatabase&) {
  long long type = 0, closed = 0, m = 0, n = 0, mclosed = 0, nclosed = 0, mdensity = 0, ndensity = 0;
  AcDbEntity* entity = nullptr;
  if (fields.rawValue("kind") == "2d") {
    AcGePoint3d normal;
    double elevation = 0;
    if (!fields.integer("type", type) || !fields.integer("closed", closed) || !fields.point("normal", normal) ||
        !fields.real("elevation", elevation))
      return nullptr;
    auto* p = new AcDb2dPolyline();
    p->setPolyType(static_cast<AcDb::Poly2dType>(type));
    closed ? p->makeClosed() : p->makeOpen();
    if (p->setNormal(normal.asVector()) != Acad::eOk) {
      delete p;
      fields.fail("bad normal");
      return nullptr;
    }
    p->setElevation(elevation);
    entity = p;
  } else if (fields.rawValue("kind") == "3d") {
    if (!fields.integer("type", type) || !fields.integer("closed", closed)) return nullptr;
    auto* p = new AcDb3dPolyline();
    p->setPolyType(static_cast<AcDb::Poly3dType>(type));
    p->setClosed(closed != 0);
    entity = p;
  } else if (fields.rawValue("kind") == "mesh") {
    if (!fields.integer("type", type) || !fields.integer("m", m) || !fields.integer("n", n) ||
        !fields.integer("mclosed", mclosed) || !fields.integer("nclosed", nclosed) ||
        !fields.integer("mdensity", mdensity) || !fields.integer("ndensity", ndensity))
      return nullptr;
    auto* mesh = new AcDbPolygonMesh();
    mesh->setPolyMeshType(static_cast<AcDb::PolyMeshType>(type));
    mesh->setMSize(static_cast<Adesk::Int16>(m));
    mesh->setNSize(static_cast<Adesk::Int16>(n));
    mclosed ? mesh->makeMClosed() : mesh->makeMOpen();
    nclosed ? mesh->makeNClosed() : mesh->makeNOpen();
    mesh->setMSurfaceDensity(static_cast<Adesk::Int16>(mdensity));
    mesh->setNSurfaceDensity(static_cast<Adesk::Int16>(ndensity));
    entity = mesh;
  } else if (fields.rawValue("kind") == "pface")
    entity = new AcDbPolyFaceMesh();
  else {
    fields.fail("unknown polyline kind");
    return nullptr;
  }
  // Every class made above has to derive from AcDbSubentityOwner, as the result of the cast is
  // used without a test. A new kind must meet this too.
  cadhost::SubentityList& list = ObjectAccess::subentities(*dynamic_cast<AcDbSubentityOwner*>(entity));
  if (!readSubentities(fields, *entity, list, AcDbPolyFaceMesh::cast(entity) != nullptr)) {
    delete entity;
    return nullptr;
  }
  return entity;
}

// The vertices are plain data without handles, each written as x,y,bulge,start width,end width.
// The points are two-dimensional, so normal and elevation are needed to place them in space.
void writeLwPolyline(const AcDbEntity& entity, DumpLine& line) {
  const auto& p = static_cast<const AcDbPolyline&>(entity);
  line.point("normal", p.normal().asPoint()).real("elevation", p.elevation()).integer("closed", p.isClosed());
  std::string list;
  for (unsigned int i = 0; i < p.numVerts(); ++i) {
    AcGePoint2d v;
    double bulge = 0, sw = 0, ew = 0;
    p.getPointAt(i, v);
    p.getBulgeAt(i, bulge);
    p.getWidthsAt(i, sw, ew);
    list +=
        (i ? "|" : "") + number(v.x) + "," + number(v.y) + "," + number(bulge) + "," + number(sw) + "," + number(ew);
  }
  line.raw("vertices", list.empty() ? "-" : list);
}

AcDbEntity* readLwPolyline(DumpFields& fields, const AcDbDatabase&) {
  AcGePoint3d normal;
  double elevation = 0;
  long long closed = 0;
  if (!fields.point("normal", normal) || !fields.real("elevation", elevation) || !fields.integer("closed", closed))
    return nullptr;
  auto* p = new AcDbPolyline();
  if (p->setNormal(normal.asVector()) != Acad::eOk) {
    delete p;
    fields.fail("bad normal");
    return nullptr;
  }
  p->setElevation(elevation);
  p->setClosed(closed != 0);
  const std::string text = fields.rawValue("vertices");
  // A line without a vertices field gives a polyline without vertices, as splitList() returns
  // nothing for an empty text. This differs from readSubentities(), which reports the field as
  // missing.
  if (text != "-")
    for (const std::string& item : splitList(text)) {
      double v[5];
      std::size_t start = 0;
      bool ok = true;
      for (int k = 0; k < 5 && ok; ++k) {
        const std::size_t end = k < 4 ? item.find(',', start) : item.size();
        // A comma that is not found stops the parse for this item at once, and ok then ends the
        // inner loop before start is used again.
        ok = end != std::string::npos && parseNumber(std::string_view(item).substr(start, end - start), v[k]);
        start = end + 1;
      }
      // addVertexAt() runs only if all five numbers parsed. Inserting at numVerts() appends, which
      // keeps the order of the line.
      if (!ok || p->addVertexAt(p->numVerts(), AcGePoint2d(v[0], v[1]), v[2], v[3], v[4]) != Acad::eOk) {
        delete p;
        fields.fail("bad vertex");
        return nullptr;
      }
    }
  return p;
}

// References to styles are dumped by name and not by handle, so a small fixture can name a style
// without knowing its handle.
std::string styleName(AcDbObjectId id) { return ObjectAccess::recordName(static_cast<std::uint64_t>(id.asOldId())); }

// The record of one of the drawing's tables by name, or null.
AcDbObjectId recordByName(const AcDbDatabase& db, AcDbObjectId (AcDbDatabase::*table)() const noexcept,
                          const std::string& name) {
  AcDbObjectId id;
  const auto* t = AcDbSymbolTable::cast(ObjectAccess::find(static_cast<std::uint64_t>((db.*table)().asOldId())));
  if (t) t->getAt(name.c_str(), id);
  return id;
}

void writeText(const AcDbEntity& entity, DumpLine& line) {
  const auto& t = static_cast<const AcDbText&>(entity);
  line.point("at", t.position()).point("align", t.alignmentPoint()).point("normal", t.normal().asPoint());
  line.real("rotation", t.rotation()).real("height", t.height()).real("width", t.widthFactor());
  line.real("oblique", t.oblique()).integer("hmode", t.horizontalMode()).integer("vmode", t.verticalMode());
  line.text("style", styleName(t.textStyle())).text("text", t.textStringConst());
}

AcDbEntity* readText(DumpFields& fields, const AcDbDatabase& db) {
  AcGePoint3d at, align, normal;
  double rotation = 0, height = 0, width = 0, oblique = 0;
  long long hmode = 0, vmode = 0;
  std::string style, text;
  if (!fields.point("at", at) || !fields.point("align", align) || !fields.point("normal", normal) ||
      !fields.real("rotation", rotation) || !fields.real("height", height) || !fields.real("width", width) ||
      !fields.real("oblique", oblique) || !fields.integer("hmode", hmode) || !fields.integer("vmode", vmode) ||
      !fields.text("style", style) || !fields.text("text", text))
    return nullptr;
  const AcDbObjectId styleId = recordByName(db, &AcDbDatabase::textStyleTableId, style);
  // An unknown name is an error and does not fall back to some default style, which would make the
  // drawing differ from its dump unnoticed.
  if (styleId.isNull()) {
    fields.fail("unknown text style \"" + style + "\"");
    return nullptr;
  }
  auto* t = new AcDbText(at, text.c_str(), styleId, height, rotation);
  t->setAlignmentPoint(align);
  t->setNormal(normal.asVector());
  t->setWidthFactor(width);
  t->setOblique(oblique);
  t->setHorizontalMode(static_cast<AcDb::TextHorzMode>(hmode));
  t->setVerticalMode(static_cast<AcDb::TextVertMode>(vmode));
  // Set once more after the normal and the modes, so the value from the line is the one that
  // stands, whatever those setters do to the rotation.
  t->setRotation(rotation);
  return t;
}

void writeMText(const AcDbEntity& entity, DumpLine& line) {
  const auto& t = static_cast<const AcDbMText&>(entity);
  // The caller has to free this string. It may be freed only after text() below, which copies it
  // into the line.
  ACHAR* contents = t.contents();
  line.point("at", t.location()).point("normal", t.normal().asPoint()).point("direction", t.direction().asPoint());
  line.real("width", t.width()).real("height", t.height()).real("textheight", t.textHeight());
  line.integer("attach", t.attachment()).text("style", styleName(t.textStyle())).text("text", contents);
  std::free(contents);
}

AcDbEntity* readMText(DumpFields& fields, const AcDbDatabase& db) {
  AcGePoint3d at, normal, direction;
  double width = 0, height = 0, textHeight = 0;
  long long attach = 0;
  std::string style, text;
  if (!fields.point("at", at) || !fields.point("normal", normal) || !fields.point("direction", direction) ||
      !fields.real("width", width) || !fields.real("height", height) || !fields.real("textheight", textHeight) ||
      !fields.integer("attach", attach) || !fields.text("style", style) || !fields.text("text", text))
    return nullptr;
  const AcDbObjectId styleId = recordByName(db, &AcDbDatabase::textStyleTableId, style);
  if (styleId.isNull()) {
    fields.fail("unknown text style \"" + style + "\"");
    return nullptr;
  }
  auto* t = new AcDbMText();
  t->setLocation(at);
  t->setNormal(normal.asVector());
  t->setDirection(direction.asVector());
  t->setWidth(width);
  t->setHeight(height);
  t->setTextHeight(textHeight);
  t->setAttachment(static_cast<AcDbMText::AttachmentPoint>(attach));
  t->setTextStyle(styleId);
  t->setContents(text.c_str());
  return t;
}

void writeInsert(const AcDbEntity& entity, DumpLine& line) {
  const auto& r = static_cast<const AcDbBlockReference&>(entity);
  const AcGeScale3d s = r.scaleFactors();
  // The block is given by its name, which readInsert() looks up, so the block's own line must
  // stand before any insert of it.
  line.text("block", ObjectAccess::recordName(static_cast<std::uint64_t>(r.blockTableRecord().asOldId())));
  line.point("at", r.position()).point("scale", AcGePoint3d(s.sx, s.sy, s.sz)).real("rotation", r.rotation());
  line.point("normal", r.normal().asPoint());
}

AcDbEntity* readInsert(DumpFields& fields, const AcDbDatabase& db) {
  std::string block;
  AcGePoint3d at, scale, normal;
  double rotation = 0;
  if (!fields.text("block", block) || !fields.point("at", at) || !fields.point("scale", scale) ||
      !fields.real("rotation", rotation) || !fields.point("normal", normal))
    return nullptr;
  const AcDbObjectId blockId = recordByName(db, &AcDbDatabase::blockTableId, block);
  if (blockId.isNull()) {
    fields.fail("unknown block \"" + block + "\"");
    return nullptr;
  }
  auto* r = new AcDbBlockReference(at, blockId);
  // Both setters can refuse their values, a test the line parser does not make, so the new
  // reference is deleted if either does.
  if (r->setScaleFactors(AcGeScale3d(scale.x, scale.y, scale.z)) != Acad::eOk ||
      r->setNormal(normal.asVector()) != Acad::eOk) {
    delete r;
    fields.fail("bad scale or normal");
    return nullptr;
  }
  r->setRotation(rotation);
  return r;
}

void writeImage(const AcDbEntity& entity, DumpLine& line) {
  const auto& image = static_cast<const AcDbRasterImage&>(entity);
  const AcDbObject* def = ObjectAccess::find(static_cast<std::uint64_t>(image.imageDefId().asOldId()));
  AcGePoint3d origin;
  AcGeVector3d u, v;
  image.getOrientation(origin, u, v);
  line.raw("def", handleText(def ? def->handle().value() : 0));
  line.point("origin", origin).point("u", u.asPoint()).point("v", v.asPoint());
  // Gathers the four options into one number with a bit for each. The same list of options is
  // repeated in readImage(), and the two must stay alike.
  int options = 0;
  for (int option :
       {AcDbRasterImage::kShow, AcDbRasterImage::kShowUnAligned, AcDbRasterImage::kClip, AcDbRasterImage::kTransparent})
    if (image.isSetDisplayOpt(static_cast<AcDbRasterImage::ImageDisplayOpt>(option))) options |= option;
  line.integer("options", options).integer("cliptype", image.clipBoundaryType());
  std::string clip;
  for (const AcGePoint2d& p : image.clipBoundary()) clip += (clip.empty() ? "" : "|") + number(p.x) + "," + number(p.y);
  line.raw("clip", clip.empty() ? "-" : clip);
}

AcDbEntity* readImage(DumpFields& fields, const AcDbDatabase&) {
  AcGePoint3d origin, u, v;
  long long options = 0, clipType = 0;
  std::uint64_t def = 0;
  if (!fields.handle("def", def) || !fields.point("origin", origin) || !fields.point("u", u) || !fields.point("v", v) ||
      !fields.integer("options", options) || !fields.integer("cliptype", clipType))
    return nullptr;
  auto* image = new AcDbRasterImage();
  if (image->setOrientation(origin, u.asVector(), v.asVector()) != Acad::eOk) {
    delete image;
    fields.fail("bad orientation");
    return nullptr;
  }
  // Each of the four options is set on or off explicitly, so one whose bit is clear does not keep
  // the value a new image starts with.
  for (int option :
       {AcDbRasterImage::kShow, AcDbRasterImage::kShowUnAligned, AcDbRasterImage::kClip, AcDbRasterImage::kTransparent})
    image->setDisplayOpt(static_cast<AcDbRasterImage::ImageDisplayOpt>(option), options & option);
  const std::string clip = fields.rawValue("clip");
  // With clip type 0 the clip field is not looked at. With any other type every item must be a
  // pair x,y, so even the dash for an empty list is refused.
  if (clipType != 0) {
    AcGePoint2dArray points;
    for (const std::string& item : splitList(clip)) {
      const std::size_t comma = item.find(',');
      double x = 0, y = 0;
      if (comma == std::string::npos || !parseNumber(std::string_view(item).substr(0, comma), x) ||
          !parseNumber(std::string_view(item).substr(comma + 1), y)) {
        delete image;
        fields.fail("bad clip point");
        return nullptr;
      }
      points.append(AcGePoint2d(x, y));
    }
    if (image->setClipBoundary(static_cast<AcDbRasterImage::ClipBoundaryType>(clipType), points) != Acad::eOk) {
      delete image;
      fields.fail("bad clip boundary");
      return nullptr;
    }
  }
  return image;
}

// The dash for an empty list matters for splines without weights: readSpline() makes a spline
// rational only if it finds some.
std::string numbersText(const std::vector<double>& values) {
  std::string text;
  for (const double v : values) text += (text.empty() ? "" : ",") + number(v);
  return text.empty() ? "-" : text;
}

std::string pointsText(const AcDbSpline& s, bool fit) {
  std::string text;
  const int n = fit ? s.numFitPoints() : s.numControlPoints();
  for (int i = 0; i < n; ++i) {
    AcGePoint3d p;
    fit ? s.getFitPointAt(i, p) : s.getControlPointAt(i, p);
    text += (i ? "|" : "") + pointText(p);
  }
  return text.empty() ? "-" : text;
}

void writeSpline(const AcDbEntity& entity, DumpLine& line) {
  const auto& s = static_cast<const AcDbSpline&>(entity);
  line.integer("degree", s.degree()).raw("control", pointsText(s, false)).raw("knots", numbersText(s.knots()));
  line.raw("weights", numbersText(s.weights())).raw("fit", pointsText(s, true));
}

// Reads 0,0,1,1 as four values and a dash as none. An empty text fails, because parseNumber()
// needs a digit, so an absent knots or weights field is an error. A comma at the end fails for the
// same reason. Values before the bad one are already in out by then.
bool parseNumbers(const std::string& text, AcGeDoubleArray& out) {
  if (text == "-") return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    double v = 0;
    if (!parseNumber(
            std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start), v))
      return false;
    out.append(v);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Unlike parseNumbers(), this takes an empty text as no points, since splitList() gives no pieces
// for it.
bool parsePoints(const std::string& text, AcArray<AcGePoint3d>& out) {
  if (text == "-") return true;
  for (const std::string& item : splitList(text)) {
    AcGePoint3d p;
    if (!parsePoint(item, p)) return false;
    out.append(p);
  }
  return true;
}

AcDbEntity* readSpline(DumpFields& fields, const AcDbDatabase&) {
  long long degree = 0;
  AcArray<AcGePoint3d> control, fit;
  AcGeDoubleArray knots, weights;
  if (!fields.integer("degree", degree)) return nullptr;
  // The degree is limited to 1 to 30 before it is narrowed to int for the constructor. One message
  // covers all the lists, as their parsers report only success or failure.
  if (degree < 1 || degree > 30 || !parsePoints(fields.rawValue("control"), control) ||
      !parsePoints(fields.rawValue("fit"), fit) || !parseNumbers(fields.rawValue("knots"), knots) ||
      !parseNumbers(fields.rawValue("weights"), weights)) {
    fields.fail("bad spline");
    return nullptr;
  }
  auto* spline = new AcDbSpline(static_cast<int>(degree), !weights.isEmpty(), false, false, control, knots, weights);
  // The constructor takes only control points, knots and weights, so the fit points are added
  // directly to the spline's own list, in the order of the line.
  for (int i = 0; i < fit.length(); ++i) ObjectAccess::splineFitPoints(*spline).push_back(fit[i]);
  return spline;
}

void writeMline(const AcDbEntity& entity, DumpLine& line) {
  const auto& m = static_cast<const AcDbMline&>(entity);
  const AcDbObject* style = ObjectAccess::find(static_cast<std::uint64_t>(m.style().asOldId()));
  line.raw("style", handleText(style ? style->handle().value() : 0)).integer("just", m.justification());
  line.real("scale", m.scale()).point("normal", m.normal().asPoint()).integer("closed", m.closedMline());
  std::string list;
  for (int i = 0; i < m.numVertices(); ++i) list += (i ? "|" : "") + pointText(m.vertexAt(i));
  line.raw("vertices", list.empty() ? "-" : list);
}

AcDbEntity* readMline(DumpFields& fields, const AcDbDatabase&) {
  long long just = 0, closed = 0;
  double scale = 0;
  AcGePoint3d normal;
  AcArray<AcGePoint3d> vertices;
  if (!fields.integer("just", just) || !fields.real("scale", scale) || !fields.point("normal", normal) ||
      !fields.integer("closed", closed))
    return nullptr;
  auto* m = new AcDbMline();
  // The multiline is made before the checks because setScale() and setNormal() do part of the
  // checking themselves. The justification is held to 0 to 2 before it is cast to the enumeration.
  if (just < 0 || just > 2 || m->setScale(scale) != Acad::eOk || m->setNormal(normal.asVector()) != Acad::eOk ||
      !parsePoints(fields.rawValue("vertices"), vertices)) {
    delete m;
    fields.fail("bad multiline");
    return nullptr;
  }
  m->setJustification(static_cast<Mline::MlineJustification>(just));
  m->setClosedMline(closed != 0);
  // Appended in the order of the line, the first vertex included, once scale and normal are in
  // place.
  for (const AcGePoint3d& p : vertices) m->appendSeg(p);
  return m;
}

// A solid: its volume and bounding box with 9 significant digits (the
// modeller's results may differ in the last bits between builds), or the
// word empty. The body itself is not part of the dump, so the line does
// not read back.
std::string nineDigits(double value) {
  char buf[32];
  // Adding 0.0 turns negative zero into plain zero, so a box side at zero always prints as 0 and
  // two dumps do not differ by a sign. One third prints as 0.333333333.
  std::snprintf(buf, sizeof buf, "%.9g", value + 0.0);
  return std::strcmp(buf, "-0") == 0 ? "0" : buf;
}

void writeSolid(const AcDbEntity& entity, DumpLine& line) {
  double volume = 0;
  AcDbExtents box;
  if (!cadhost::solidVolume(*AcDb3dSolid::cast(&entity), volume, box)) {
    line.word("empty");
    return;
  }
  auto point = [](const AcGePoint3d& p) { return nineDigits(p.x) + ',' + nineDigits(p.y) + ',' + nineDigits(p.z); };
  // These fields use raw() with nineDigits(), as real() and point() would write all 17 digits,
  // including the ones that may vary.
  line.raw("volume", nineDigits(volume));
  line.raw("min", point(box.minPoint()));
  line.raw("max", point(box.maxPoint()));
}

// Keeps the table complete: a solid's line is recognised and refused with a clear reason, and not
// reported as an unknown kind of entity.
AcDbEntity* readSolid(DumpFields& fields, const AcDbDatabase&) {
  fields.fail("a solid's body is not part of the dump");
  return nullptr;
}

// These small functions exist for the table below. Their addresses are constants, so the table can
// be constexpr, while desc() is called only when a lookup runs.
const AcRxClass* solidClass() { return AcDb3dSolid::desc(); }
const AcRxClass* mlineClass() { return AcDbMline::desc(); }
const AcRxClass* splineClass() { return AcDbSpline::desc(); }
const AcRxClass* imageClass() { return AcDbRasterImage::desc(); }
const AcRxClass* textClass() { return AcDbText::desc(); }
const AcRxClass* mtextClass() { return AcDbMText::desc(); }
const AcRxClass* insertClass() { return AcDbBlockReference::desc(); }
const AcRxClass* lwPolylineClass() { return AcDbPolyline::desc(); }
const AcRxClass* faceClass() { return AcDbFace::desc(); }
// The 3D polyline stands for all four polyline kinds in the table; findCodec() sends the others to
// this row.
const AcRxClass* polylineClass() { return AcDb3dPolyline::desc(); }
const AcRxClass* pointClass() { return AcDbPoint::desc(); }
const AcRxClass* lineClass() { return AcDbLine::desc(); }
const AcRxClass* circleClass() { return AcDbCircle::desc(); }
const AcRxClass* arcClass() { return AcDbArc::desc(); }
const AcRxClass* ellipseClass() { return AcDbEllipse::desc(); }

// One row per entity kind the dump knows.
constexpr EntityCodec kCodecs[] = {
    {pointClass, writePoint, readPoint},
    {lineClass, writeLine, readLine},
    {circleClass, writeCircle, readCircle},
    {arcClass, writeArc, readArc},
    {ellipseClass, writeEllipse, readEllipse},
    {faceClass, writeFace, readFace},
    {polylineClass, writePolyline, readPolyline},
    {lwPolylineClass, writeLwPolyline, readLwPolyline},
    {textClass, writeText, readText},
    {mtextClass, writeMText, readMText},
    {insertClass, writeInsert, readInsert},
    {imageClass, writeImage, readImage},
    {splineClass, writeSpline, readSpline},
    {mlineClass, writeMline, readMline},
    {solidClass, writeSolid, readSolid},
};
}  // namespace

// Compares the class descriptor itself, so an entity of a class derived from one in the table is
// not matched and gives null. Callers have to handle null for kinds the dump does not know.
const EntityCodec* findCodec(const AcRxClass* rxClass) {
  for (const EntityCodec& codec : kCodecs)
    if (codec.rxClass() == rxClass) return &codec;
  // The polyline kinds share one line form.
  if (rxClass == AcDbPolygonMesh::desc() || rxClass == AcDbPolyFaceMesh::desc() || rxClass == AcDb2dPolyline::desc())
    return findCodec(AcDb3dPolyline::desc());
  // The redirect above ends after one step, because the table has a row for AcDb3dPolyline.
  return nullptr;
}

// The DXF name must match exactly, case included. The heavy polylines and meshes share the name
// POLYLINE, so one row serves them all and the kind field decides the class. Null means that no
// row has the name.
const EntityCodec* findCodec(std::string_view dxfName) {
  for (const EntityCodec& codec : kCodecs)
    if (dxfName == codec.rxClass()->dxfName()) return &codec;
  return nullptr;
}

}  // namespace cadhost
