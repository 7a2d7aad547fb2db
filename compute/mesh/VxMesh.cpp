// Meshes of a project and their PLYMESH block.

#include "compute/mesh/VxMesh.h"

#include <memory>
#include <ostream>

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"

VxMesh::VxMesh(VxReaderObject* reader) { Read(reader); }

VxMesh::VxMesh(const VxMesh& other) : VxListnode(other), VxFlag(other) {}

VxMesh& VxMesh::operator=(const VxMesh& other)
{
    VxListnode::operator=(other);
    VxFlag::operator=(other);
    return *this;
}

VxMesh::~VxMesh() = default;

VxMesh* VxMesh::cast(const VxObject* object)
{
    return object ? static_cast<VxMesh*>(const_cast<VxObject*>(object)) : nullptr;
}

int VxMesh::LnkHdlReadId(void* reader)
{
    return VxObject::Read(static_cast<VxReaderObject*>(reader));
}

int VxMesh::Read(VxReaderObject* reader)
{
    int flags = GetFlag();
    VxReaderObject keywords[] = {
        VxReaderObject("ID", Link(this, &VxMesh::LnkHdlReadId)),
        VxReaderObject("FLAGS", &flags),
    };
    for (VxReaderObject& k : keywords)
        reader->RegisterObject(k);
    reader->DoProcess();
    ClearFlag(~0);
    SetFlag(flags);
    return 1;
}

std::ostream& VxMesh::Write(std::ostream& os) const
{
    os << s12 << "ID" << w4 << VxBeginBlock;
    VxObject::Write(os);
    os << VxEndBlock << Vxendl;
    os << s12 << "FLAGS" << w4 << GetFlag() << Vxendl;
    return os;
}

VxMeshList::~VxMeshList() = default;

VxMesh* VxMeshList::AddMesh(VxReaderObject* reader)
{
    auto mesh = std::make_unique<VxMesh>(reader);
    return Add(mesh.release());
}

int VxMeshList::LnkHdlAddMesh(void* reader)
{
    AddMesh(static_cast<VxReaderObject*>(reader));
    return 1;
}

VxMeshContainer& VxMeshContainer::operator=(const VxMeshContainer& other)
{
    if (this == &other)
        return *this;
    m_List = other.m_List;
    m_Center = other.m_Center;
    m_Box = other.m_Box;
    return *this;
}

VxMeshContainer::~VxMeshContainer() = default;

int VxMeshContainer::ReadPlyFiles(const String& /*folder*/)
{
    return 0;
}
