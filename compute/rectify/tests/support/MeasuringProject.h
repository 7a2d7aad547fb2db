#pragma once
// A small project for the measuring tests: two analogue photos measured on
// the tablets with digitizer ids 1 and 2, one digital photo, one active
// plane. Every photo is active and has a digitizing region of 0 ... 100 in X
// and Y (the digital photo: 0 ... 6000 by 0 ... 4000 pixels).

#include <memory>

#include "compute/project/VxProject.h"

namespace measure_test {

struct MeasuringProjectIds {
  static constexpr unsigned int AnalogPhotoOnTablet1 = 1;  // digitizer id 1
  static constexpr unsigned int AnalogPhotoOnTablet2 = 2;  // digitizer id 2
  static constexpr unsigned int DigitalPhoto = 3;          // digitizer id 20
  static constexpr unsigned int Plane = 7;                 // z = 10, unit normal (0, 0, 1)
};

std::unique_ptr<VxProject> MakeMeasuringProject();

}  // namespace measure_test
