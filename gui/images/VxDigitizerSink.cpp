/*
 * Keeps one process-wide sink pointer without owning it; registering returns the previous one so a
 * caller can restore it.
 */
#include "gui/images/VxDigitizerSink.h"

VxDigitizerSink::~VxDigitizerSink() = default;

namespace {
VxDigitizerSink* g_pSink = nullptr;
}  // namespace

VxDigitizerSink* VxGetDigitizerSink() { return g_pSink; }

VxDigitizerSink* VxSetDigitizerSink(VxDigitizerSink* sink) {
  VxDigitizerSink* previous = g_pSink;
  g_pSink = sink;
  return previous;
}
