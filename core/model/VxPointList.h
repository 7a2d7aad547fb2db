#pragma once
// VxPointList: the observable, owning list of points together with its column
// layout (the mask) for reading and writing the points as text.

#include <cstdio>
#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/TVxListHeader.h"
#include "core/model/TVxFormatTable.h"
#include "core/model/VxPoint.h"

class VxParser;
class VxParserStatus;
class VxReader;
class VxReaderObject;

class VxPointList : public TVxListHeader<VxPoint>, public TVxFormatTable<eVxPointRWMask>, public LinkHdl {
 public:
  using Mask = TVxFormatTable<eVxPointRWMask>;

  // An empty list with notification on and an empty mask.
  VxPointList() = default;
  // An empty list whose mask has the columns of the given one (units are
  // not taken over).
  explicit VxPointList(const Mask& mask);
  // The mask's columns, then ReadFile(fileName, mask).
  VxPointList(const String& fileName, const Mask& mask);
  // Copies of the points in the same order, and the mask's columns.
  VxPointList(const VxPointList& other);
  VxPointList& operator=(const VxPointList& other);
  ~VxPointList() override;

  // Replaces the mask's columns by those of the given table; returns the
  // list's mask.
  Mask& SetMask(const Mask& mask);
  const Mask& GetMask() const { return *this; }

  // Reads points with the list's mask and appends them until a point read
  // fails while the current token is the "}" of the enclosing block: that
  // ends the list normally and leaves the "}" current. A point cut short by
  // the "}" (a row that took tokens) is dropped; the reader form records
  // it as a reader error with the line of the "}". In the reader form a
  // row that cannot be read (a number beyond the double range, a word
  // where a number belongs) is refused with one reader error at its line,
  // and reading goes on with the next line's row, or with the block's "}"
  // where that comes first on the line (BadRow::Refused); with
  // BadRow::Raised, and in the form without a reader, the status is
  // raised. The end of the input and a failed stream raise it always. A
  // mask that takes no token reads nothing: at a "}" that is the end,
  // otherwise the parser status 5 is raised. Returns 1.
  enum class BadRow { Refused, Raised };
  int Read(VxReaderObject* reader, BadRow badRow = BadRow::Refused);
  int Read(VxParser& parser, std::istream& is);
  // Every point in the mask's columns, with Vxendl between two points and
  // none after the last. A point whose written coordinates are not finite
  // is left out with a log line (see CanWrite).
  std::ostream& Write(std::ostream& os) const;
  // The same in the given columns (the list's own mask stays).
  std::ostream& Write(std::ostream& os, const Mask& mask) const;
  // Whether the point can be written in these columns: false, with a log
  // line at level 2, when a coordinate among them is not a finite number
  // (the file has no token for it, and 0 would be a wrong position).
  static bool CanWrite(const VxPoint& point, const Mask& mask);

  // With a null start: the first point from the head whose Id equals id and,
  // when photoId is not 0, whose PhotoId equals photoId. With a start point
  // (an element of this list): the first match from start forward, then
  // from start backward (start included both times). Null when none.
  VxPoint* Find(unsigned int id, unsigned int photoId = 0, VxPoint* start = nullptr) const;
  // The first point whose name equals name (exact: byte for byte, else
  // ignoring ASCII case).
  VxPoint* Find(const String& name, bool exact) const { return TVxListHeader<VxPoint>::Find(name, exact); }

  // The first point from the head whose name equals name byte for byte;
  // null when none.
  VxPoint* Find(const String& name) const { return TVxListHeader<VxPoint>::Find(name, true); }
  // For a list in ascending order of Id: walks from the head and gives the
  // point with that id, or null as soon as a larger id (unsigned) is met.
  // On a list that is not ascending it may miss an existing id.
  VxPoint* FindInSortedList(unsigned int id) const;
  // The point nearest to p over X, Y, Z: the first of several at the same
  // distance; a point with a NaN coordinate only when every point has one.
  // Stores the distance through distance when that is not null. An empty
  // list gives null and leaves *distance untouched.
  VxPoint* FindNearest(const VxPoint& p, double* distance) const;
  // True when some point has ControlFlags other than 0.
  bool HasControlPoints() const;
  // Checks that no two points share an id; writes one debug line per
  // repeated id. True when the ids are unique. The list is not changed.
  bool AssertDoubleId() const;
  // Clears ControlFlags of every point, then sends one changed notification
  // for the whole list (also when the list is empty).
  void RemoveControlInformation();

  // Reads a text file of point lines in the given layout and appends the
  // points to the list (the list is not emptied first); the list keeps the
  // layout as its mask. Each line (pieces of at most 1999 characters;
  // trailing CR and LF removed) is read with VxPoint::Read(char*, mask);
  // a line that used no token or gives Id 0 is dropped silently. A line
  // with a value that is not a finite number ("1e999", "inf", "nan") is
  // refused with a reader error at level 2 naming the file and the line,
  // counted in refused when that is given. Numbers are read in the "C"
  // locale. Returns the number of points in the list afterwards; 0 when
  // the file cannot be opened.
  int ReadFile(const char* path, const Mask& mask, int* refused = nullptr);
  int ReadFile(const wchar_t* path, const Mask& mask, int* refused = nullptr);
  // Writes the list (Write) to the file, replacing it only when the whole
  // text was written: 1 on success; 0, with a message at level 1, when the
  // file cannot be written (an existing file keeps its contents).
  int WriteFile(const char* path) const;
  int WriteFile(const wchar_t* path) const;
  // SetMask(mask), then WriteFile(path).
  int WriteFile(const char* path, const Mask& mask);
  int WriteFile(const wchar_t* path, const Mask& mask);

  // Reads a GSI file (Leica's word format): every line with target
  // coordinates (WI 81, 82, 83) becomes a point with the line's point
  // number and text, the coordinates in the given unit; with
  // setControlFlags the coordinates found are marked as fixed. Points are
  // appended; returns the number appended by this call (0 for a file that
  // cannot be opened).
  int ReadGsiFile(const char* path, bool setControlFlags, eVxUnit unit);
  int ReadGsiFile(const wchar_t* path, bool setControlFlags, eVxUnit unit);

  // One debug line per point after the caption: number, name, X, Y, Z, Dx,
  // Dy, Dz.
  void DbgPrintf(const char* caption) const;
  // Debug hook; writes nothing.
  void DbgPrintfId(const char* caption) const;

 protected:
  // The readers on an open file (see ReadFile and ReadGsiFile); 0 for null.
  int ReadFile(FILE* file, const Mask& mask, const char* name = nullptr, int* refused = nullptr);
  int ReadGsiFile(FILE* file, bool setControlFlags, eVxUnit unit);

 private:
  // Read's loop; with a reader, refused rows and a row cut short by the
  // "}" are recorded as its errors.
  int ReadRows(VxParser& parser, std::istream& is, VxReader* reader, BadRow badRow);
};

// For every point of a, in list order, whose Id occurs in b, appends a heap
// copy of a's point to out; returns the number appended (0 for a null out).
// Photo ids play no part.
int FindCommonVxPointById(const VxPointList& a, const VxPointList& b, VxPointList* out);

// Completes the object points of a coo file with the data of the matching
// coo2 file: for each point of coo2 whose Id is in coo (the first coo point
// of that id), copies Name, the flags, Dx ... Dz, Redu1 ... Redu3, DirX ...
// DirZ, NImo and Color into the coo point. Returns the number of points
// completed; 0 when coo2 is empty. Sends no notification.
int MergeCooCoo2(VxPointList& coo, VxPointList& coo2);
