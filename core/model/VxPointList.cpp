#include "core/model/VxPointList.h"

#include <cassert>
#include <istream>
#include <memory>
#include <ostream>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"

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
    return Read(*sp.GetParser(), *sp.GetStream());
}

int VxPointList::Read(VxParser& parser, std::istream& is)
{
    const Mask mask(GetMask());
    for (;;) {
        auto point = std::make_unique<VxPoint>();
        const int tokensBefore = parser.GetStatus().GetTokenCount();
        const bool skipBefore = parser.IsSkipNextParse();
        try {
            point->Read(parser, is, mask);
        } catch (const VxParserStatus&) {
            if (parser.GetToken().GetType() == VxTokenBlockEnd)
                return 1;
            throw;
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
    for (const VxPoint* p = First(); p; p = p->Next()) {
        if (p != First())
            os << Vxendl;
        p->Write(os, GetMask());
    }
    return os;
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
