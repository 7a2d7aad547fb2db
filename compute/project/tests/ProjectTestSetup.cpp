// Every project of the tests starts without default files; tests that want
// them set them explicitly.

#include "compute/project/tests/ProjectTestSupport.h"

namespace {

const bool kNoDefaultFiles = [] {
  projecttest::SetDefaultFiles("", "");
  return true;
}();

}  // namespace
