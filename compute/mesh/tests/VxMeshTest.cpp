// Meshes of a project: the PLYMESH block, the list and the container.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "compute/mesh/VxMesh.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"

namespace {

int ReadMeshes(VxMeshList& list, const std::string& text)
{
    TextReader reader(text, "memory.pro");
    VxReaderObject keyword("PLYMESH", Link(&list, &VxMeshList::LnkHdlAddMesh));
    reader.RegisterObject(keyword);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
}

std::string Blocks(const VxMeshList& list)
{
    std::ostringstream os;
    for (const VxMesh* m = list.First(); m; m = m->Next()) {
        os << "PLYMESH" << Vxendl << VxBeginBlockNL;
        m->Write(os);
        os << VxEndBlockNL << Vxendl;
    }
    return os.str();
}

}  // namespace

TEST(VxMesh, BlocksReadAndWriteBack)
{
    VxMeshList list;
    EXPECT_EQ(ReadMeshes(list, "PLYMESH { FLAGS 2 ID { 4 \"mesh/part a.ply\" } }\n"
                               "PLYMESH {\n  ID { 7 \"b.ply\" }\n}\n"),
              0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.First()->GetId(), 4u);
    EXPECT_EQ(std::string(list.First()->GetName().chars()), "mesh/part a.ply");
    EXPECT_TRUE(list.First()->IsActive());
    EXPECT_EQ(list.Last()->GetId(), 7u);
    EXPECT_EQ(list.Last()->GetFlag(), 0);

    const std::string text = Blocks(list);
    EXPECT_EQ(text, "PLYMESH\n{\n"
                    "    ID              {    4 \"mesh/part a.ply\"}\n"
                    "    FLAGS           2\n"
                    "    \n}\n"
                    "PLYMESH\n{\n"
                    "    ID              {    7 \"b.ply\"}\n"
                    "    FLAGS           0\n"
                    "    \n}\n");
    VxMeshList back;
    EXPECT_EQ(ReadMeshes(back, text), 0);
    EXPECT_EQ(Blocks(back), text);
}

TEST(VxMesh, ContainerCopiesAndLoadsNothingYet)
{
    VxMeshContainer container;
    auto* mesh = new VxMesh();
    mesh->SetId(3);
    mesh->SetActive();
    container.GetList().Add(mesh);
    VxMeshContainer copy(container);
    VxMeshContainer assigned;
    assigned = container;
    container.GetList().Destroy();
    for (const VxMeshContainer* c : {&copy, &assigned}) {
        ASSERT_EQ(c->Count(), 1);
        EXPECT_EQ(c->First()->GetId(), 3u);
        EXPECT_TRUE(c->First()->IsActive());
    }
    EXPECT_EQ(copy.ReadPlyFiles("/nowhere"), 0);
    EXPECT_EQ(VxMesh::cast(nullptr), nullptr);
    EXPECT_EQ(VxMesh::cast(static_cast<VxObject*>(copy.First())), copy.First());
}
