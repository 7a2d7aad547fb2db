#pragma once
// The pieces of the drawing dump's text: quoted strings, numbers in the C
// locale with 17 significant digits, points, colours, handles, result-buffer
// groups, and the line of key=value fields that every dump line is made of.
// DrawingDump.h describes the lines themselves.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/arx/acge.h"
#include "cadhost/arx/adsdef.h"
#include "cadhost/arx/dbcolor.h"

class AcDbDatabase;
class AcDbEntity;
class AcRxClass;

namespace cadhost {

// "text" with \" \\ \n \r \t and \xHH for other control bytes; other bytes
// (UTF-8) as they are.
std::string quote(std::string_view text);
// %.17g in the C locale ("2.5", "0.10000000000000001").
std::string number(double value);
std::string pointText(const AcGePoint3d& p);
// "BYLAYER", "BYBLOCK", "7" or "rgb:255,128,0".
std::string colourText(const AcCmColor& colour);
std::string handleText(std::uint64_t handle);

// Result-buffer groups as "code value" pairs, values by the code's kind;
// object ids as "@HANDLE" ("@0" for none), binary chunks as "x:HEX".
std::string groupsText(const resbuf* chain);

// Builds one dump line: the head words, then key=value fields.
class DumpLine {
 public:
  explicit DumpLine(std::string head) : mText(std::move(head)) {}
  DumpLine& word(std::string_view w);
  DumpLine& text(std::string_view key, std::string_view value);
  DumpLine& real(std::string_view key, double value);
  DumpLine& integer(std::string_view key, long long value);
  DumpLine& point(std::string_view key, const AcGePoint3d& p);
  DumpLine& raw(std::string_view key, std::string_view value);
  const std::string& str() const noexcept { return mText; }

 private:
  std::string mText;
};

// One dump line split into words (head words and bare flags), key=value
// fields and the trailing groups after "data=" or "xdata=". Getters record
// the first problem in error() and return false.
class DumpFields {
 public:
  // False with error() for unbalanced quotes or bad escapes.
  bool parse(std::string_view line);

  const std::vector<std::string>& words() const noexcept { return mWords; }
  bool hasWord(std::string_view w) const;
  bool has(std::string_view key) const { return mFields.count(std::string(key)) != 0; }

  bool text(std::string_view key, std::string& out);
  bool real(std::string_view key, double& out);
  bool integer(std::string_view key, long long& out);
  bool point(std::string_view key, AcGePoint3d& out);
  bool colour(std::string_view key, AcCmColor& out);
  bool handle(std::string_view key, std::uint64_t& out);
  // The raw text of a field ("" when missing).
  std::string rawValue(std::string_view key) const;
  // The group tokens after "data=" / "xdata=" (empty when none).
  const std::vector<std::string>& groups() const noexcept { return mGroups; }
  const std::string& groupsKey() const noexcept { return mGroupsKey; }

  const std::string& error() const noexcept { return mError; }
  bool fail(std::string message);

 private:
  std::vector<std::string> mWords;
  std::map<std::string, std::string> mFields;  // values still quoted
  std::vector<std::string> mGroups;
  std::string mGroupsKey;
  std::string mError;
};

// Reads a quoted or bare token into text; false for a bad quote.
bool unquote(std::string_view token, std::string& out);
bool parseNumber(std::string_view text, double& out);
bool parseInteger(std::string_view text, long long& out);
bool parsePoint(std::string_view text, AcGePoint3d& out);
bool parseColour(std::string_view text, AcCmColor& out);
bool parseHandle(std::string_view text, std::uint64_t& out);

// How one entity kind is written to and read from its dump line.
struct EntityCodec {
  const AcRxClass* (*rxClass)();
  // Appends the kind's geometry fields.
  void (*write)(const AcDbEntity& entity, DumpLine& line);
  // A new entity from the fields, or null with fields.error(); records
  // named in the fields (text styles, blocks) are looked up in db.
  AcDbEntity* (*read)(DumpFields& fields, const AcDbDatabase& db);
};

// The codec of the entity's class, or of the DXF class name; null for kinds
// the dump does not know.
const EntityCodec* findCodec(const AcRxClass* rxClass);
const EntityCodec* findCodec(std::string_view dxfName);

}  // namespace cadhost
