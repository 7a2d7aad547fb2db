#include "core/model/VxPoint.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxVector.h"

VxPoint::VxPoint(unsigned int id, double x, double y, double z, short controlFlags)
    : VxListnode(id), ControlFlags(controlFlags), X(x), Y(y), Z(z)
{
}

VxPoint::VxPoint(const VxPoint& other) : VxListnode(), VxFlag()
{
    *this = other;
}

VxPoint& VxPoint::operator=(const VxPoint& other)
{
    if (this == &other)
        return *this;
    VxListnode::operator=(other);  // id and name; the links stay
    VxFlag::operator=(other);
    PhotoId = other.PhotoId;
    CameraId = other.CameraId;
    ControlFlags = other.ControlFlags;
    OwnerPhoto = other.OwnerPhoto;
    X = other.X;
    Y = other.Y;
    Z = other.Z;
    Dx = other.Dx;
    Dy = other.Dy;
    Dz = other.Dz;
    Redu1 = other.Redu1;
    Redu2 = other.Redu2;
    Redu3 = other.Redu3;
    DirX = other.DirX;
    DirY = other.DirY;
    DirZ = other.DirZ;
    Mark = other.Mark;
    NImo = other.NImo;
    Color = other.Color;
    return *this;
}

VxPoint::~VxPoint() = default;

int VxPoint::Compare(const VxListnode* other) const
{
    if (!other)
        return 0;
    const VxPoint* o = static_cast<const VxPoint*>(other);
    const uint32_t mine = PhotoId + GetId();
    const uint32_t theirs = o->PhotoId + o->GetId();
    return static_cast<int32_t>(mine - theirs);
}

VxPoint VxPoint::operator+(const VxPoint& b) const
{
    VxPoint r(*this);
    r.X += b.X;
    r.Y += b.Y;
    r.Z += b.Z;
    r.Dx += b.Dx;
    r.Dy += b.Dy;
    r.Dz += b.Dz;
    return r;
}

VxPoint VxPoint::operator-(const VxPoint& b) const
{
    VxPoint r(*this);
    r.X -= b.X;
    r.Y -= b.Y;
    r.Z -= b.Z;
    r.Dx -= b.Dx;
    r.Dy -= b.Dy;
    r.Dz -= b.Dz;
    return r;
}

VxPoint VxPoint::operator%(const VxPoint& b) const
{
    VxPoint r(*this);
    r.X = (X + b.X) * 0.5;
    r.Y = (Y + b.Y) * 0.5;
    r.Z = (Z + b.Z) * 0.5;
    r.Dx = (Dx + b.Dx) * 0.5;
    r.Dy = (Dy + b.Dy) * 0.5;
    r.Dz = (Dz + b.Dz) * 0.5;
    return r;
}

VxPoint VxPoint::operator*(double f) const
{
    VxPoint r(*this);
    r.X *= f;
    r.Y *= f;
    r.Z *= f;
    return r;
}

VxPoint VxPoint::operator/(double d) const
{
    VxPoint r(*this);
    r.X /= d;
    r.Y /= d;
    r.Z /= d;
    return r;
}

VxVector VxPoint::GetAsVector() const
{
    return VxVector(X, Y, Z);
}

void MultiplyVxPoint(VxPoint* p, double factor)
{
    if (!p)
        return;
    p->X *= factor;
    p->Y *= factor;
    p->Z *= factor;
}

void ConvertUnit(VxPoint* p, eVxUnit from, eVxUnit to)
{
    MultiplyVxPoint(p, GetUnitFactor(from) / GetUnitFactor(to));
}

// --- columns ------------------------------------------------------------

int VxPoint::Read(VxReaderObject* reader, const TVxFormatTable<eVxPointRWMask>& mask)
{
    if (!reader)
        return 0;
    const VxStreamParser sp = reader->GetStreamParser();
    return Read(*sp.GetParser(), *sp.GetStream(), mask);
}

int VxPoint::Read(VxParser& parser, std::istream& is, const TVxFormatTable<eVxPointRWMask>& mask)
{
    for (int i = 0; i < mask.Size(); ++i) {
        switch (mask[i]) {
        case VxRWId:
            SetId(parser.GetTokenUnsigned());
            break;
        case VxRWName:
            SetName(String(parser.GetTokenString()));
            break;
        case VxRWX:
            X = parser.GetTokenNumber();
            break;
        case VxRWY:
            Y = parser.GetTokenNumber();
            break;
        case VxRWZ:
            Z = parser.GetTokenNumber();
            break;
        case VxRWDs:
            parser.GetTokenNumber();  // derived from Dx, Dy, Dz: discarded
            break;
        default:
            continue;  // takes no token
        }
        parser.Advance(is);
    }
    return 1;
}

std::ostream& VxPoint::Write(std::ostream& os, const TVxFormatTable<eVxPointRWMask>& mask) const
{
    os << p16;
    for (int i = 0; i < mask.Size(); ++i) {
        switch (mask[i]) {
        case VxRWId:
            os << w8 << GetId();
            break;
        case VxRWName:
            os << w16 << left << ('"' + VxQuotableText(GetName().chars()) + '"');
            break;
        case VxRWX:
            os << w16 << X;
            break;
        case VxRWY:
            os << w16 << Y;
            break;
        case VxRWZ:
            os << w16 << Z;
            break;
        case VxRWDs:
            os << w19 << std::sqrt(Dx * Dx + Dy * Dy + Dz * Dz);
            break;
        default:
            break;
        }
    }
    return os;
}

std::ostream& operator<<(std::ostream& os, const TVxFormatTable<eVxPointRWMask>& table)
{
    for (int i = 0; i < table.Size(); ++i) {
        switch (table[i]) {
        case VxRWId:
            os << w8 << "#";
            break;
        case VxRWName:
            os << w16 << "Name";
            break;
        case VxRWX:
            os << w16 << "   X";
            break;
        case VxRWY:
            os << w16 << "   Y";
            break;
        case VxRWZ:
            os << w16 << "   Z";
            break;
        case VxRWDs:
            os << w19 << "  dS";
            break;
        default:
            break;
        }
    }
    return os;
}
