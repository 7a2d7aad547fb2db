#pragma once
// VxPoint: the one record for every kind of point: object points with their
// coordinates and accuracies, control points, image measurements (x, y in a
// photo, with the photo's id), rows of camera and orientation files, points
// of logs and transformations.
//
// A point lives in at most one list (VxPointList), which owns it. Copies are
// unlinked; assignment copies every field and leaves the links alone, so
// assigning to a point inside a list keeps its place; the destructor does not
// unlink (the list takes the point out first).
//
// Point lists order points ascending by PhotoId + Id (see Compare). The flag
// bits of the VxFlag part belong to the callers.

#include <cstdint>
#include <iosfwd>

#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/base/VxUnits.h"
#include "core/model/TVxFormatTable.h"

class VxParser;
class VxPhoto;
class VxReaderObject;
class VxVector;

// Column codes of point tables; 0 ends a layout.
//
// code       header         written             keyword form         line form
// 1          w8 "#"         w8 Id               integer -> Id        integer -> Id
// 2          w16 "Name"     w16 "name", left    quoted -> Name       token -> Name
// 3          -              -                   all digits -> Id, else Name and an id from
//                                               GetIdFromAlphaNumericString (line form: "0"
//                                               takes the name way too)
// 4          w8 "Flag"      w16 flag bits       integer -> flags     integer -> flags
// 5          w4 "Code"      w4 "123" text       integer, as code     token, as text
// 6          w4 "Code"      w4 ControlFlags     integer              integer
// 7          w8 "PP"        w8 name, unquoted   number, discarded    ignored
// 8, 9       w8 "Photo", "Camera": PhotoId, CameraId as unsigned integers
// 10-12      w16 "   X" ... X, Y, Z (doubles)
// 13-15      w19 "  dx" ... Dx, Dy, Dz; 105-107 the same with "  Sx" ...
// 16         w19 "  dS"     w19 |(Dx, Dy, Dz)|  number, discarded    ignored
// 17-19      w19 "Redu", "Redu2", "Redu3": Redu1 ... Redu3; 29-31 the same
//            with "Residual x", "Residual y", "Residual z"
// 20         w8 " Color"    w16 Color           integer              integer
// 24         w8 " nImo"     w8 NImo             integer              integer
// 25-27      w16 " vx" ...  DirX ... DirZ (floats)
// 28         -              w6 0                nothing              ignored
// 32         -              -                   one token skipped    ignored
// 21-23 and every other code: nothing written, nothing taken in the keyword
// form, the token ignored in the line form.
enum eVxPointRWMask : int32_t {
  VxRWEnd = 0,
  VxRWId = 1,           // "#": the point number
  VxRWName = 2,         // the name in double quotes
  VxRWAlphaId = 3,      // a number or a name that gives the id
  VxRWFlag = 4,         // the flag bits
  VxRWControlText = 5,  // control code as text ("123")
  VxRWControlCode = 6,  // control flags as a number
  VxRWPP = 7,
  VxRWPhotoId = 8,
  VxRWCameraId = 9,
  VxRWX = 10,
  VxRWY = 11,
  VxRWZ = 12,
  VxRWDx = 13,
  VxRWDy = 14,
  VxRWDz = 15,
  VxRWDs = 16,  // length of (dx, dy, dz); written only
  VxRWRedu1 = 17,
  VxRWRedu2 = 18,
  VxRWRedu3 = 19,
  VxRWColor = 20,
  VxRWUnused21 = 21,
  VxRWUnused22 = 22,
  VxRWUnused23 = 23,
  VxRWNImo = 24,
  VxRWDirX = 25,
  VxRWDirY = 26,
  VxRWDirZ = 27,
  VxRWZero = 28,
  VxRWResidualX = 29,  // second names of Redu1 ... Redu3
  VxRWResidualY = 30,
  VxRWResidualZ = 31,
  VxRWSkip = 32,
  VxRWSx = 105,  // second names of Dx ... Dz
  VxRWSy = 106,
  VxRWSz = 107
};

