#pragma once
// The document's graphics system manager: one kernel, counted while it is
// acquired, whose views hold a camera and nothing else (no drawing without
// a window). Inside the host.

#include <memory>

class AcGsManager;

namespace cadhost {

class Editor;

std::unique_ptr<AcGsManager> makeGraphicsManager(Editor& editor);
// The number of kernel acquisitions not yet released, and of views made
// and not yet deleted.
int acquiredKernels(const AcGsManager& manager) noexcept;
int liveViews(const AcGsManager& manager) noexcept;

}  // namespace cadhost
