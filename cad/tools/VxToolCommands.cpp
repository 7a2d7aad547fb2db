/*
 * Holds the plug-in's command table and hands it to the host's command stack. RegisterToolCommands
 * adds the rows to one group, each with a wrapper that makes the plug-in's text resources current
 * before the handler runs; RemoveToolCommands drops the group as a whole. VxToolHelp, itself a row
 * of the table, prints the same rows, so a command added to the table is registered and listed
 * without further code.
 */
#include "cad/tools/VxToolCommands.h"

#include <array>
#include <string>

#include "cad/common/AcDbResbufDump.h"
#include "cad/tools/AcDb3dToUcsProjector.h"
#include "cad/tools/AsdkEllipseJig.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxAcDbNLRCylinder.h"
#include "cad/tools/VxAecShapePrompts.h"
#include "cad/tools/VxMeasureBlock.h"
#include "cad/tools/VxToolContour.h"
#include "cad/tools/VxToolDrawCommands.h"
#include "cad/tools/VxToolRectangle.h"
#include "cad/tools/VxToolStrings.h"
#include "cad/tools/VxToolSurface.h"
#include "cad/tools/VxToolVolume.h"
#include "cadhost/arx/accmd.h"
#include "cadhost/arx/acutads.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

void Nothing() {}

// Gives the dump the plain void() form that the handler column takes.
void DumpModelSpace() { AcDbDumpModelSpace(); }

// Row numbers start at 1, so the table's first row has the id kLocalNameIds + 1.
constexpr unsigned Local(unsigned row) { return kLocalNameIds + row; }

// The number passed to Local is written out in each row and ties it to its string resource, so
// moving a row does not change its local name. The array size has to follow the number of rows:
// too small does not compile, too large leaves rows with null names and handlers at the end.
constexpr std::array<VxToolCommand, 35> kCommands{{
    {"VxToolHelp", Local(1), ACRX_CMD_MODAL, &VxToolHelp},
    {"VxSingleLine", Local(2), ACRX_CMD_MODAL, &VxSingleLine},
    {"VxCircle3d", Local(3), ACRX_CMD_MODAL, &VxCircle3d},
    {"VxArc3d", Local(4), ACRX_CMD_MODAL, &VxArc3d},
    {"VxEllipse", Local(5), ACRX_CMD_MODAL, &VxEllipse},
    {"VxRectanglePlane", Local(6), ACRX_CMD_MODAL, &VxRectanglePlane},
    {"VxRectanglePoly", Local(7), ACRX_CMD_MODAL, &VxRectanglePoly},
    {"VxPlumb", Local(8), ACRX_CMD_MODAL, &VxPlumb},
    {"VxProjectDrawing", Local(9), ACRX_CMD_MODAL, &VxProjectDrawing},
    {"VxCLine", Local(10), ACRX_CMD_MODAL, &VxCLine},
    {"VxBogenschlag", Local(11), ACRX_CMD_MODAL, &VxBogenschlag},
    {"VxTrimline", Local(12), ACRX_CMD_MODAL, &VxTrimline},
    {"VxUcsLine", Local(13), ACRX_CMD_MODAL, &VxUcsLine},
    {"VxBalancedline", Local(14), ACRX_CMD_MODAL, &VxBalancedline},
    {"VxTriangulate", Local(15), ACRX_CMD_MODAL, &VxTriangulate},
    {"VxReadSurfacefile", Local(16), ACRX_CMD_MODAL, &VxReadSurfacefile},
    {"VxContourline", Local(17), ACRX_CMD_MODAL, &DoContourLines},
    {"VxContourText", Local(18), ACRX_CMD_MODAL, &DoContourText},
    {"VxSurfaceToVolume", Local(19), ACRX_CMD_MODAL, &DoSurfaceToVolume},
    {"VxLineToPolyline", Local(20), ACRX_CMD_MODAL, &VxLineToPolyline},
    {"VxMeasureBlock", Local(21), ACRX_CMD_MODAL, &VxMeasureBlock},
    {"VxSplitTriangle", Local(22), ACRX_CMD_MODAL, &VxSplitTriangle},
    {"VxPerpendCylOrBox", Local(23), ACRX_CMD_MODAL, &VxPerpendCylOrBox},
    {"VxAnyCylOrBox", Local(24), ACRX_CMD_MODAL, &VxAnyCylOrBox},
    {"VxAlignText", Local(25), ACRX_CMD_MODAL, &VxAlignText},
    {"VxtTest1", Local(26), ACRX_CMD_MODAL, &DumpModelSpace},
    {"VxtTest2", Local(27), ACRX_CMD_MODAL, &VxtTest2},
    {"VxtTest3", Local(28), ACRX_CMD_MODAL, &VxtTest3},
    {"VxtTest4", Local(29), ACRX_CMD_MODAL, &VxtTest4},
    {"VxtTest5", Local(30), ACRX_CMD_MODAL, &VxNLRegCylinderRun},
    {"VxtTest6", Local(31), ACRX_CMD_MODAL, &VxEllipse},
    {"VxtTest7", Local(32), ACRX_CMD_MODAL, &Nothing},
    {"VxtTest8", Local(33), ACRX_CMD_MODAL, &Nothing},
    // The names the plug-in is demand-loaded by; running them does nothing.
    {"vexatools", 0, ACRX_CMD_MODAL, &Nothing},
    {"vexatoolslumo", 0, ACRX_CMD_MODAL, &Nothing},
}};

}  // namespace

std::span<const VxToolCommand> ToolCommands() { return kCommands; }

std::string LocalCommandName(const VxToolCommand& command) {
  if (command.localNameId == 0) return command.globalName;
  return VexaToolResources().String(command.localNameId).toStdString();
}

void RegisterToolCommands() {
  AcEdCommandStack* stack = acedRegCmds;
  // Without a command stack nothing is registered, and RemoveToolCommands makes the same test.
  if (!stack) return;
  for (const VxToolCommand& command : kCommands) {
    // The wrapper captures this copy of the function pointer, so it does not depend on the loop's
    // reference.
    void (*handler)() = command.handler;
    // Each command runs with the module's texts current.
    stack->addCommand(
        kToolsCommandGroup, command.globalName, LocalCommandName(command).c_str(), command.flags,
        [handler] {
          CResourceDll guard(VexaToolResources());
          handler();
        },
        nullptr, -1, nullptr);
  }
}

void RemoveToolCommands() {
  if (AcEdCommandStack* stack = acedRegCmds) stack->removeGroup(kToolsCommandGroup);
}

void VxToolHelp() {
  // Set here too, for a call that does not come through the registered wrapper.
  CResourceDll guard(VexaToolResources());
  acutPrintf("\nVEXAMETRIC 10 Tools Commands:\n");
  for (const VxToolCommand& command : kCommands) {
    // Rows without a text id leave the first column blank, where LocalCommandName would repeat the
    // global name. The second column shows for example "(_VxPlumb)"; the underscore is the host's
    // prefix for global command names.
    const std::string local = command.localNameId == 0 ? std::string() : LocalCommandName(command);
    const std::string global = std::string("(_") + command.globalName + ")";
    acutPrintf("%-25s %-25s\n", local.c_str(), global.c_str());
  }
  acutPrintf(".\n");
}

}  // namespace vexatools
