// The project handle: switching, hooks, destruction from either side and the
// forwards of an empty handle.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"

using namespace projecttest;

namespace {

// A handle that records its hooks ("W" will change, "H" has changed).
class HookedHandle : public VxVirtualProject {
 public:
  using VxVirtualProject::VxVirtualProject;
  void NotifyProjectWillChange() override { hooks += "W"; }
  void NotifyProjectHasChanged() override { hooks += "H"; }
  std::string hooks;
};

}  // namespace

TEST(VxVirtualProject, HookOrderOfSwitches) {
  VxProject a, b;
  HookedHandle h;
  EXPECT_FALSE(h.IsProjectValid());
  EXPECT_EQ(h.SetProject(&a), &a);
  EXPECT_EQ(h.hooks, "WH");
  h.SetProject(&a);  // the same project: no hooks
  EXPECT_EQ(h.hooks, "WH");
  EXPECT_TRUE(a.HasProjectDestroyedLink(&h));
  // Going from one bound project to another gives a single pair of hooks, not one pair for leaving
  // and a second for entering.
  h.SetProject(&b);
  EXPECT_EQ(h.hooks, "WHWH");
  EXPECT_FALSE(a.HasProjectDestroyedLink(&h));  // switched away: unregistered
  EXPECT_TRUE(b.HasProjectDestroyedLink(&h));
  // Unbinding counts as a switch too, so a null project still brings a full pair.
  h.SetProject(nullptr);
  EXPECT_EQ(h.hooks, "WHWHWH");
  EXPECT_EQ(b.CountProjectDestroyedLinks(), 0);
  // DeleteProject on an empty handle still calls both hooks.
  h.hooks.clear();
  h.DeleteProject();
  EXPECT_EQ(h.hooks, "WH");
}

TEST(VxVirtualProject, ProjectDestroyedFromOutsideEmptiesEveryHandle) {
  auto project = std::make_unique<VxProject>();
  HookedHandle first, second;
  first.SetProject(project.get());
  second.SetProject(project.get());
  HookedHandle constructed(project.get());
  VxVirtualProject copy(first);
  VxVirtualProject assigned;
  assigned = second;
  // Binding has already filled the hook records; they are cleared so that the checks below see
  // only what the destruction causes.
  first.hooks.clear();
  second.hooks.clear();
  // The five links are first, second, constructed, copy and assigned: a handle bound by
  // constructor, copy or assignment registers itself just as SetProject does.
  EXPECT_EQ(project->CountProjectDestroyedLinks(), 5);

  project.reset();
  for (const VxVirtualProject* h : {static_cast<VxVirtualProject*>(&first), static_cast<VxVirtualProject*>(&second),
                                    static_cast<VxVirtualProject*>(&constructed), &copy, &assigned})
    EXPECT_FALSE(h->IsProjectValid());
  // A project that dies from outside empties its handles silently, unlike SetProject(nullptr) and
  // DeleteProject, which both call the hooks.
  EXPECT_EQ(first.hooks, "");
  EXPECT_EQ(second.hooks, "");
}

TEST(VxVirtualProject, HandlesGoneBeforeTheirProjectLeaveNothingBehind) {
  auto project = std::make_unique<VxProject>();
  {
    // Held on the heap so that this handle can end in the middle of the scope, while its project
    // is still alive.
    auto destroyed = std::make_unique<VxVirtualProject>();
    destroyed->SetProject(project.get());
    VxVirtualProject switched;
    switched.SetProject(project.get());
    // Declared after switched, so it is destroyed before it: at the end of the scope this project
    // goes while switched is still bound to it, which covers the opposite order of destruction.
    VxProject other;
    switched.SetProject(&other);
    VxVirtualProject reassigned(project.get());
    VxVirtualProject elsewhere(&other);
    reassigned = elsewhere;
    // Only the heap handle is left here. SetProject moved switched away and the assignment moved
    // reassigned away, and each dropped its old link in doing so.
    EXPECT_EQ(project->CountProjectDestroyedLinks(), 1);
    destroyed.reset();
    EXPECT_EQ(project->CountProjectDestroyedLinks(), 0);
    // The three are switched, reassigned and elsewhere.
    EXPECT_EQ(other.CountProjectDestroyedLinks(), 3);
  }
  // Every handle is gone; destroying the project calls none of them (the
  // sanitizer build catches a call into a destroyed handle).
  project.reset();
}

