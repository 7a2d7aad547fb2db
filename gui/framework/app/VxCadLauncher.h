#pragma once
// "Extras" → "CAD-Zeichnung (VxCad)": starts the CAD program VxCad from the
// program folder as a process of its own. VxCad is not run inside Vx10:
// the AutoCAD plug-in it hosts sets up the photogrammetry framework itself
// (running mode, measuring context, document templates), which would take
// over Vx10's own.

#include <functional>
#include <string>
#include <vector>

// A program and its argument vector (after its own name); started without
// a shell.
struct VxProgramStart {
  std::string program;
  std::vector<std::string> arguments;
};

// VxCad in the folder (with or without a trailing slash), no arguments.
VxProgramStart VxCadProgramStart(const std::string& programFolder);

// Starts the program detached from this one. False with the reason when it
// cannot start (missing, not executable).
using VxProgramStarter = std::function<bool(const VxProgramStart& start, std::string& reason)>;
bool VxStartDetachedProgram(const VxProgramStart& start, std::string& reason);

// The command: starts VxCad beside the running program; a failure is
// shown as a message ("VxCad kann nicht gestartet werden …").
void ExecuteStartVxCad(const VxProgramStarter& starter = VxStartDetachedProgram);
// The same with the program folder given.
void ExecuteStartVxCad(const std::string& programFolder, const VxProgramStarter& starter);