class VxPoint : public VxListnode, public VxFlag {
 public:
  // The given id, coordinates and control flags; every other field 0, the
  // name empty, the flags 0, in no list.
  explicit VxPoint(unsigned int id = 0, double x = 0, double y = 0, double z = 0, short controlFlags = 0);
  // All fields 0, then Read(reader, mask); a wrong token raises the parser
  // status.
  VxPoint(VxReaderObject* reader, const TVxFormatTable<eVxPointRWMask>& mask);
  // A new unlinked point with every field of the source.
  VxPoint(const VxPoint& other);
  // Copies the id, the name, the flags and every field; the links stay.
  VxPoint& operator=(const VxPoint& other);
  ~VxPoint() override;

  // Sets PhotoId, CameraId, ControlFlags, OwnerPhoto, X ... DirZ, Mark,
  // NImo and Color to 0; keeps the id, the name, the flags and the links.
  void init();
  // True when X, Y and Z are equal (a NaN never compares equal); nothing
  // else is compared.
  bool operator==(const VxPoint& p) const;

  // (PhotoId + Id) - (other's PhotoId + Id), both sums and the difference
  // taken modulo 2^32 and read as signed: positive when this point's key is
  // the larger, so point lists sort ascending. Keys that differ by 2^31 or
  // more wrap (Id 0xFFFFFFFF sorts before Id 1). 0 for null.
  using VxListnode::Compare;
  int Compare(const VxListnode* other) const override;

  VxPoint* Next() const { return static_cast<VxPoint*>(VxListnode::Next()); }
  VxPoint* Previous() const { return static_cast<VxPoint*>(VxListnode::Previous()); }
  // This point or the next one, the next one after this point, or the one
  // before it, whose flag word shares a bit with mask; null at the end.
  VxPoint* First(int mask);
  VxPoint* Next(int mask) const;
  VxPoint* Previous(int mask) const;

  unsigned int GetPhotoId() const { return PhotoId; }
  void SetPhotoId(unsigned int id) { PhotoId = id; }

  // Copies of the left point in which only the named fields change:
  // + and - add or subtract X, Y, Z, Dx, Dy, Dz; % gives their means (the
  // midpoint); * and / scale X, Y, Z only (no test for a divisor 0).
  VxPoint operator+(const VxPoint& b) const;
  VxPoint operator-(const VxPoint& b) const;
  VxPoint operator%(const VxPoint& b) const;
  VxPoint operator*(double f) const;
  VxPoint operator/(double d) const;

  // The vector (X, Y, Z).
  VxVector GetAsVector() const;

  // Euclidean distance over X, Y, Z and its square; 0 for a null point.
  double Distance(const VxPoint& p) const;
  double Distance(const VxPoint* p) const;
  double DistanceSq(const VxPoint& p) const;
  double DistanceSq(const VxPoint* p) const;

  // One debug line: "title: id-name XYZ x y z  dx dy dz " (without a title
  // the part "title: " is left out).
  void DbgPrintf(const char* title = nullptr) const;

  // Control-point flags: bits 1, 2, 4 mark X, Y, Z as given (fixed).
  // The bit value when set, else 0.
  int IsXControlPoint() const { return ControlFlags & 1; }
  int IsYControlPoint() const { return ControlFlags & 2; }
  int IsZControlPoint() const { return ControlFlags & 4; }
  int GetControlFlags() const { return ControlFlags; }
  void SetControlFlags(short flags) { ControlFlags = flags; }
  // The code written in decimal: a digit 1 sets X, 2 Y, 3 Z, anywhere in
  // the text (12: X and Y, 123: all, 31: X and Z, 0: none). Returns the
  // new flags.
  int SetAsControlFlag(int code);
  // The same on a text, where '1', 'X', 'x' set X, '2', 'Y', 'y' Y and '3',
  // 'Z', 'z' Z; null clears the flags. Returns the new flags.
  int SetAsControlFlag(const char* text);
  // Three-character texts of (flags & 7): " N ", "X  ", " Y ", "XY ",
  // "  Z", "X Z", " YZ", "XYZ" and "  0", "  1", "  2", " 12", "  3",
  // " 13", " 23", "123". Constants: callers may keep the pointer.
  const char* GetControlFlagsAsXYZ() const { return GetControlCodeAsXYZ(ControlFlags); }
  const char* GetControlFlagsAs123() const { return GetControlCodeAs123(ControlFlags); }
  static const char* GetControlCodeAsXYZ(int code);
  static const char* GetControlCodeAs123(int code);

