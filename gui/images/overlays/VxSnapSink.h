#pragma once
// Where the overlay drawers offer the positions they draw (image pixels, y
// upwards), so that one drawing pass also finds the drawn point nearest to
// the cursor. The measurement GUI decides what it keeps; by default the
// offers go to the magnifier's snap (GetMagnifySnap), which keeps a point
// only while it collects. Process-wide, GUI thread only.

class VxSnapSink {
 public:
  virtual ~VxSnapSink();
  virtual void Offer(unsigned int id, double x, double y) = 0;
};

// The current sink; never null.
VxSnapSink& VxGetSnapSink();
// Replaces the sink (null: back to the magnifier's snap); returns the
// previous one.
VxSnapSink* VxSetSnapSink(VxSnapSink* sink);
