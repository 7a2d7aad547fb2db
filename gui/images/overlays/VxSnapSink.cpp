/*
 * Keeps one replaceable target for offered positions and falls back to the magnifier's snap.
 */
#include "gui/images/overlays/VxSnapSink.h"

#include "compute/rectify/VxMagnifySnap.h"

VxSnapSink::~VxSnapSink() = default;

namespace {

class MagnifySnapSink : public VxSnapSink {
 public:
  void Offer(unsigned int id, double x, double y) override { GetMagnifySnap().Update(id, x, y); }
};

MagnifySnapSink& DefaultSink() {
  static MagnifySnapSink sink;
  return sink;
}

VxSnapSink* g_pSink = nullptr;

}  // namespace

VxSnapSink& VxGetSnapSink() { return g_pSink != nullptr ? *g_pSink : DefaultSink(); }

VxSnapSink* VxSetSnapSink(VxSnapSink* sink) {
  // A default in use is returned as a real pointer, not null, so a caller can pass the result back
  // to restore the earlier sink.
  VxSnapSink* previous = g_pSink != nullptr ? g_pSink : &DefaultSink();
  g_pSink = sink;
  return previous;
}
