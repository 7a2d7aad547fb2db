#include "core/model/VxPointList.h"

#include <cassert>
#include <cmath>
#include <istream>
#include <memory>
#include <set>
#include <ostream>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPointIdIndex.h"

VxPointList::VxPointList(const Mask& mask) : TVxListHeader<VxPoint>(), TVxFormatTable<eVxPointRWMask>(mask), LinkHdl()
{
}

VxPointList::VxPointList(const String& fileName, const Mask& mask) : VxPointList(mask)
{
    ReadFile(fileName.chars(), mask);
}

VxPointList::VxPointList(const VxPointList& other)
    : TVxListHeader<VxPoint>(other), TVxFormatTable<eVxPointRWMask>(other), LinkHdl()
{
}

VxPointList& VxPointList::operator=(const VxPointList& other)
{
    if (this != &other) {
        TVxListHeader<VxPoint>::operator=(other);
        SetTable(other);
    }
    return *this;
}

VxPointList::~VxPointList() = default;

VxPointList::Mask& VxPointList::SetMask(const Mask& mask)
{
    SetTable(mask);
    return *this;
}

int VxPointList::Read(VxReaderObject* reader)
{
    if (!reader)
        return 0;
    const VxStreamParser sp = reader->GetStreamParser();
    VxParserStatus cut;
    const int result = ReadRows(*sp.GetParser(), *sp.GetStream(), &cut);
    if (cut.GetStatus() != ParserStatusOK && reader->GetReader())
        reader->GetReader()->AddReaderError(cut);
    return result;
}

int VxPointList::Read(VxParser& parser, std::istream& is)
{
    return ReadRows(parser, is, nullptr);
}

int VxPointList::ReadRows(VxParser& parser, std::istream& is, VxParserStatus* cut)
{
    const Mask mask(GetMask());
    for (;;) {
        auto point = std::make_unique<VxPoint>();
        const int tokensBefore = parser.GetStatus().GetTokenCount();
        const bool skipBefore = parser.IsSkipNextParse();
        try {
            point->Read(parser, is, mask);
        } catch (const VxParserStatus& status) {
            if (parser.GetToken().GetType() != VxTokenBlockEnd)
                throw;
            // The block ends. A row that took tokens before it is cut short:
            // the half point is dropped and reported.
            const bool tookTokens =
                parser.GetStatus().GetTokenCount() != tokensBefore || parser.IsSkipNextParse() != skipBefore;
            if (tookTokens && cut)
                *cut = status;
            return 1;
        }
        if (parser.GetStatus().GetTokenCount() == tokensBefore && parser.IsSkipNextParse() == skipBefore) {
            // The mask takes no token: nothing can be read, and appending
            // empty points would never end.
            if (parser.GetToken().GetType() == VxTokenBlockEnd)
                return 1;
            VxParserStatus status = parser.GetStatus();
            status.SetStatus(ParserErrorNotSpecifiedToken);
            throw status;
        }
        Add(point.release());
    }
}

std::ostream& VxPointList::Write(std::ostream& os) const
{
    return Write(os, GetMask());
}

std::ostream& VxPointList::Write(std::ostream& os, const Mask& mask) const
{
    bool first = true;
    for (const VxPoint* p = First(); p; p = p->Next()) {
        if (!CanWrite(*p, mask))
            continue;
        if (!first)
            os << Vxendl;
        first = false;
        p->Write(os, mask);
    }
    return os;
}

bool VxPointList::CanWrite(const VxPoint& p, const Mask& mask)
{
    for (int i = 0; i < mask.Size(); ++i) {
        const eVxPointRWMask code = mask[i];
        if ((code == VxRWX && !std::isfinite(p.X)) || (code == VxRWY && !std::isfinite(p.Y))
            || (code == VxRWZ && !std::isfinite(p.Z))) {
            VxApplicationLogger::Log(2, "Point %u (photo %u) not saved: its coordinates are not finite numbers",
                                     p.GetId(), p.PhotoId);
            return false;
        }
    }
    return true;
}