  // Keyword form. Reads the columns of the mask in order from the parser's
  // current token, advancing after each column that takes a token (see
  // eVxPointRWMask for what each code takes). A wrong token raises the
  // parser status; the fields read before it stay. Returns 1.
  // Without advanceAfterLast the token of the last column stays current:
  // a list reader then tells a bad row from a bad start of the next one.
  int Read(VxReaderObject* reader, const TVxFormatTable<eVxPointRWMask>& mask);
  int Read(VxParser& parser, std::istream& is, const TVxFormatTable<eVxPointRWMask>& mask,
           bool advanceAfterLast = true);
  // Whether a column code takes a token in the keyword form.
  static bool ColumnTakesToken(eVxPointRWMask code);
  // Whether every real value of the mask's columns is a finite number.
  bool HasFiniteValues(const TVxFormatTable<eVxPointRWMask>& mask) const;
  // Line form. Splits the line in place with strstok (separators blank,
  // tab, ';' and ','; '"' quotes a token) and hands the i-th token to the
  // i-th column; every column uses up one token, also one that ignores
  // it. Numbers that do not parse read as 0 (the conversion stops at the
  // first unusable character). Stops when the tokens or the columns run
  // out; returns the number of tokens used.
  int Read(char* line, const TVxFormatTable<eVxPointRWMask>& mask);
  // Sets the stream's precision to 16 (it stays set), then writes the
  // columns of the mask: doubles in general notation with up to 16
  // significant digits, the quoted name left-aligned in 21 columns (the
  // alignment stays left after a name column). Nothing ends the line.
  std::ostream& Write(std::ostream& os, const TVxFormatTable<eVxPointRWMask>& mask) const;

  // Code 3: a non-empty all-digit text gives the id (with zeroIsName, "0"
  // and the like take the name way); any other text becomes the name and
  // gives the id through GetIdFromAlphaNumericString.
  void SetAlphaId(const char* text, bool zeroIsName);

  // Fields, in record order.
  unsigned int PhotoId = 0;  // photo of an image measurement; 0 for object points
  unsigned int CameraId = 0;
  short ControlFlags = 0;         // bits 1, 2, 4: X, Y, Z given (fixed)
  VxPhoto* OwnerPhoto = nullptr;  // not owned; only copied
  double X = 0, Y = 0, Z = 0;
  double Dx = 0, Dy = 0, Dz = 0;  // accuracies, or residuals and plane offsets
  double Redu1 = 0, Redu2 = 0, Redu3 = 0;
  float DirX = 0, DirY = 0, DirZ = 0;  // a direction (estimated normal); all 0: none
  short Mark = 0;                      // working mark of algorithms that walk a list
  short NImo = 0;                      // number of image measurements
  int Color = 0;
};

// Points sorted by id keep one point per id: SortById deletes every point
// whose id an earlier point already has.
template <>
struct VxSortByIdTraits<VxPoint> {
  static constexpr bool kDeleteLaterDuplicates = true;
};

// The header line of a column layout, without a line end: per column its
// width and label (for example 1 w8 "#", 2 w16 "Name", 10 to 12 w16 "   X",
// "   Y", "   Z", 16 w19 "  dS"); codes without a header write nothing.
std::ostream& operator<<(std::ostream& os, const TVxFormatTable<eVxPointRWMask>& table);

// Scales X, Y and Z by factor(from) / factor(to) (see ConvertUnit(double*)).
void ConvertUnit(VxPoint* p, eVxUnit from, eVxUnit to);
// Multiplies X, Y and Z by the factor.
void MultiplyVxPoint(VxPoint* p, double factor);
