#pragma once
// VxPointList: the observable, owning list of points together with its column
// layout (the mask) for reading and writing the points as text.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/TVxListHeader.h"
#include "core/model/TVxFormatTable.h"
#include "core/model/VxPoint.h"

class VxParser;
class VxReaderObject;

class VxPointList : public TVxListHeader<VxPoint>, public TVxFormatTable<eVxPointRWMask>, public LinkHdl
{
public:
    using Mask = TVxFormatTable<eVxPointRWMask>;

    // An empty list with notification on and an empty mask.
    VxPointList() = default;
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
    // ends the list normally (the incomplete point is dropped) and leaves the
    // "}" current. Any other parser status is raised again. A mask that takes
    // no token reads nothing: at a "}" that is the end, otherwise the parser
    // status 5 is raised. Returns 1.
    int Read(VxReaderObject* reader);
    int Read(VxParser& parser, std::istream& is);
    // Every point in the mask's columns, with Vxendl between two points and
    // none after the last.
    std::ostream& Write(std::ostream& os) const;

    // With a null start: the first point from the head whose Id equals id and,
    // when photoId is not 0, whose PhotoId equals photoId. With a start point
    // (an element of this list): the first match from start forward, then
    // from start backward (start included both times). Null when none.
    VxPoint* Find(unsigned int id, unsigned int photoId = 0, VxPoint* start = nullptr) const;
    // The first point whose name equals name (exact: byte for byte, else
    // ignoring ASCII case).
    VxPoint* Find(const String& name, bool exact) const { return TVxListHeader<VxPoint>::Find(name, exact); }

    // One debug line per point after the caption: number, name, X, Y, Z, Dx,
    // Dy, Dz.
    void DbgPrintf(const char* caption) const;
};
