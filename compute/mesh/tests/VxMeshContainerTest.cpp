// The mesh container: ids, names, reading and writing the mesh files,
// counting and bounding.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compute/mesh/tests/MeshTestSupport.h"
#include "core/base/VxClock.h"

using namespace meshtest;
namespace fs = std::filesystem;

namespace {

// Meshes with the given ids and flags.
void Fill(VxMeshContainer& container, std::initializer_list<std::pair<unsigned, int>> meshes) {
  // The list holds raw pointers, so each mesh is made with new and handed over by Add. Flag value
  // 2 makes a mesh active and 0 leaves it inactive, as the IsActive checks on the copies below
  // show.
  for (const auto& [id, flags] : meshes) {
    auto* m = new VxMesh();
    m->SetId(id);
    m->SetFlag(flags);
    container.GetList().Add(m);
  }
}

// Takes the year and month as people write them and converts to the bases of std::tm, years since
// 1900 and months from 0: 2019 and 5 are stored as 119 and 4.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value leaves it to mktime to work out whether daylight saving applies on that date.
  t.tm_isdst = -1;
  return t;
}

// Puts a clock that stands at the given local time in place of the current one for the life of the
// object, then restores the one it replaced. The object must outlive every call whose result
// depends on the time, and nested ones unwind in reverse order.
class FixedClock {
 public:
  explicit FixedClock(const std::tm& local) : m_clock(local) { m_previous = VxSetClock(&m_clock); }
  ~FixedClock() { VxSetClock(m_previous); }

 private:
  VxManualClock m_clock;
  VxClock* m_previous = nullptr;
};

std::string Name(const VxMesh* mesh) { return mesh->GetName().chars(); }

}  // namespace

TEST(VxMeshContainer, IdsActivityAndDeletion) {
  VxMeshContainer container;
  projecttest::EventCounter events;
  // The counter stands in as the parent of the list, so the events of AddMesh reach it.
  events.SetNotifyParent(&container.GetList());
  VxMesh* first = container.AddMesh();
  EXPECT_EQ(first->GetId(), 1u);
  EXPECT_TRUE(first->IsActive());
  EXPECT_EQ(first->m_changeCount, 1);
  EXPECT_EQ(events.total, 1);

  VxMeshContainer twoMeshes;
  Fill(twoMeshes, {{1, 2}, {5, 0}});
  // Ids 1 and 5 lead to 6: the gap between them is not filled.
  EXPECT_EQ(twoMeshes.AddMesh()->GetId(), 6u);
  VxMeshContainer afterDelete;
  Fill(afterDelete, {{1, 2}, {5, 0}});
  EXPECT_TRUE(afterDelete.Delete(afterDelete.GetList().Last()));
  EXPECT_EQ(afterDelete.GetDeleteCount(), 1);
  // With mesh 5 deleted only id 1 is left, so the next id is 2; the id of a deleted mesh does not
  // hold back later ones.
  EXPECT_EQ(afterDelete.AddMesh()->GetId(), 2u);
  EXPECT_FALSE(afterDelete.Delete(nullptr));
  EXPECT_FALSE(afterDelete.Delete(twoMeshes.First()));  // not one of ours
  EXPECT_EQ(afterDelete.GetDeleteCount(), 1);
  // The two filled meshes and the one added above: the refused Delete left the other container as
  // it was.
  EXPECT_EQ(twoMeshes.Count(), 3);

  // A named mesh is not active until its flag bit is set.
  VxMesh* named = container.AddMesh("cad.ply");
  EXPECT_EQ(Name(named), "cad.ply");
  EXPECT_FALSE(named->IsActive());
  EXPECT_EQ(named->m_changeCount, 1);
  EXPECT_EQ(container.AddMesh(static_cast<const char*>(nullptr))->GetName().length(), 0u);
  // The 77 put in beforehand shows that CountActiveMeshes appends to the vector without clearing
  // it. The second call therefore adds 1 and 2 behind the 77 and 1 already there, while the return
  // value counts only that call's meshes.
  std::vector<unsigned> ids = {77};
  EXPECT_EQ(container.CountActiveMeshes(&ids), 1);
  EXPECT_EQ(ids, (std::vector<unsigned>{77, 1}));
  named->SetActive();
  EXPECT_EQ(container.CountActiveMeshes(&ids), 2);
  EXPECT_EQ(ids, (std::vector<unsigned>{77, 1, 1, 2}));
  EXPECT_EQ(container.CountActiveMeshes(nullptr), 2);

  // Copies are deep and carry the delete count.
  VxMeshContainer copy(afterDelete);
  VxMeshContainer assigned;
  assigned = afterDelete;
  // Emptying the source before the checks proves that the copies own their meshes: shared pointers
  // would no longer be valid here.
  afterDelete.GetList().Destroy();
  for (const VxMeshContainer* c : {&copy, &assigned}) {
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->First()->GetId(), 1u);
    EXPECT_TRUE(c->First()->IsActive());
    EXPECT_EQ(c->GetDeleteCount(), 1);
  }
}

