#pragma once
// Where the magnifier sends its measurements: the digital digitizer of the
// measurement GUI, which registers itself here at start-up. Without one the
// magnifier measures nothing. Process-wide, GUI thread only.

class VxPoint;
class VxStandardNotifier;

class VxDigitizerSink {
 public:
  virtual ~VxDigitizerSink();
  // An image measurement (photo id, pixel x and y with y upwards) with the
  // pressed key code; suggestion marks an automatically found point.
  virtual void Send2D(const VxPoint& point, int key, bool suggestion) = 0;
  // An object point (from an orthophoto).
  virtual void Send3D(const VxPoint& point, int flags) = 0;
  // Deletes the suggested point at that position.
  virtual void DeleteSuggestion(const VxPoint& point, bool redraw) = 0;
  // The automatic measuring cross is on (photo id 0: in general).
  virtual bool IsMeasureCrossBelowMouseEnabled(unsigned int photoId) const = 0;
  // The digitizer takes measurements (a running floating magnifier stops
  // when it no longer does).
  virtual bool IsEnabled() const { return true; }
  // Tells observers when the digitizer changes state; null when it has none.
  virtual VxStandardNotifier* GetChangeNotifier() { return nullptr; }
};

// The registered sink, null when none.
VxDigitizerSink* VxGetDigitizerSink();
// Registers sink (null: none); returns the previous one.
VxDigitizerSink* VxSetDigitizerSink(VxDigitizerSink* sink);
