#pragma once
// PLY files (the polygon file format 1.0): the header as a table of elements
// and their properties, a reader that fills caller-owned arrays property by
// property, and a writer for the same tables.
//
// Reader. The header is ASCII; lines end with LF, a CR counts as a blank, a
// line may hold up to 4094 characters. The first word must be "ply", the
// "format" line needs exactly three words ("ascii", "binary_little_endian" or
// "binary_big_endian", then a version that is not looked at). Scalar types
// are accepted with both name sets (char/int8 ... double/float64). Comment
// lines keep what follows the word "comment" and its blanks; obj_info and
// other lines are ignored. The body is read element by element in file
// order; a property bound to no field, and every list but the polygon list,
// is read past.
//
// A reader never trusts the file: before anything is reserved, every element
// count is checked against the bytes left after the header (binary: count
// times the smallest record, at least one byte; ASCII: two bytes per value),
// and every list size against the bytes left at its place. A fault (unknown
// type name, negative count, a count or list the file cannot hold, a short
// body, a malformed ASCII number, no "end_header", an over-long header line)
// ends the reading with false and a text in GetError(); the caller's arrays
// may then hold part of the data and are to be dropped.
//
// Values are converted to the field they fill: real to integer truncates
// towards zero and saturates (NaN gives 0), integer to integer saturates.
// List counts are read in their declared type; a polygon keeps its first
// three corners, its smallest and largest index and its corner count (an
// index beyond the int range saturates, a NaN index reads as -1), so that
// polygons of any size take a fixed record.
//
// Writer. The header is written with LF line ends and the first type-name
// set; a CR or LF inside a comment is written as a blank. Binary records
// are written field by field without padding in the file's byte order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

enum class VxPlyType : uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };
enum class VxPlyFormat : uint8_t { Ascii, BinaryLittleEndian, BinaryBigEndian };

// Bytes of one value of the type in a binary file.
int VxPlyTypeSize(VxPlyType type);
// The name the writer uses: "char", "uchar", "short", "ushort", "int",
// "uint", "float", "double".
const char* VxPlyTypeName(VxPlyType type);
// Either name set; false for an unknown name.
bool VxPlyParseType(std::string_view name, VxPlyType& type);
// "ascii", "binary_little_endian", "binary_big_endian".
const char* VxPlyFormatName(VxPlyFormat format);
// binary_little_endian or binary_big_endian, whichever this machine uses.
VxPlyFormat VxPlyNativeBinaryFormat();

struct VxPlyProperty {
  std::string name;
  VxPlyType type = VxPlyType::Float32;  // a list's index type
  bool isList = false;
  VxPlyType countType = VxPlyType::UInt8;
};

struct VxPlyElement {
  std::string name;
  uint64_t count = 0;
  std::vector<VxPlyProperty> properties;

  // Index of the first property of that name and kind, or -1.
  int FindProperty(std::string_view name, bool list) const;
};

struct VxPlyHeader {
  VxPlyFormat format = VxPlyFormat::BinaryLittleEndian;
  std::vector<std::string> comments;
  std::vector<VxPlyElement> elements;

  // Index of the first element of that name, or -1.
  int FindElement(std::string_view name) const;
};

// Where the values of one scalar property go to (reading) or come from
// (writing): record i's value is at base + i * stride, of type type.
struct VxPlyField {
  std::string_view name;
  VxPlyType type;
  void* base;
  size_t stride;
};

// One polygon of a list property, whatever its size.
struct VxPlyPolygon {
  int32_t corner[3];     // the first three indices (those present)
  int32_t minIndex;      // smallest and largest index of all corners;
  int32_t maxIndex;      // meaningless when cornerCount is 0
  uint32_t cornerCount;  // saturates at the uint32 range
};

class VxPlyReader {
 public:
  VxPlyReader();
  VxPlyReader(const VxPlyReader&) = delete;
  VxPlyReader& operator=(const VxPlyReader&) = delete;
  ~VxPlyReader();

  // Opens the file and reads the header. False on any fault.
  bool Open(const std::string& path);
  const VxPlyHeader& GetHeader() const { return m_Header; }
  // The fault of the last failed call, with the header line where one
  // belongs to it.
  const std::string& GetError() const { return m_Error; }

  // Each call reads the next element of the header, in file order.
  //
  // Fills the fields whose names match scalar properties (exact names);
  // the caller provides room for the element's count of records.
  bool ReadElement(const VxPlyField* fields, size_t fieldCount);
  // Reads the polygons of the list property listIndex into polygons
  // (resized to the count); everything else is read past.
  bool ReadPolygons(int listIndex, std::vector<VxPlyPolygon>& polygons);
  // The same with every corner: polygon i has the corners
  // corners[starts[i]] ... corners[starts[i + 1] - 1] (starts gets one
  // entry more than there are polygons). Also false when the file holds
  // more corners than starts can count.
  bool ReadPolygonLists(int listIndex, std::vector<int32_t>& corners, std::vector<uint32_t>& starts);
  // Reads past the element.
  bool SkipElement() { return ReadElement(nullptr, 0); }

 private:
  struct Body;
  struct PolygonSink;
  bool Fail(std::string text);
  // The polygons of the next element's list listIndex into sink.
  bool ReadPolygonElement(int listIndex, PolygonSink& sink);
  // Record by record: scalars into their target fields (when bound), the
  // list listIndex into the sink (when given), everything else read past.
  bool ReadRecords(const VxPlyElement& element, const std::vector<const VxPlyField*>& target, int listIndex,
                   PolygonSink* sink);

  VxPlyHeader m_Header;
  std::string m_Error;
  std::unique_ptr<Body> m_pBody;
};

class VxPlyWriter {
 public:
  // Writes to os in the given encoding; nothing is written before
  // WriteHeader.
  VxPlyWriter(std::ostream& os, VxPlyFormat format);
  VxPlyWriter(const VxPlyWriter&) = delete;
  VxPlyWriter& operator=(const VxPlyWriter&) = delete;
  ~VxPlyWriter();

  // "ply", the format line, the comments, the elements, "end_header".
  // header.format is not used; the writer's format is.
  void WriteHeader(const VxPlyHeader& header);
  // count records of an element without lists: one field per property, in
  // the property order (the field's name is not looked at).
  void WriteRecords(const VxPlyElement& element, const VxPlyField* fields, size_t count);
  // count polygons of three corners each, corner k of polygon i being the
  // int32 at base + i * stride + 4 k, plus shift. The element's only
  // property is its list.
  void WriteTriangles(const VxPlyElement& element, const void* base, size_t stride, size_t count, int32_t shift = 0);
  // One polygon of count corners (the element's only property is its
  // list; a count beyond the count type saturates).
  void WritePolygon(const VxPlyElement& element, const int32_t* corners, size_t count);
  // Hands what is buffered to the stream; true when the stream is good.
  bool Finish();

 private:
  void Put(VxPlyType type, double value);
  void PutInt(VxPlyType type, int64_t value);
  void EndRecord();
  void FlushIfFull();

  std::ostream& m_Os;
  VxPlyFormat m_Format;
  std::string m_Buffer;
};