TEST(VxMeshContainer, SuggestedNames) {
  TempFolder dir;
  VxMeshContainer container;
  // The suggested name contains the local time to the second, so the clock must stand still for
  // the expected strings to match.
  FixedClock clock(LocalTime(2019, 5, 3, 14, 22, 1));
  const std::string project = dir.Path("site.pro");
  const String first = container.SuggestName(project.c_str());
  EXPECT_EQ(std::string(first.chars()), dir.Path("site_2019-05-03__14_22_01.ply"));
  // The same second again: the file exists, or another mesh has the name.
  WriteFile(first.chars(), "x");
  EXPECT_EQ(std::string(container.SuggestName(project.c_str()).chars()), dir.Path("site_2019-05-03__14_22_01_2.ply"));
  // No file of this name exists; the mesh's name alone is enough to move the suggestion on to _3.
  container.AddMesh(dir.Path("site_2019-05-03__14_22_01_2.ply").c_str());
  EXPECT_EQ(std::string(container.SuggestName(project.c_str()).chars()), dir.Path("site_2019-05-03__14_22_01_3.ply"));
  EXPECT_EQ(std::string(container.SuggestName("plain").chars()), "plain_2019-05-03__14_22_01.ply");
  EXPECT_TRUE(container.SuggestName("").empty());
}

TEST(VxMeshContainer, ReadingFiles) {
  TempFolder dir;
  CaptureLog log;
  VxMeshContainer container;
  projecttest::EventCounter events;
  events.SetNotifyParent(&container.GetList());

  // A missing file and an unreadable one both return null and leave the list untouched, without an
  // event. The narrow and the wide path overload are each tried once.
  EXPECT_EQ(container.ReadPlyFile(dir.Path("none.ply").c_str()), nullptr);
  WriteFile(dir.Path("bad.ply"), "not a mesh");
  EXPECT_EQ(container.ReadPlyFile(Wide(dir.Path("bad.ply")).c_str()), nullptr);
  EXPECT_EQ(container.Count(), 0);
  EXPECT_EQ(events.total, 0);
  EXPECT_TRUE(log.Has("2:PLY file " + dir.Path("bad.ply") + " could not be read: not a PLY file")) << log.all;

  Fill(container, {{4, 0}});
  MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}).WritePlyFile(Wide(dir.Path("a.ply")).c_str());
  // Fill has already raised events on this list, so the counts restart here to cover the read
  // alone.
  events.total = events.changed = 0;
  VxMesh* mesh = container.ReadPlyFile(dir.Path("a.ply").c_str());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetId(), 5u);
  EXPECT_TRUE(mesh->IsActive());
  // A mesh just read matches its file and counts as unchanged, whereas AddMesh starts at 1.
  EXPECT_EQ(mesh->m_changeCount, 0);
  EXPECT_EQ(mesh->m_triangles.size(), 1u);
  EXPECT_EQ(Name(mesh), dir.Path("a.ply"));
  EXPECT_EQ(container.GetList().Last(), mesh);
  EXPECT_EQ(events.total, 2);  // added, then changed
  EXPECT_EQ(events.changed, 1);
}

