#pragma once
// The measuring, plane and project commands of an image window's menu and
// how they reach the command facade, apart from any widget: the frames run
// and update them through this table. Every command is ignored and every
// item greyed while the GUI is disabled (no facade counts as disabled).
// Before a command that works on a project, and before its item's test,
// the frame makes its project the measuring project (switchProject).

#include "gui/common/VxCommandIds.h"
#include "gui/images/VxCommandFacade.h"

#include <functional>
#include <optional>
#include <span>

struct VxImageFrameCommand {
  int id;
  const char* text;
  VxFacadeCommand action;
  // The test that enables the item; none: enabled while the GUI is.
  std::optional<VxFacadeTest> test;
  // The action runs on the frame's project (switched first).
  bool switchesProject = true;
};

struct VxImageFrameCommandState {
  bool enabled = false;
  bool checked = false;
  bool operator==(const VxImageFrameCommandState&) const = default;
};

class VxImageFrameCommands {
 public:
  enum Id {
    kLimitPlane = VxCommandIdOf("LimitPlane"),  // with Ctrl: the regions of interest
    kSerialTablet = VxCommandIdOf("SerialTablet"),
    kAbout = VxCommandIdOf("AppAbout"),
  };

  static std::span<const VxImageFrameCommand> Table();
  static const VxImageFrameCommand* Find(int id);

  // Runs command id. False when id is not a frame command; true otherwise,
  // also when the disabled GUI ignored it.
  static bool Execute(int id, VxCommandFacade* facade, bool ctrl, const std::function<void()>& switchProject);
  // The item's state; the serial tablet's item is checked while it runs.
  static VxImageFrameCommandState Update(int id, VxCommandFacade* facade, const std::function<void()>& switchProject);
};
