// The meshes of a project at saving and opening: changed meshes go to their
// own files, a moved project finds them beside its project file.
#include <gtest/gtest.h>

#include <string>

#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectFileTestSupport.h"
#include "core/base/TextConversion.h"

using namespace projfiletest;

namespace {

// Adds a right triangle with legs of length 1 whose corner lies at x, with vertex values 1, 2 and
// 3 to recognise the vertices after reading. The mesh stays in the project's container, so callers
// must not delete it.
VxMesh* AddTriangle(VxProject& project, float x) {
  VxMesh* mesh = project.GetMeshContainer().AddMesh();
  mesh->m_vertices = {VxMeshVertex{x, 0, 0, 1, 0, 0, 0}, VxMeshVertex{x + 1, 0, 0, 2, 0, 0, 0},
                      VxMeshVertex{x, 1, 0, 3, 0, 0, 0}};
  mesh->m_triangles = {VxMeshTriangle{0, 1, 2, 0}};
  mesh->ComputeNormals();
  return mesh;
}

}  // namespace

TEST(ProjectMeshes, SavedMovedAndReopened) {
  TempFolder dir;
  CaptureLog log;
  fs::create_directories(dir.file("first"));
  const std::string first = dir.file("first/site.pro");
  {
    // The inner scope ends the first project before the folder is renamed, so everything checked
    // later comes from the files.
    VxProject project;
    AddTriangle(project, 0);
    VxMesh* second = AddTriangle(project, 10);
    second->SetName(dir.file("first/second.ply").c_str());
    second->m_coordOffset = {1000, 0, 0};
    second->MakeOffsetComment(nullptr);
    ASSERT_EQ(project.Write(first.c_str(), false), 1) << log.all;
    // The unnamed mesh got a name beside the project file.
    const std::string name = project.GetMeshContainer().First()->GetName().chars();
    // rfind with position 0 tests for a prefix: the project's folder, its base name "site" and an
    // underscore.
    EXPECT_EQ(name.rfind(dir.file("first/site_"), 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".ply");
    EXPECT_EQ(project.GetMeshContainer().First()->m_changeCount, 0);
  }
  // From here on the full path given to the second mesh leads nowhere. Reading must find
  // second.ply beside the moved project file.
  fs::rename(dir.file("first"), dir.file("moved"));

  VxProject back;
  ASSERT_EQ(back.Read(dir.file("moved/site.pro").c_str()), 1) << log.all;
  ASSERT_EQ(back.GetMeshContainer().Count(), 2);
  const VxMesh* a = back.GetMeshContainer().First();
  const VxMesh* b = a->Next();
  EXPECT_EQ(std::string(a->GetName().chars()).rfind(dir.file("moved/site_"), 0), 0u);
  EXPECT_EQ(std::string(b->GetName().chars()), dir.file("moved/second.ply"));
  EXPECT_TRUE(a->IsActive());
  EXPECT_EQ(a->m_vertices.size(), 3u);
  EXPECT_EQ(b->m_vertices[2].value, 3.0f);
  EXPECT_EQ(b->m_coordOffset.x, 1000.0);
  // The box includes the offset: the second triangle reaches x = 11, and 11 + 1000 gives 1011.
  EXPECT_EQ(back.GetMeshContainer().GetBoundingBox().Xmax(), 1011.0);
  EXPECT_EQ(a->m_changeCount + b->m_changeCount, 0);
}

TEST(ProjectMeshes, OnlyChangedMeshesAreWritten) {
  TempFolder dir;
  CaptureLog log;
  VxProject project;
  VxMesh* changed = AddTriangle(project, 0);
  changed->SetName(dir.file("changed.ply").c_str());
  VxMesh* unchanged = AddTriangle(project, 5);
  unchanged->SetName(dir.file("unchanged.ply").c_str());
  // A count of 0 marks the mesh as saved. The file put in its place below holds text that the
  // project would not write, so any rewriting would show.
  unchanged->m_changeCount = 0;
  const std::string foreign = "ply\nformat ascii 1.0\ncomment another writer\nend_header\n";
  { std::ofstream(dir.file("unchanged.ply"), std::ios::binary) << foreign; }
  ASSERT_EQ(project.Write(dir.file("p.pro").c_str(), false), 1) << log.all;
  EXPECT_EQ(Slurp(dir.file("unchanged.ply")), foreign);
  EXPECT_EQ(Slurp(dir.file("changed.ply")).substr(0, 4), "ply\n");
  EXPECT_EQ(changed->m_changeCount, 0);

  // A mesh that cannot be written fails the save; the project file is
  // written all the same.
  VxMesh* blocked = AddTriangle(project, 9);
  // The folder "no/folder" is never created, so this file cannot be opened for writing. The log
  // calls it mesh 3, as the third one added.
  blocked->SetName(dir.file("no/folder/blocked.ply").c_str());
  EXPECT_EQ(project.Write(dir.file("q.pro").c_str(), false), 0);
  EXPECT_TRUE(log.Has("1:Mesh 3 could not be written")) << log.all;
  EXPECT_NE(Slurp(dir.file("q.pro")).find("blocked.ply"), std::string::npos);
  // The count is cleared only after a successful write, so the mesh still counts as changed at the
  // next save.
  EXPECT_EQ(blocked->m_changeCount, 1);
}
