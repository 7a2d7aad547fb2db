#pragma once
// Whether the outside reconstruction program can run; the tool bar enables
// its triangulation button only then. Until the triangulation fills the
// check, the answer is false.

#include <functional>

namespace vexatools {

bool IsVexaCrustAvailable();
// Replaces the check (an empty function: false again).
void SetVexaCrustAvailableCheck(std::function<bool()> check);

}  // namespace vexatools
