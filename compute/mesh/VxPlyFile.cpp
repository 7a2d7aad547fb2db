// PLY header tables, reader and writer.

#include "compute/mesh/VxPlyFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/model/VxFileBuff.h"

namespace {

// Header lines longer than this (without their line end) are refused.
constexpr size_t kMaxHeaderLine = 4094;

// Pairs a header spelling with a type. VxPlyParseType looks the table up by name, VxPlyTypeName by
// type.
struct TypeName {
  const char* name;
  VxPlyType type;
};

// Each type stands here under two spellings. The order matters: VxPlyTypeName returns the first
// entry that fits, so written headers say "uchar" and "float", not "uint8" and "float32". A reader
// accepts both.
constexpr TypeName kTypeNames[] = {
    {"char", VxPlyType::Int8},       {"uchar", VxPlyType::UInt8},    {"short", VxPlyType::Int16},
    {"ushort", VxPlyType::UInt16},   {"int", VxPlyType::Int32},      {"uint", VxPlyType::UInt32},
    {"float", VxPlyType::Float32},   {"double", VxPlyType::Float64}, {"int8", VxPlyType::Int8},
    {"uint8", VxPlyType::UInt8},     {"int16", VxPlyType::Int16},    {"uint16", VxPlyType::UInt16},
    {"int32", VxPlyType::Int32},     {"uint32", VxPlyType::UInt32},  {"float32", VxPlyType::Float32},
    {"float64", VxPlyType::Float64},
};

template <class T>
T LoadRaw(const unsigned char* p, bool swap) {
  if constexpr (sizeof(T) == 1) {
    return static_cast<T>(*p);
  } else {
    using U = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    U bits;
    // Copied byte by byte because p may be unaligned: int indices in a face record start right
    // after a one-byte count.
    std::memcpy(&bits, p, sizeof bits);
    // The bytes are turned around while they are still an integer, so a float or double is formed
    // only from bytes in this machine's order.
    if (swap) {
      if constexpr (sizeof(T) == 2)
        bits = __builtin_bswap16(bits);
      else if constexpr (sizeof(T) == 4)
        bits = __builtin_bswap32(bits);
      else
        bits = __builtin_bswap64(bits);
    }
    return std::bit_cast<T>(bits);
  }
}

// One binary value as a double (exact for every PLY type).
double LoadValue(const unsigned char* p, VxPlyType type, bool swap) {
  // The one-byte types ignore swap, as a single byte has no order.
  switch (type) {
    case VxPlyType::Int8: return static_cast<int8_t>(*p);
    case VxPlyType::UInt8: return *p;
    case VxPlyType::Int16: return LoadRaw<int16_t>(p, swap);
    case VxPlyType::UInt16: return LoadRaw<uint16_t>(p, swap);
    case VxPlyType::Int32: return LoadRaw<int32_t>(p, swap);
    case VxPlyType::UInt32: return LoadRaw<uint32_t>(p, swap);
    case VxPlyType::Float32: return LoadRaw<float>(p, swap);
    case VxPlyType::Float64: return LoadRaw<double>(p, swap);
  }
  return 0.0;
}

// Truncation towards zero, saturating at the type's range; NaN gives 0.
template <class T>
T SaturateTo(double v) {
  // NaN has to go first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(v)) return 0;
  // The limits are tested before the cast because converting a double outside the target's range
  // is undefined. For uint8_t, -5 gives 0, 300.7 gives 255 and 12.9 gives 12.
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// Narrows to float. A double beyond the float range, such as 1e39, becomes an infinity explicitly,
// since the plain cast is undefined there. NaN fails both tests and stays NaN.
float ToFloat(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// Writes exactly VxPlyTypeSize(type) bytes in this machine's order. The wider types go through
// memcpy, so target may be unaligned, as it can be inside a caller's record or a byte buffer.
void StoreValue(void* target, VxPlyType type, double v) {
  switch (type) {
    case VxPlyType::Int8: *static_cast<int8_t*>(target) = SaturateTo<int8_t>(v); return;
    case VxPlyType::UInt8: *static_cast<uint8_t*>(target) = SaturateTo<uint8_t>(v); return;
    case VxPlyType::Int16: {
      const int16_t x = SaturateTo<int16_t>(v);
      std::memcpy(target, &x, 2);
      return;
    }
    case VxPlyType::UInt16: {
      const uint16_t x = SaturateTo<uint16_t>(v);
      std::memcpy(target, &x, 2);
      return;
    }
    case VxPlyType::Int32: {
      const int32_t x = SaturateTo<int32_t>(v);
      std::memcpy(target, &x, 4);
      return;
    }
    case VxPlyType::UInt32: {
      const uint32_t x = SaturateTo<uint32_t>(v);
      std::memcpy(target, &x, 4);
      return;
    }
    case VxPlyType::Float32: {
      const float x = ToFloat(v);
      std::memcpy(target, &x, 4);
      return;
    }
    case VxPlyType::Float64: std::memcpy(target, &v, 8); return;
  }
}

// The counterpart of StoreValue for values in the caller's memory; these are in this machine's
// order, hence no swap.
double LoadField(const void* source, VxPlyType type) {
  return LoadValue(static_cast<const unsigned char*>(source), type, false);
}

// A polygon index: saturated to the int range, NaN outside every range.
int32_t ToIndex(double v) { return std::isnan(v) ? -1 : SaturateTo<int32_t>(v); }

// Corners must come in order from k = 0, because that one starts the range. All corners count
// towards the range, though only three are kept: 7, 2, 9, 4 gives corners 7, 2, 9 with minimum 2
// and maximum 9. VxMesh::AppendPolygons can thus reject a polygon whose fourth corner is out of
// range.
void AddCorner(VxPlyPolygon& polygon, uint64_t k, int32_t index) {
  if (k < 3) polygon.corner[k] = index;
  if (k == 0) {
    polygon.minIndex = polygon.maxIndex = index;
  } else {
    polygon.minIndex = std::min(polygon.minIndex, index);
    polygon.maxIndex = std::max(polygon.maxIndex, index);
  }
}

// Resets the record for a list of count corners. With count 0 the range stays 0 to 0 without
// meaning anything, so users have to look at cornerCount before minIndex and maxIndex.
void StartPolygon(VxPlyPolygon& polygon, uint64_t count) {
  polygon = VxPlyPolygon{{0, 0, 0}, 0, 0, static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX))};
}

// The corners of one polygon into its fixed record.
struct FixedCorners {
  // A reference, because ReadIndexList and ReadIndices take the collector by value: every copy
  // still fills the same polygon.
  VxPlyPolygon& polygon;
  void Add(uint64_t k, int32_t index) { AddCorner(polygon, k, index); }
};

// Every corner, appended to a flat list.
struct FlatCorners {
  std::vector<int32_t>& corners;
  void Add(uint64_t, int32_t index) { corners.push_back(index); }
};

template <class T, class Out>
void ReadIndices(const unsigned char* p, uint64_t count, bool swap, Out out) {
  // Three ways to an int32_t: floating types go through ToIndex (NaN gives -1), types that fit are
  // cast, and uint32 saturates. An index of 4000000000 becomes 2147483647 and so stays too large
  // instead of turning into some other index.
  for (uint64_t k = 0; k < count; ++k, p += sizeof(T)) {
    if constexpr (std::is_floating_point_v<T>)
      out.Add(k, ToIndex(LoadRaw<T>(p, swap)));
    else if constexpr (sizeof(T) < 4 || std::is_signed_v<T>)
      out.Add(k, static_cast<int32_t>(LoadRaw<T>(p, swap)));
    else
      out.Add(k, SaturateTo<int32_t>(LoadRaw<T>(p, swap)));
  }
}

template <class Out>
void ReadIndexList(const unsigned char* p, VxPlyType type, uint64_t count, bool swap, Out out) {
  // The type is chosen once per list, which keeps the switch out of the loop over the items.
  // Nothing is checked against the end of the file here; the caller must have made sure that count
  // items lie at p.
  switch (type) {
    case VxPlyType::Int8: ReadIndices<int8_t>(p, count, swap, out); return;
    case VxPlyType::UInt8: ReadIndices<uint8_t>(p, count, swap, out); return;
    case VxPlyType::Int16: ReadIndices<int16_t>(p, count, swap, out); return;
    case VxPlyType::UInt16: ReadIndices<uint16_t>(p, count, swap, out); return;
    case VxPlyType::Int32: ReadIndices<int32_t>(p, count, swap, out); return;
    case VxPlyType::UInt32: ReadIndices<uint32_t>(p, count, swap, out); return;
    case VxPlyType::Float32: ReadIndices<float>(p, count, swap, out); return;
    case VxPlyType::Float64: ReadIndices<double>(p, count, swap, out); return;
  }
}

// CR counts as a blank, so header lines ending in CR LF split into the same words as those ending
// in LF alone.
bool IsHeaderBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// The line feed is a blank in the body: ASCII values are one stream of tokens, and a record may
// run over several lines or share one.
bool IsBodyBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The words are views into the line and therefore into the file's bytes. Whatever is to outlive
// those bytes must be copied into a string, as Open does for names and comments.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsHeaderBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsHeaderBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A whole word as a number of type T; false when it is not one.
template <class T>
bool ParseWhole(std::string_view word, T& value) {
  // std::from_chars takes a leading minus but no plus, so a plus is removed first.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value);
  // The end must be reached, so "12abc" is refused, as is a number outside T's range. For floating
  // types "nan" and "inf" are numbers too, which is why users of the value test for NaN.
  return result.ec == std::errc() && result.ptr == end && !word.empty();
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// The size of a value in a binary file and in a field of the caller. Record sizes, list sizes and
// the checks against the file's end are all computed from it.
int VxPlyTypeSize(VxPlyType type) {
  switch (type) {
    case VxPlyType::Int8:
    case VxPlyType::UInt8: return 1;
    case VxPlyType::Int16:
    case VxPlyType::UInt16: return 2;
    case VxPlyType::Int32:
    case VxPlyType::UInt32:
    case VxPlyType::Float32: return 4;
    case VxPlyType::Float64: return 8;
  }
  return 0;
}

const char* VxPlyTypeName(VxPlyType type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return t.name;
  return "";
}

// The comparison is exact, including case. On false, type keeps its value.
bool VxPlyParseType(std::string_view name, VxPlyType& type) {
  for (const TypeName& t : kTypeNames) {
    if (name == t.name) {
      type = t.type;
      return true;
    }
  }
  return false;
}

const char* VxPlyFormatName(VxPlyFormat format) {
  switch (format) {
    case VxPlyFormat::Ascii: return "ascii";
    case VxPlyFormat::BinaryLittleEndian: return "binary_little_endian";
    case VxPlyFormat::BinaryBigEndian: return "binary_big_endian";
  }
  return "";
}

// The reader compares the file's format with this to decide whether to swap, the writer its own
// format.
VxPlyFormat VxPlyNativeBinaryFormat() {
  return std::endian::native == std::endian::big ? VxPlyFormat::BinaryBigEndian : VxPlyFormat::BinaryLittleEndian;
}

// The list flag is part of the match, so a scalar named "vertex_indices" is not taken for the
// list. Of several matches the first counts. The result is the index that ReadPolygons and
// ReadPolygonLists expect.
int VxPlyElement::FindProperty(std::string_view wanted, bool list) const {
  for (size_t i = 0; i < properties.size(); ++i)
    if (properties[i].isList == list && properties[i].name == wanted) return static_cast<int>(i);
  return -1;
}

int VxPlyHeader::FindElement(std::string_view wanted) const {
  for (size_t i = 0; i < elements.size(); ++i)
    if (elements[i].name == wanted) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- reader

// The file's bytes after the header and the place reached in them.
struct VxPlyReader::Body {
  // data points at bytes obtained from this object, so the two are kept in one Body and go
  // together.
  VxFileBuff file;
  const unsigned char* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  // Index into the header's elements. They lie in the file in header order, so each must be read
  // or skipped before the next can be reached.
  size_t nextElement = 0;
  bool ascii = false;
  bool swap = false;

  // Relies on pos never passing size, as the subtraction is unsigned. Each step forward is
  // therefore checked against Left or an equal bound first.
  size_t Left() const { return size - pos; }

  // The next ASCII token; empty at the end of the file.
  std::string_view NextToken() {
    while (pos < size && IsBodyBlank(data[pos])) ++pos;
    const size_t start = pos;
    while (pos < size && !IsBodyBlank(data[pos])) ++pos;
    return {reinterpret_cast<const char*>(data + start), pos - start};
  }
};

VxPlyReader::VxPlyReader() = default;
// The destructor is defined here because destroying m_pBody needs the complete Body, which only
// this source file has.
VxPlyReader::~VxPlyReader() = default;

// Ends the reading: without a body every later read fails as well. The text arrives by value, so a
// message that quotes the file is complete before the bytes go. References to the body are dead
// after this call, so callers return at once.
bool VxPlyReader::Fail(std::string text) {
  m_Error = std::move(text);
  m_pBody.reset();
  return false;
}

// Takes the whole file, parses the header line by line and then checks the announced counts
// against the size of the body. The old header is cleared first, so a reader can be opened again.
// After a failure the header may be partly filled.
bool VxPlyReader::Open(const std::string& path) {
  m_Header = VxPlyHeader();
  m_Error.clear();
  m_pBody = std::make_unique<Body>();
  Body& body = *m_pBody;
  const int status = body.file.Open(path.c_str());
  if (status == VxFileBuff::StatusCannotOpen) return Fail("the file cannot be opened");
  if (status == VxFileBuff::StatusEmpty) return Fail("the file is empty");
  const size_t fileSize = static_cast<size_t>(body.file.GetSize());
  const unsigned char* data = body.file.Take(fileSize);
  if (!data) return Fail("the file cannot be read");

  bool formatSeen = false;
  bool endSeen = false;
  size_t pos = 0;
  for (int lineNumber = 1; pos < fileSize && !endSeen; ++lineNumber) {
    // The line without its LF; a CR before the LF does not count
    // towards the length limit.
    const size_t window = std::min(fileSize - pos, kMaxHeaderLine + 2);
    // The search covers at most 4096 bytes (4094 characters, CR and LF), so a file without line
    // ends is not scanned to its end.
    const void* lf = std::memchr(data + pos, '\n', window);
    size_t length = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - (data + pos)) : window;
    // Without an LF the line is too long only if the file goes on behind the window; otherwise it
    // is the unterminated last line and is parsed like the others.
    if (!lf && window < fileSize - pos)
      return Fail("header line " + std::to_string(lineNumber) + " is longer than 4094 characters");
    // 4094 characters with CR LF have length 4095 but count as 4094 and pass; 4095 characters with
    // a bare LF are refused.
    const size_t counted = (length > 0 && data[pos + length - 1] == '\r') ? length - 1 : length;
    if (counted > kMaxHeaderLine)
      return Fail("header line " + std::to_string(lineNumber) + " is longer than 4094 characters");
    const std::string_view line(reinterpret_cast<const char*>(data + pos), length);
    // After the end_header line this is the first byte of the body.
    pos += length + (lf ? 1 : 0);

    const std::vector<std::string_view> words = SplitWords(line);
    const std::string at = " in header line " + std::to_string(lineNumber);
    if (lineNumber == 1) {
      if (words.empty() || words[0] != "ply") return Fail("not a PLY file (no \"ply\" in the first line)");
      continue;
    }
    if (words.empty()) continue;
    const std::string_view key = words[0];
    if (key == "format") {
      // The third word, the version, must be there but its value is not looked at.
      if (words.size() != 3) return Fail("malformed format line" + at);
      if (words[1] == "ascii")
        m_Header.format = VxPlyFormat::Ascii;
      else if (words[1] == "binary_little_endian")
        m_Header.format = VxPlyFormat::BinaryLittleEndian;
      else if (words[1] == "binary_big_endian")
        m_Header.format = VxPlyFormat::BinaryBigEndian;
      else
        return Fail("unknown format " + Quoted(words[1]) + at);
      formatSeen = true;
    } else if (key == "comment") {
      // The text after the word and its blanks; a CR is a blank.
      size_t start = static_cast<size_t>(key.data() + key.size() - line.data());
      while (start < line.size() && IsHeaderBlank(line[start])) ++start;
      std::string text(line.substr(start));
      // The CR of a CR LF line end is still part of the line, so such a comment ends in a blank.
      std::replace(text.begin(), text.end(), '\r', ' ');
      m_Header.comments.push_back(std::move(text));
    } else if (key == "element") {
      if (words.size() < 3) return Fail("malformed element line" + at);
      // Signed, so that "-1" parses and gets its own message instead of passing for a malformed
      // word.
      int64_t count = 0;
      if (!ParseWhole(words[2], count)) return Fail("malformed element count " + Quoted(words[2]) + at);
      if (count < 0) return Fail("negative element count" + at);
      // The element starts without properties; the property lines that follow are added to the
      // last element.
      m_Header.elements.push_back(VxPlyElement{std::string(words[1]), static_cast<uint64_t>(count), {}});
    } else if (key == "property") {
      if (m_Header.elements.empty()) return Fail("property before any element" + at);
      VxPlyProperty property;
      // A list line has five words, a scalar one three. In "property list uchar int
      // vertex_indices" word 2 is the type of the count, word 3 the type of the items and word 4
      // the name.
      const bool list = words.size() >= 2 && words[1] == "list";
      if (list ? words.size() < 5 : words.size() < 3) return Fail("malformed property line" + at);
      property.isList = list;
      const std::string_view typeWord = list ? words[3] : words[1];
      if (!VxPlyParseType(typeWord, property.type)) return Fail("unknown type name " + Quoted(typeWord) + at);
      if (list && !VxPlyParseType(words[2], property.countType))
        return Fail("unknown type name " + Quoted(words[2]) + at);
      property.name = std::string(list ? words[4] : words[2]);
      m_Header.elements.back().properties.push_back(std::move(property));
    } else if (key == "end_header") {
      endSeen = true;
    }
    // obj_info and every other line are not used.
  }
  if (!endSeen) return Fail("no \"end_header\"");
  if (!formatSeen) return Fail("no format line");

  body.data = data + pos;
  body.size = fileSize - pos;
  body.ascii = m_Header.format == VxPlyFormat::Ascii;
  body.swap = !body.ascii && m_Header.format != VxPlyNativeBinaryFormat();

  // What the body must hold at the least, element after element, before
  // anybody reserves room for the counts.
  uint64_t left = body.size + (body.ascii ? 1 : 0);  // the last ASCII value needs no separator
  for (const VxPlyElement& e : m_Header.elements) {
    // The smallest size of one record. A list adds only its count, since it may be empty. An ASCII
    // value takes two bytes, a character and a separator: "1 2" has 3 bytes, which with the one
    // added above make room for two values.
    uint64_t smallest = 0;
    for (const VxPlyProperty& p : e.properties)
      smallest += body.ascii ? 2 : VxPlyTypeSize(p.isList ? p.countType : p.type);
    // An element without properties would give 0 here and a division by zero below.
    smallest = std::max<uint64_t>(smallest, body.ascii ? 2 : 1);
    // Dividing instead of multiplying keeps a huge count from overflowing. It also means that the
    // subtraction below cannot go under zero. With 1000 bytes left and 12-byte records, 83 records
    // pass and 84 fail.
    if (e.count > left / smallest)
      return Fail("element " + Quoted(e.name) + " announces " + std::to_string(e.count) +
                  " records, more than the file holds");
    left -= e.count * smallest;
  }
  return true;
}

// Reads the next element into the fields, which are matched by name. Properties without a field
// are read past, and fields without a property keep their contents. Each matched field needs room
// for as many records as the header announces.
bool VxPlyReader::ReadElement(const VxPlyField* fields, size_t fieldCount) {
  if (!m_pBody || m_pBody->nextElement >= m_Header.elements.size()) return Fail("no element left to read");
  Body& body = *m_pBody;
  const VxPlyElement& e = m_Header.elements[body.nextElement++];
  const std::string where = " in element " + Quoted(e.name);

  // The field that each scalar property fills, if any.
  std::vector<const VxPlyField*> target(e.properties.size(), nullptr);
  bool hasList = false;
  for (size_t i = 0; i < e.properties.size(); ++i) {
    hasList = hasList || e.properties[i].isList;
    // The condition on isList keeps lists from being bound to a field, even if the names agree.
    for (size_t f = 0; f < fieldCount && !e.properties[i].isList; ++f) {
      if (fields[f].name == e.properties[i].name) {
        target[i] = &fields[f];
        break;
      }
    }
  }

  if (!body.ascii && !hasList) {
    // Records of one size: check them all at once, then copy. A value
    // whose type and byte order the field has is copied as it is.
    enum class Op : uint8_t { Copy1, Copy4, Copy8, Convert };
    // One matched property: where it lies in the file's record, its type there, and how it gets
    // into its field.
    struct Bind {
      size_t offset;
      VxPlyType type;
      Op op;
      const VxPlyField* field;
    };
    size_t recordSize = 0;
    std::vector<Bind> binds;
    for (size_t i = 0; i < e.properties.size(); ++i) {
      const VxPlyType type = e.properties[i].type;
      const int size = VxPlyTypeSize(type);
      if (target[i]) {
        Op op = Op::Convert;
        // A single byte can be copied whatever the byte order. Two-byte values have no copy of
        // their own and take the Convert way, with the same result. A double x read into a float
        // field is converted too.
        if (type == target[i]->type && (size == 1 || !body.swap))
          op = size == 1 ? Op::Copy1 : size == 4 ? Op::Copy4 : size == 8 ? Op::Copy8 : Op::Convert;
        binds.push_back({recordSize, type, op, target[i]});
      }
      // Properties without a field count as well, or the offsets of those behind them would be
      // wrong. Four floats followed by a uchar give the offsets 0, 4, 8, 12 and 16.
      recordSize += size;
    }
    // This one check covers all records, so the loop below needs none. The division avoids an
    // overflow of count times size.
    if (recordSize > 0 && e.count > body.Left() / recordSize) return Fail("the file ends" + where);
    const unsigned char* record = body.data + body.pos;
    for (uint64_t r = 0; r < e.count; ++r, record += recordSize) {
      for (const Bind& b : binds) {
        unsigned char* to = static_cast<unsigned char*>(b.field->base) + r * b.field->stride;
        const unsigned char* from = record + b.offset;
        switch (b.op) {
          case Op::Copy1: *to = *from; break;
          case Op::Copy4: std::memcpy(to, from, 4); break;
          case Op::Copy8: std::memcpy(to, from, 8); break;
          case Op::Convert: StoreValue(to, b.field->type, LoadValue(from, b.type, body.swap)); break;
        }
      }
    }
    body.pos += e.count * recordSize;
    return true;
  }

  // ASCII values and lists have no fixed size, so these records are read value by value; -1 means
  // that no list is wanted.
  return ReadRecords(e, target, -1, nullptr);
}

// Where the polygons of a list go: one fixed record each (ReadPolygons) or
// flat corner lists (ReadPolygonLists).
struct VxPlyReader::PolygonSink {
  virtual ~PolygonSink() = default;
  // Room for count polygons of at most maxCorners corners in all.
  virtual void Reserve(uint64_t count, uint64_t maxCorners) = 0;
  // The next record, before its list is known.
  virtual void Begin() = 0;
  // The record's list has count corners.
  virtual void Start(uint64_t count) = 0;
  // k counts from 0 after each Start. ASCII items arrive here one at a time, binary lists whole
  // through AddList.
  virtual void Add(uint64_t k, int32_t index) = 0;
  // count binary indices of the type at p.
  virtual void AddList(const unsigned char* p, VxPlyType type, uint64_t count, bool swap) = 0;
};

// Gives one record per face, in file order, replacing what polygons held. listIndex counts the
// properties of the next element, as FindProperty returns it.
bool VxPlyReader::ReadPolygons(int listIndex, std::vector<VxPlyPolygon>& polygons) {
  struct Sink : PolygonSink {
    explicit Sink(std::vector<VxPlyPolygon>& p) : polygons(p) {}
    void Reserve(uint64_t count, uint64_t) override { polygons.reserve(count); }
    // The record is added before its list is read and starts with no corners, so polygon i is
    // always record i.
    void Begin() override { StartPolygon(polygons.emplace_back(), 0); }
    void Start(uint64_t count) override { StartPolygon(polygons.back(), count); }
    void Add(uint64_t k, int32_t index) override { AddCorner(polygons.back(), k, index); }
    void AddList(const unsigned char* p, VxPlyType type, uint64_t count, bool swap) override {
      ReadIndexList(p, type, count, swap, FixedCorners{polygons.back()});
    }
    std::vector<VxPlyPolygon>& polygons;
  };
  polygons.clear();
  Sink sink(polygons);
  return ReadPolygonElement(listIndex, sink);
}

// Polygon i has the corners from starts[i] up to, but not including, starts[i + 1]. A triangle 0 1
// 2 and a quad 2 3 4 5 give corners 0 1 2 2 3 4 5 and starts 0, 3, 7. On failure both vectors may
// hold a part of the data.
bool VxPlyReader::ReadPolygonLists(int listIndex, std::vector<int32_t>& corners, std::vector<uint32_t>& starts) {
  struct Sink : PolygonSink {
    Sink(std::vector<int32_t>& c, std::vector<uint32_t>& s) : corners(c), starts(s) {}
    void Reserve(uint64_t count, uint64_t maxCorners) override {
      starts.reserve(count + 1);
      // Room for triangles, but no more than the file can hold; larger polygons let the vector
      // grow.
      corners.reserve(std::min<uint64_t>(3 * count, maxCorners));
    }
    void Begin() override {
      // Remembered rather than reported at once, as Begin has no result. The cast below would wrap
      // such a size, so ReadPolygonLists refuses the data at the end.
      overflow = overflow || corners.size() > UINT32_MAX;
      starts.push_back(static_cast<uint32_t>(corners.size()));
    }
    // A list read again (a second list of the same name) replaces the first.
    void Start(uint64_t) override { corners.resize(starts.back()); }
    void Add(uint64_t, int32_t index) override { corners.push_back(index); }
    void AddList(const unsigned char* p, VxPlyType type, uint64_t count, bool swap) override {
      ReadIndexList(p, type, count, swap, FlatCorners{corners});
    }
    std::vector<int32_t>& corners;
    std::vector<uint32_t>& starts;
    bool overflow = false;
  };
  corners.clear();
  starts.clear();
  Sink sink(corners, starts);
  if (!ReadPolygonElement(listIndex, sink)) return false;
  // The size is tested again because the corners of the last polygon came after the last Begin.
  if (sink.overflow || corners.size() > UINT32_MAX) return Fail("more polygon corners than can be counted");
  // The closing entry, which gives the last polygon its end.
  starts.push_back(static_cast<uint32_t>(corners.size()));
  return true;
}

// Drives the sink in a fixed order: Reserve once, then for each record Begin, Start with the
// list's count, and the indices. The list is checked before its property is used.
bool VxPlyReader::ReadPolygonElement(int listIndex, PolygonSink& sink) {
  if (!m_pBody || m_pBody->nextElement >= m_Header.elements.size()) return Fail("no element left to read");
  Body& body = *m_pBody;
  const VxPlyElement& e = m_Header.elements[body.nextElement];
  if (listIndex < 0 || static_cast<size_t>(listIndex) >= e.properties.size() || !e.properties[listIndex].isList)
    return Fail("element " + Quoted(e.name) + " has no such list");
  ++body.nextElement;
  const std::string where = " in element " + Quoted(e.name);
  const VxPlyProperty& list = e.properties[listIndex];
  // No more corners than the rest of the file has values.
  sink.Reserve(e.count, body.Left() / (body.ascii ? 2 : VxPlyTypeSize(list.type)));

  // The usual face element: nothing but a list of int indices with a
  // byte count, in this machine's byte order.
  if (!body.ascii && !body.swap && e.properties.size() == 1 && list.countType == VxPlyType::UInt8 &&
      (list.type == VxPlyType::Int32 || list.type == VxPlyType::UInt32)) {
    for (uint64_t r = 0; r < e.count; ++r) {
      if (body.Left() < 1) return Fail("the file ends" + where);
      const uint64_t count = body.data[body.pos++];
      // The count is a single byte, so the product is at most 1020 and cannot overflow.
      if (count * 4 > body.Left()) return Fail("a list is longer than the rest of the file" + where);
      sink.Begin();
      sink.Start(count);
      sink.AddList(body.data + body.pos, list.type, count, false);
      body.pos += count * 4;
    }
    return true;
  }

  return ReadRecords(e, std::vector<const VxPlyField*>(e.properties.size(), nullptr), listIndex, &sink);
}

// The general way for any mix of scalars and lists. Each value passes through a double, which
// holds every PLY type exactly. target has one entry per property, null for those not wanted; sink
// is null when only scalars are read.
bool VxPlyReader::ReadRecords(const VxPlyElement& e, const std::vector<const VxPlyField*>& target, int listIndex,
                              PolygonSink* sink) {
  Body& body = *m_pBody;
  const std::string where = " in element " + Quoted(e.name);
  // The next value of a property (ASCII token or binary field).
  auto next = [&](VxPlyType type, double& value) {
    if (body.ascii) {
      const std::string_view token = body.NextToken();
      if (token.empty()) return Fail("the file ends" + where);
      // The quoted token is cut to 40 characters to keep the message short.
      if (!ParseWhole(token, value)) return Fail("malformed number " + Quoted(token.substr(0, 40)) + where);
      return true;
    }
    const size_t size = VxPlyTypeSize(type);
    if (size > body.Left()) return Fail("the file ends" + where);
    value = LoadValue(body.data + body.pos, type, body.swap);
    body.pos += size;
    return true;
  };
  for (uint64_t r = 0; r < e.count; ++r) {
    if (sink) sink->Begin();
    for (size_t i = 0; i < e.properties.size(); ++i) {
      const VxPlyProperty& p = e.properties[i];
      double value = 0.0;
      // On failure next has already dropped the body through Fail, so nothing may touch body after
      // this.
      if (!next(p.isList ? p.countType : p.type, value)) return false;
      if (!p.isList) {
        if (target[i])
          StoreValue(static_cast<unsigned char*>(target[i]->base) + r * target[i]->stride, target[i]->type, value);
        continue;
      }
      // A list: its size checked against the rest of the file (two
      // bytes per ASCII value), then its items.
      if (std::isnan(value) || value < 0) return Fail("negative list size" + where);
      const size_t itemSize = body.ascii ? 2 : VxPlyTypeSize(p.type);
      // Compared as doubles, before the cast, because a huge or infinite size cannot be converted.
      // If "3 0 1 2" ends the file, 6 bytes are left after the 3, and (6 + 1) / 2 allows exactly 3
      // items.
      if (std::floor(value) > static_cast<double>((body.Left() + (body.ascii ? 1 : 0)) / itemSize))
        return Fail("a list is longer than the rest of the file" + where);
      const uint64_t count = static_cast<uint64_t>(value);
      const bool wanted = sink && static_cast<int>(i) == listIndex;
      if (wanted) sink->Start(count);
      if (!body.ascii) {
        if (wanted) sink->AddList(body.data + body.pos, p.type, count, body.swap);
        // A binary list that is not wanted is passed in one step; the check above keeps pos within
        // the file.
        body.pos += count * itemSize;
        continue;
      }
      // ASCII items have to be parsed even when the list is not wanted, as only their tokens show
      // where the next value starts.
      for (uint64_t k = 0; k < count; ++k) {
        double index = 0.0;
        if (!next(p.type, index)) return false;
        if (wanted) sink->Add(k, ToIndex(index));
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------- writer

namespace {

// The buffer goes to the stream once it has reached 1 MiB.
constexpr size_t kWriteChunk = 1 << 20;

template <class T>
void AppendBytes(std::string& out, T value, bool swap) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if (swap) std::reverse(bytes, bytes + sizeof(T));
  out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

template <class T>
void AppendText(std::string& out, T value) {
  char text[64];
  // The shortest text that reads back as the same value, independent of the locale: a float 0.1 is
  // written as "0.1". The blank after it separates the values, and EndRecord turns the last one
  // into a line end.
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
  out.push_back(' ');
}

}  // namespace

VxPlyWriter::VxPlyWriter(std::ostream& os, VxPlyFormat format) : m_Os(os), m_Format(format) {
  // The buffer is tested only after whole records, so it can pass the chunk size by one record;
  // the 256 bytes take that up for short ones.
  m_Buffer.reserve(kWriteChunk + 256);
}

// Does not write what is still buffered: Finish must be called, or the end of the data does not
// reach the stream.
VxPlyWriter::~VxPlyWriter() = default;

// To be called once, before any record. The format comes from the constructor, not from
// header.format, and the counts must match the records written later.
void VxPlyWriter::WriteHeader(const VxPlyHeader& header) {
  m_Buffer += "ply\nformat ";
  m_Buffer += VxPlyFormatName(m_Format);
  m_Buffer += " 1.0\n";
  for (const std::string& comment : header.comments) {
    std::string text = comment;
    // A line end inside a comment would start a header line of its own.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    m_Buffer += "comment " + text + "\n";
  }
  for (const VxPlyElement& e : header.elements) {
    m_Buffer += "element " + e.name + " " + std::to_string(e.count) + "\n";
    for (const VxPlyProperty& p : e.properties) {
      if (p.isList)
        m_Buffer += std::string("property list ") + VxPlyTypeName(p.countType) + " " + VxPlyTypeName(p.type) + " " +
                    p.name + "\n";
      else
        m_Buffer += std::string("property ") + VxPlyTypeName(p.type) + " " + p.name + "\n";
    }
  }
  m_Buffer += "end_header\n";
}

void VxPlyWriter::Put(VxPlyType type, double v) {
  const bool swap = m_Format != VxPlyNativeBinaryFormat();
  if (m_Format == VxPlyFormat::Ascii) {
    switch (type) {
      // Narrowed first, so that the text is the shortest for a float and not the long expansion of
      // the double.
      case VxPlyType::Float32: AppendText(m_Buffer, ToFloat(v)); return;
      case VxPlyType::Float64: AppendText(m_Buffer, v); return;
      default: {
        // Saturated like a binary value of that type.
        unsigned char scratch[8];
        StoreValue(scratch, type, v);
        // As int64_t, which holds every integer type of PLY, so that all of them are written as
        // decimal numbers.
        AppendText(m_Buffer, static_cast<int64_t>(LoadValue(scratch, type, false)));
        return;
      }
    }
  }
  unsigned char scratch[8];
  StoreValue(scratch, type, v);
  const int size = VxPlyTypeSize(type);
  // Only the first size bytes of scratch were set, so only those are reversed and written.
  if (swap) std::reverse(scratch, scratch + size);
  m_Buffer.append(reinterpret_cast<const char*>(scratch), size);
}

// The way through a double is exact up to 2^53, far beyond a 32-bit index with its shift.
void VxPlyWriter::PutInt(VxPlyType type, int64_t value) { Put(type, static_cast<double>(value)); }

void VxPlyWriter::EndRecord() {
  // The blank after the last value becomes the line end. It is still in the buffer, because
  // flushing happens only after this step.
  if (m_Format == VxPlyFormat::Ascii && !m_Buffer.empty() && m_Buffer.back() == ' ') m_Buffer.back() = '\n';
  FlushIfFull();
}

void VxPlyWriter::FlushIfFull() {
  if (m_Buffer.size() < kWriteChunk) return;
  // A failed write is not looked at here; the stream keeps its error state and Finish reports it.
  m_Os.write(m_Buffer.data(), static_cast<std::streamsize>(m_Buffer.size()));
  m_Buffer.clear();
}

// Fields and properties are paired by position, not by name as in ReadElement, so fields needs an
// entry for every property in the same order. The element's count is not used: the records may
// come in several calls, each starting at its own base.
void VxPlyWriter::WriteRecords(const VxPlyElement& element, const VxPlyField* fields, size_t count) {
  for (size_t r = 0; r < count; ++r) {
    for (size_t i = 0; i < element.properties.size(); ++i) {
      const VxPlyField& f = fields[i];
      Put(element.properties[i].type, LoadField(static_cast<const unsigned char*>(f.base) + r * f.stride, f.type));
    }
    EndRecord();
  }
}

// Each record must begin with three int32 indices in a row; stride passes over whatever follows
// them. shift serves meshes joined in one file: behind 100 earlier vertices, a shift of 100 turns
// 0 1 2 into 100 101 102.
void VxPlyWriter::WriteTriangles(const VxPlyElement& element, const void* base, size_t stride, size_t count,
                                 int32_t shift) {
  const VxPlyProperty& list = element.properties.front();
  for (size_t r = 0; r < count; ++r) {
    const unsigned char* record = static_cast<const unsigned char*>(base) + r * stride;
    PutInt(list.countType, 3);
    for (int k = 0; k < 3; ++k) {
      int32_t index;
      std::memcpy(&index, record + 4 * k, 4);
      // Added in 64 bits, so the sum cannot overflow; Put then limits it to the range of the
      // list's type.
      PutInt(list.type, static_cast<int64_t>(index) + shift);
    }
    EndRecord();
  }
}

// The count has to fit the list's count type, which for uchar means at most 255 corners.
void VxPlyWriter::WritePolygon(const VxPlyElement& element, const int32_t* corners, size_t count) {
  const VxPlyProperty& list = element.properties.front();
  PutInt(list.countType, static_cast<int64_t>(count));
  for (size_t k = 0; k < count; ++k) PutInt(list.type, corners[k]);
  EndRecord();
}

// Writes the rest and flushes. The result also covers earlier writes, since a stream keeps its
// error state; VxMesh::WritePlyFile commits the file only when this is true.
bool VxPlyWriter::Finish() {
  if (!m_Buffer.empty()) m_Os.write(m_Buffer.data(), static_cast<std::streamsize>(m_Buffer.size()));
  m_Buffer.clear();
  m_Os.flush();
  return static_cast<bool>(m_Os);
}
