#pragma once
// Whether the outside reconstruction program can run; the tool bar enables
// its triangulation button only then. Until the triangulation fills the
// check, the answer is false.

#include <functional>
#include <string>

namespace vexatools {

bool IsVexaCrustAvailable();
// Replaces the check (an empty function: false again).
void SetVexaCrustAvailableCheck(std::function<bool()> check);

// The program file of one of the reconstruction programs: beside the
// running program, else in the install folder (VexaPath, then VxTheoPath);
// "" when neither holds it.
std::string FindCrustProgram(const std::string& name);
// Makes the check look for "VexaCrust" once (unless a check is set); the
// answer holds for the plug-in's life.
void InstallVexaCrustCheck();

}  // namespace vexatools