VxPoint* VxPointList::Find(unsigned int id, unsigned int photoId, VxPoint* start) const
{
    auto matches = [id, photoId](const VxPoint* p) {
        return p->GetId() == id && (photoId == 0 || p->PhotoId == photoId);
    };
    if (!start) {
        for (VxPoint* p = First(); p; p = p->Next())
            if (matches(p))
                return p;
        return nullptr;
    }
    assert(Exist(start));
    for (VxPoint* p = start; p; p = p->Next())
        if (matches(p))
            return p;
    for (VxPoint* p = start; p; p = p->Previous())
        if (matches(p))
            return p;
    return nullptr;
}

void VxPointList::DbgPrintf(const char* caption) const
{
    if (!VxIsDebugOutputActive())
        return;
    if (caption && *caption)
        dbgprintf("%s", caption);
    for (const VxPoint* p = First(); p; p = p->Next())
        dbgprintf("%u %s %.4f %.4f %.4f %.4f %.4f %.4f", p->GetId(), p->GetName().chars(), p->X, p->Y,
                  p->Z, p->Dx, p->Dy, p->Dz);
}

void VxPointList::DbgPrintfId(const char* /*caption*/) const {}

VxPoint* VxPointList::FindInSortedList(unsigned int id) const
{
    for (VxPoint* p = First(); p; p = p->Next()) {
        if (p->GetId() == id)
            return p;
        if (p->GetId() > id)
            return nullptr;
    }
    return nullptr;
}

VxPoint* VxPointList::FindNearest(const VxPoint& p, double* distance) const
{
    VxPoint* kept = nullptr;
    double best = 0;
    for (VxPoint* q = First(); q; q = q->Next()) {
        const double d = q->DistanceSq(p);
        // Strictly nearer replaces; a NaN distance loses against any number.
        if (!kept || d < best || (std::isnan(best) && !std::isnan(d))) {
            kept = q;
            best = d;
        }
    }
    if (kept && distance)
        *distance = std::sqrt(best);
    return kept;
}

bool VxPointList::HasControlPoints() const
{
    for (const VxPoint* p = First(); p; p = p->Next())
        if (p->ControlFlags != 0)
            return true;
    return false;
}

bool VxPointList::AssertDoubleId() const
{
    std::set<unsigned int> seen;
    bool unique = true;
    for (const VxPoint* p = First(); p; p = p->Next())
        if (!seen.insert(p->GetId()).second) {
            dbgprintf("VxPointList::AssertDoubleId: id %u occurs more than once\n", p->GetId());
            unique = false;
        }
    return unique;
}

void VxPointList::RemoveControlInformation()
{
    for (VxPoint* p = First(); p; p = p->Next())
        p->ControlFlags = 0;
    NotifyChanged(nullptr, nullptr);
}

int FindCommonVxPointById(const VxPointList& a, const VxPointList& b, VxPointList* out)
{
    if (!out)
        return 0;
    const VxPointIdIndex index(b);
    // Collected first, so that out may be a or b itself.
    std::vector<const VxPoint*> common;
    for (const VxPoint* p = a.First(); p; p = p->Next())
        if (index.Find(p->GetId()))
            common.push_back(p);
    for (const VxPoint* p : common)
        out->Add(*p);
    return static_cast<int>(common.size());
}

int MergeCooCoo2(VxPointList& coo, VxPointList& coo2)
{
    if (coo2.IsEmpty())
        return 0;
    const VxPointIdIndex index(coo);
    int count = 0;
    for (const VxPoint* extra = coo2.First(); extra; extra = extra->Next()) {
        VxPoint* p = index.Find(extra->GetId());
        if (!p)
            continue;
        if (p != extra) {
            p->SetName(extra->GetName());
            p->ClearFlag(~0);
            p->SetFlag(extra->GetFlag());
            p->Dx = extra->Dx;
            p->Dy = extra->Dy;
            p->Dz = extra->Dz;
            p->Redu1 = extra->Redu1;
            p->Redu2 = extra->Redu2;
            p->Redu3 = extra->Redu3;
            p->DirX = extra->DirX;
            p->DirY = extra->DirY;
            p->DirZ = extra->DirZ;
            p->NImo = extra->NImo;
            p->Color = extra->Color;
        }
        ++count;
    }
    return count;
}
