#pragma once
// String ids of the tools plug-in's texts (VexaToolResources()).
//
// The local command names sit at kLocalNameIds + row (rows 1 to 33 of the
// command table); each tool-bar button's text, "status prompt\ntool tip"
// (both halves equal), sits at the button's own id.

namespace vexatools {

inline constexpr unsigned kLanguageLineId = 100;
inline constexpr unsigned kLocalNameIds = 7400;

}  // namespace vexatools
