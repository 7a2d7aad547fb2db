#pragma once
// Meshes of a project: VxMesh (one triangle mesh loaded from a PLY file
// named by its Name), VxMeshList (the project's meshes) and VxMeshContainer
// (the list with the centre and bounding box of all meshes).
//
// The project file stores one PLYMESH block per mesh:
//   PLYMESH {
//       ID          {    1 "mesh/part.ply"}
//       FLAGS          2
//   }
// Flag bit 2 marks an active (shown) mesh.
//
// For now a mesh carries its id, file name and flags only; the geometry,
// the PLY reader and the reconstruction come with the mesh library.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

class VxReaderObject;

class VxMesh : public VxListnode, public VxFlag
{
public:
    static constexpr int ActiveFlag = 2;

    VxMesh() = default;
    // A mesh read from a PLYMESH block (Read).
    explicit VxMesh(VxReaderObject* reader);
    // Id, name and flags; the copy is in no list.
    VxMesh(const VxMesh& other);
    VxMesh& operator=(const VxMesh& other);
    ~VxMesh() override;

    // The mesh whose VxObject part is given; null for null.
    static VxMesh* cast(const VxObject* object);

    bool IsActive() const { return IsFlagSet(ActiveFlag) != 0; }
    void SetActive() { SetFlag(ActiveFlag); }

    VxMesh* Next() const { return static_cast<VxMesh*>(VxListnode::Next()); }
    VxMesh* Previous() const { return static_cast<VxMesh*>(VxListnode::Previous()); }

    // Registers ID (the id, then the quoted name) and FLAGS (an integer into
    // the flag word), processes the block; returns 1.
    virtual int Read(VxReaderObject* reader);
    // The block body: the ID line and the FLAGS line.
    virtual std::ostream& Write(std::ostream& os) const;

private:
    int LnkHdlReadId(void* reader);
};

class VxMeshList : public TVxListHeader<VxMesh>, public LinkHdl
{
public:
    VxMeshList() = default;
    VxMeshList(const VxMeshList& other) = default;
    VxMeshList& operator=(const VxMeshList& other) = default;
    ~VxMeshList() override;

    // Reads one PLYMESH block into a new mesh, appends it (observers are
    // told) and returns it.
    VxMesh* AddMesh(VxReaderObject* reader);
    // Handler form for the keyword PLYMESH; returns 1.
    int LnkHdlAddMesh(void* reader);
};

class VxMeshContainer
{
public:
    // No meshes, an empty box, the centre at the origin.
    VxMeshContainer() = default;
    // Copies the meshes, the centre and the box.
    VxMeshContainer(const VxMeshContainer& other) = default;
    VxMeshContainer& operator=(const VxMeshContainer& other);
    virtual ~VxMeshContainer();

    VxMeshList& GetList() { return m_List; }
    const VxMeshList& GetList() const { return m_List; }
    VxMesh* First() const { return m_List.First(); }
    int Count() const { return m_List.Count(); }
    const VxCenterPoint3d& GetCenter() const { return m_Center; }
    const VxBoundingBox3d& GetBoundingBox() const { return m_Box; }

    // Loads the PLY file of every mesh. Until the mesh library brings the
    // PLY reader no geometry is loaded: returns 0 and changes nothing.
    int ReadPlyFiles(const String& folder);

private:
    VxMeshList m_List;
    VxCenterPoint3d m_Center;
    VxBoundingBox3d m_Box;
};
