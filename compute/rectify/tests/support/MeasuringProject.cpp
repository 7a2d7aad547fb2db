// A small project for the measuring tests (MeasuringProject.h).

#include "compute/rectify/tests/support/MeasuringProject.h"

#include "core/geometry/VxRegion.h"

namespace measure_test {

namespace {

// The photo is set up completely before it joins the list, so the list never holds one without its
// digitizer or region.
VxPhoto* AddActivePhoto(VxProject& project, VxPhoto* photo, unsigned int digitizerId, const VxRegion& region) {
  photo->SetActiveFlag(0);
  photo->SetDigitizer(digitizerId);
  photo->SetDigiRegion(region);
  return project.GetPhotoList()->Add(photo);
}

}  // namespace

std::unique_ptr<VxProject> MakeMeasuringProject() {
  using Ids = MeasuringProjectIds;
  auto project = std::make_unique<VxProject>();
  const VxRegion tablet(0.0, 0.0, 100.0, 100.0);
  AddActivePhoto(*project, new VxPhoto(Ids::AnalogPhotoOnTablet1), 1, tablet);
  AddActivePhoto(*project, new VxPhoto(Ids::AnalogPhotoOnTablet2), 2, tablet);
  // The region is in pixels here, not in tablet units, so pixel positions up to 6000 by 4000 fall
  // inside it.
  AddActivePhoto(*project, new VxPhoto(Ids::DigitalPhoto, "facade.jpg"), 20, VxRegion(0.0, 0.0, 6000.0, 4000.0));

  auto plane = new VxPlane();
  plane->SetId(Ids::Plane);
  // With A and B left at their defaults the plane equation is z - 10 = 0, so D is the negated
  // height.
  plane->C() = 1.0;
  plane->D() = -10.0;
  plane->SetActive(true);
  project->GetSipList()->Add(plane);
  return project;
}

}  // namespace measure_test