TEST(VxMeshContainer, LoadingAProjectsMeshesAndWritingThemBack) {
  TempFolder dir;
  CaptureLog log;
  VxMesh aFile = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {100, 0, 0});
  // Must come before the write, as the offset travels in the file's comments. The box check
  // further down relies on it: local x = 1 plus offset 100 gives Xmax 101.
  aFile.MakeOffsetComment(nullptr);
  aFile.WritePlyFile(Wide(dir.Path("a.ply")).c_str());
  VxMesh withOffset = MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}, {{0, 1, 2}, {1, 3, 2}}, {0, 0, 10});
  withOffset.MakeOffsetComment(nullptr);
  withOffset.WritePlyFile(Wide(dir.Path("moved.ply")).c_str());

  VxMeshContainer container;
  Fill(container, {{1, 2}, {2, 2}, {3, 0}});
  VxMesh* a = container.GetList().Get(0);
  VxMesh* moved = container.GetList().Get(1);
  VxMesh* lost = container.GetList().Get(2);
  a->SetName(dir.Path("a.ply").c_str());
  // This folder does not exist. ReadPlyFiles finds the file by its name in the folder passed to it
  // and changes the mesh's name to the path found.
  moved->SetName("/old/place/of/the/project/moved.ply");
  lost->SetName(dir.Path("gone/lost.ply").c_str());
  // Two of three are read; the lost mesh keeps its name, stays empty and leaves no log message.
  EXPECT_EQ(container.ReadPlyFiles(dir.dir.c_str()), 2);
  EXPECT_EQ(Name(moved), dir.Path("moved.ply"));
  EXPECT_EQ(moved->m_vertices.size(), 4u);
  EXPECT_EQ(Name(lost), dir.Path("gone/lost.ply"));
  EXPECT_TRUE(lost->m_vertices.empty());
  EXPECT_TRUE(log.all.empty()) << log.all;
  // Box and centre of all meshes, the centre weighted by vertex counts.
  EXPECT_EQ(container.GetBoundingBox().Xmin(), 0.0);
  EXPECT_EQ(container.GetBoundingBox().Xmax(), 101.0);
  EXPECT_EQ(container.GetBoundingBox().Zmax(), 10.0);
  // World x sums to 100 + 101 + 100 = 301 over the three vertices of a and 0 + 2 + 0 + 2 = 4 over
  // the four of moved, so the centre is 305 / 7. An average of the two mesh centres would differ.
  EXPECT_DOUBLE_EQ(container.GetCenter().Point().x, (101.0 + 100.0 * 2 + 4.0) / 7);
  EXPECT_EQ(container.GetCenter().GetCount(), 7);

  // Right after loading nothing has changed; without the restriction
  // every mesh is written (the one without a file fails).
  const std::string before = Slurp(dir.Path("a.ply"));
  EXPECT_EQ(container.WritePlyFiles(true), 0);
  a->m_changeCount = 1;
  EXPECT_EQ(container.WritePlyFiles(true), 1);
  EXPECT_EQ(a->m_changeCount, 0);
  EXPECT_EQ(Slurp(dir.Path("a.ply")), before);
  // The result includes the lost mesh, although no file appears for it.
  EXPECT_EQ(container.WritePlyFiles(false), 3);
  EXPECT_FALSE(fs::exists(dir.Path("gone/lost.ply")));

  VxMeshContainer empty;
  EXPECT_EQ(empty.SetCenterAndBoundingBox(false), 0);
  EXPECT_FALSE(empty.GetBoundingBox().IsValid());
  EXPECT_EQ(container.SetCenterAndBoundingBox(true), 3);
}

