#pragma once
// VxOrientProjectUpdate: the project handle of an orientation computation,
// the project it reads and updates. The orientation classes hold it as a
// virtual base, so one computation object has one handle. A handle built
// with a project registers with it and becomes empty when the project is
// destroyed (IsProjectValid).

#include "compute/project/VxVirtualProject.h"

class VxOrientProjectUpdate : public VxVirtualProject {
 public:
  explicit VxOrientProjectUpdate(VxProject* project = nullptr);
  VxOrientProjectUpdate(const VxOrientProjectUpdate&) = default;
  VxOrientProjectUpdate& operator=(const VxOrientProjectUpdate&) = default;
  ~VxOrientProjectUpdate() override;
};
