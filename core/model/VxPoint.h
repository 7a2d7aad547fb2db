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

#include "core/base/VxObject.h"
#include "core/base/VxUnits.h"
#include "core/model/TVxFormatTable.h"

class VxParser;
class VxPhoto;
class VxReaderObject;
class VxVector;

// Column codes of point tables; 0 ends a layout.
enum eVxPointRWMask : int32_t {
    VxRWEnd = 0,
    VxRWId = 1,            // "#": the point number
    VxRWName = 2,          // the name in double quotes
    VxRWAlphaId = 3,       // a number or a name that gives the id
    VxRWFlag = 4,          // the flag bits
    VxRWControlText = 5,   // control code as text ("123")
    VxRWControlCode = 6,   // control flags as a number
    VxRWPP = 7,
    VxRWPhotoId = 8,
    VxRWCameraId = 9,
    VxRWX = 10,
    VxRWY = 11,
    VxRWZ = 12,
    VxRWDx = 13,
    VxRWDy = 14,
    VxRWDz = 15,
    VxRWDs = 16,           // length of (dx, dy, dz); written only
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
    VxRWResidualX = 29,    // second names of Redu1 ... Redu3
    VxRWResidualY = 30,
    VxRWResidualZ = 31,
    VxRWSkip = 32,
    VxRWSx = 105,          // second names of Dx ... Dz
    VxRWSy = 106,
    VxRWSz = 107
};

class VxPoint : public VxListnode, public VxFlag
{
public:
    // The given id, coordinates and control flags; every other field 0, the
    // name empty, the flags 0, in no list.
    explicit VxPoint(unsigned int id = 0, double x = 0, double y = 0, double z = 0,
                     short controlFlags = 0);
    // A new unlinked point with every field of the source.
    VxPoint(const VxPoint& other);
    // Copies the id, the name, the flags and every field; the links stay.
    VxPoint& operator=(const VxPoint& other);
    ~VxPoint() override;

    // (PhotoId + Id) - (other's PhotoId + Id), both sums and the difference
    // taken modulo 2^32 and read as signed: positive when this point's key is
    // the larger, so point lists sort ascending. Keys that differ by 2^31 or
    // more wrap (Id 0xFFFFFFFF sorts before Id 1). 0 for null.
    using VxListnode::Compare;
    int Compare(const VxListnode* other) const override;

    VxPoint* Next() const { return static_cast<VxPoint*>(VxListnode::Next()); }
    VxPoint* Previous() const { return static_cast<VxPoint*>(VxListnode::Previous()); }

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

    // Reads one token per column of the mask, in column order, advancing
    // after each: code 1 an integer (unsigned) into Id, 2 a quoted string
    // into Name, 10 to 12 a number into X, Y, Z, 16 a number that is
    // discarded. A wrong token raises the parser status; the fields read
    // before it stay. Returns 1.
    int Read(VxReaderObject* reader, const TVxFormatTable<eVxPointRWMask>& mask);
    int Read(VxParser& parser, std::istream& is, const TVxFormatTable<eVxPointRWMask>& mask);
    // Sets the stream's precision to 16 (it stays set), then writes the
    // columns of the mask: 1 the Id after w8; 2 after w16 the quoted name,
    // left-aligned in 21 columns; 10 to 12 X, Y, Z after w16; 16 the length of
    // (Dx, Dy, Dz) after w19. Nothing ends the line.
    std::ostream& Write(std::ostream& os, const TVxFormatTable<eVxPointRWMask>& mask) const;

    // Fields, in record order.
    unsigned int PhotoId = 0;   // photo of an image measurement; 0 for object points
    unsigned int CameraId = 0;
    short ControlFlags = 0;     // bits 1, 2, 4: X, Y, Z given (fixed)
    VxPhoto* OwnerPhoto = nullptr;  // not owned; only copied
    double X = 0, Y = 0, Z = 0;
    double Dx = 0, Dy = 0, Dz = 0;  // accuracies, or residuals and plane offsets
    double Redu1 = 0, Redu2 = 0, Redu3 = 0;
    float DirX = 0, DirY = 0, DirZ = 0;  // a direction (estimated normal); all 0: none
    short Mark = 0;             // working mark of algorithms that walk a list
    short NImo = 0;             // number of image measurements
    int Color = 0;
};

// The header line of a column layout, without a line end: per column its
// width and label (1 w8 "#", 2 w16 "Name", 10 to 12 w16 "   X", "   Y",
// "   Z", 16 w19 "  dS").
std::ostream& operator<<(std::ostream& os, const TVxFormatTable<eVxPointRWMask>& table);

// Scales X, Y and Z by factor(from) / factor(to) (see ConvertUnit(double*)).
void ConvertUnit(VxPoint* p, eVxUnit from, eVxUnit to);
// Multiplies X, Y and Z by the factor.
void MultiplyVxPoint(VxPoint* p, double factor);