TEST(VxMeshContainer, ChangedMeshesAtAProjectSave) {
  TempFolder dir;
  CaptureLog log;
  FixedClock clock(LocalTime(2021, 1, 2, 3, 4, 5));
  VxMeshContainer container;
  VxMesh* fresh = container.AddMesh();
  fresh->m_vertices = {VxMeshVertex{1, 2, 3, 0, 0, 0, 0}};
  VxMesh* kept = container.AddMesh(dir.Path("kept.ply").c_str());
  // AddMesh left the count at 1; zero marks the mesh as saved, so the bytes written next must
  // survive the project save.
  kept->m_changeCount = 0;
  WriteFile(dir.Path("kept.ply"), "bytes of another writer");
  VxMesh* blocked = container.AddMesh(dir.Path("no/folder/blocked.ply").c_str());

  // One failed write makes the result false but does not stop the others: the unnamed mesh still
  // gets a suggested name, its file and a count of 0. The blocked mesh keeps its count of 1 and so
  // stays due for the next save.
  EXPECT_FALSE(container.WriteChangedPlyFiles(dir.Path("site.pro").c_str()));
  EXPECT_EQ(Name(fresh), dir.Path("site_2021-01-02__03_04_05.ply"));
  EXPECT_EQ(fresh->m_changeCount, 0);
  EXPECT_EQ(ReadMesh(Name(fresh)).m_vertices.size(), 1u);
  EXPECT_EQ(Slurp(dir.Path("kept.ply")), "bytes of another writer");
  EXPECT_EQ(blocked->m_changeCount, 1);
  EXPECT_TRUE(log.Has("1:Mesh 3 could not be written to \"" + dir.Path("no/folder/blocked.ply") + "\"")) << log.all;
  container.Delete(blocked);
  EXPECT_TRUE(container.WriteChangedPlyFiles(dir.Path("site.pro").c_str()));
}

TEST(VxMeshContainer, MergedFileKeepsWorldPositions) {
  TempFolder dir;
  CaptureLog log;
  VxMeshContainer container;
  EXPECT_EQ(container.MergeAndWritePlyFile(Wide(dir.Path("none.ply")).c_str()), 0);
  container.AddMesh();  // no vertices at all
  EXPECT_EQ(container.MergeAndWritePlyFile(Wide(dir.Path("none.ply")).c_str()), 0);
  EXPECT_FALSE(fs::exists(dir.Path("none.ply")));

  VxMesh* a = container.AddMesh();
  *a = MakeMesh({{0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {2600000, 1200000, 400});
  // Neither comment may reach the merged file, least of all the offset line, which contradicts the
  // mesh's real offset.
  a->m_comments = {"offset 1 1 1", "a comment"};
  VxMesh* b = container.AddMesh();
  *b = MakeMesh({{0.25f, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}}, {2600100, 1200050, 401});
  EXPECT_EQ(container.MergeAndWritePlyFile(Wide(dir.Path("merged.ply")).c_str()), 3);

  const VxMesh merged = ReadMesh(dir.Path("merged.ply"));
  // The merged file takes the offset of a, the first mesh with vertices, and the vertices of b are
  // shifted to suit.
  EXPECT_EQ(Comments(merged), std::vector<std::string>{"offset 2600000.000000 1200000.000000 400.000000"});
  ASSERT_EQ(merged.m_vertices.size(), 7u);
  ASSERT_EQ(merged.m_triangles.size(), 3u);
  EXPECT_EQ(World(merged, 0).x, 2600000.5);
  // Vertex 3 is the first of b. Its offset lies 100 further in x, so 0.25 becomes 100.25 locally
  // and 2600100.25 in the world.
  EXPECT_EQ(World(merged, 3).x, 2600100.25);
  EXPECT_EQ(World(merged, 3).y, 1200050.0);
  EXPECT_EQ(World(merged, 6).z, 401.0);
  // The indices of b move up by the three vertices of a: its triangle 0, 1, 2 starts at 3, and the
  // 3 in 1, 3, 2 becomes 6.
  EXPECT_EQ(merged.m_triangles[1].vertexA, 3);
  EXPECT_EQ(merged.m_triangles[2].vertexB, 6);
  EXPECT_EQ(container.MergeAndWritePlyFile(Wide(dir.Path("no/folder/m.ply")).c_str()), 0);
  EXPECT_TRUE(log.Has("1:Mesh file " + dir.Path("no/folder/m.ply") + " could not be written")) << log.all;
}