TEST(VxVirtualProject, DeleteProjectClearsEveryHandle) {
  HookedHandle owner;
  VxVirtualProject viewer;
  // A bare heap object, because DeleteProject ends its life through the handle; a local or a smart
  // pointer would free it a second time.
  auto* project = new VxProject();
  owner.SetProject(project);
  viewer.SetProject(project);
  owner.hooks.clear();
  owner.DeleteProject();
  EXPECT_EQ(owner.hooks, "WH");
  EXPECT_FALSE(owner.IsProjectValid());
  EXPECT_FALSE(viewer.IsProjectValid());
}

TEST(VxVirtualProject, ForwardsOfABoundHandleReachTheProject) {
  VxProject project;
  VxVirtualProject h(&project);
  h.SetUnit(VxUnitInch);
  EXPECT_EQ(project.GetUnit(), VxUnitInch);
  h.AddPhoto(VxPhoto(4, "a.jpg"));
  EXPECT_EQ(h.FindPhoto(4), project.FirstPhoto());
  EXPECT_EQ(h.GetPhotoList(), project.GetPhotoList());
  EXPECT_TRUE(h.IsDirty());
  // With false the photo goes to the recycle list, which is why the restore by the same id below
  // can succeed.
  h.DeletePhoto(4u, false);
  EXPECT_EQ(h.FirstRecyclePhoto(), project.FirstRecyclePhoto());
  EXPECT_TRUE(h.RestoreRecyclePhoto(4));
  h.SetProjectFilename("/x/y.pro");
  EXPECT_EQ(std::string(h.GetProjectFilename().chars()), "/x/y.pro");
  EXPECT_EQ(&h.GetProjectSettings(), &project.GetProjectSettings());
  VxOrthoPhoto* ortho = h.AddOrthoPhoto(VxOrthoPhoto(2));
  EXPECT_EQ(h.FindOrthoPhoto(2), ortho);
  EXPECT_EQ(h.FirstOrthoPhoto(), h.LastOrthoPhoto());
  EXPECT_EQ(h.GetOrthoPhotoList(), project.GetOrthoPhotoList());
  h.DeleteOrthoPhoto(ortho);
  EXPECT_EQ(project.FirstOrthoPhoto(), nullptr);
}

TEST(VxVirtualProject, EmptyHandleLogsAndUsesTheEmbeddedProject) {
  VxVirtualProject h;
  CaptureLog log;
  EXPECT_EQ(h.GetUnit(), VxUnitMeter);
  EXPECT_EQ(log.all, "1:m_pProject == null in VxVirtualProject::GetUnit\n");
  log.all.clear();
  EXPECT_EQ(h.FirstPhoto(), nullptr);
  EXPECT_EQ(h.CopyImoToPhoto(), 0);
  h.DeleteAllCoo(false);
  EXPECT_EQ(log.all,
            "1:m_pProject == null in VxVirtualProject::FirstPhoto\n"
            "1:m_pProject == null in VxVirtualProject::CopyImoToPhoto\n"
            "1:m_pProject == null in VxVirtualProject::DeleteAllCoo\n");
  EXPECT_EQ(h.GetProject(), nullptr);
}

TEST(VxVirtualProject, CopyTakesTheEmbeddedProjectAlong) {
  VxVirtualProject a;
  {
    CaptureLog quiet;
    a.SetUnit(VxUnitFoot);  // acts on the embedded project
  }
  // The foot must come from the copied embedded project, since an untouched empty handle answers
  // with the meter. The assignment to c below has to carry it over in the same way.
  VxVirtualProject b(a);
  CaptureLog quiet;
  EXPECT_EQ(b.GetUnit(), VxUnitFoot);
  VxVirtualProject c;
  c = a;
  EXPECT_EQ(c.GetUnit(), VxUnitFoot);
}
