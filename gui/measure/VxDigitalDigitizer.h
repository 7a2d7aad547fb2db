#pragma once
// VxDigitalDigitizer: the digitizer fed by mouse clicks and keys in the
// photo windows (through the magnifier, VxDigitizerSink). One per
// application, id 20 in the measuring object's digitizer list, which owns
// it; started from construction.
//
// On top of what a tablet does it keeps suggestion symbols that a click can
// snap to, opens and turns photos, measures a photo's size, steers the
// magnifier, switches the measure cross below the mouse, and measures
// signalised targets automatically at their predicted positions while the
// automatic measurement window ("Automatisch messen") is open. Observers of
// its notifier hear when the digitizers are switched on or off. GUI thread
// only.

#include "compute/rectify/VxDigitizer.h"
#include "core/base/VxStandardNotifier.h"
#include "gui/images/VxDigitizerSink.h"

#include <functional>

class CMagnifier;
class VexaGmImage;
class VxAttributeImage;
class VxAttributeThumbnail;
class VxPhoto;

class VxDigitalDigitizer : public VxDigitizer, public VxStandardNotifier {
 public:
  // Opens the window of a photo (the framework's); false when it cannot.
  using PhotoWindowOpener = std::function<bool(VxPhoto*)>;

  // Registers with owner (the measuring object) under the screen caps.
  explicit VxDigitalDigitizer(VxVirtualDigitizer* owner);
  ~VxDigitalDigitizer() override;
  VxDigitalDigitizer(const VxDigitalDigitizer&) = delete;
  VxDigitalDigitizer& operator=(const VxDigitalDigitizer&) = delete;

  static void SetPhotoWindowOpener(PhotoWindowOpener opener);

  // ---- the digitizer's operations
  // Stops the magnifier and marks the digitizer stopped; nothing without a
  // magnifier.
  void StopDigitizer() override;
  void NotifyDigitizerEnabledChanged() override;
  // Opens the photo's window; later commands for the photo reach this
  // digitizer.
  void ShowPhoto(unsigned int photoId) override;
  bool IsPhotoShown(unsigned int photoId) override;
  // Sends (0, rows − 1) and (columns − 1, 0) of the loaded image; false
  // without it.
  bool MeasurePhotoSize(unsigned int photoId) override;
  bool DigitizerCommand(eDigitizercommand command, CmdParam* param) override;

  // ---- a click (pixels, y upwards, the photo's id in the point's photo
  // id). With suggestion the point only becomes a suggestion symbol (false).
  // Otherwise a click within the capture radius of the nearest suggestion
  // measures the suggestion instead, one farther away removes all
  // suggestions of the photo; the result is the engine's.
  bool SendClick(const VxPoint& point, int button, bool suggestion);
  // A point found in the photo (the automatic réseau measurement) as it is,
  // with key; the engine's result.
  bool SendMeasured(const VxPoint& point, int key) { return VxDigitizer::Send2D(point, key); }
  // Deletes the suggestion nearest to the point when it lies within its
  // symbol size; false when the photo has no draw items.
  bool DeleteSuggestionAt(const VxPoint& point, bool redraw);
  // The capture radius factor of the photo's screen scale: 100 / scale
  // below 100 percent (0 counts as 1), else 1.
  static double CaptureFactor(double screenScalePercent);

  // Measures the object point's signalised target in every oriented,
  // active digital photo with a loaded image that lacks the point (in its
  // image measurements with imoList, else in its measurements): close to
  // the prediction it is measured with key 48, farther it is suggested.
  // Only while the automatic measurement window is open; returns the number
  // measured.
  int MeasureSignaledPoints(const VxPoint& objectPoint, bool imoList);
  // Command 1: turns the loaded image, the photo's rotation, its view and
  // its thumbnail; false without image, photo or for a panorama.
  bool RotatePhoto(unsigned int photoId, int rotation);

  // 0: the cross flag; else whether the cross is on for that photo.
  bool IsMeasureCrossBelowMouseEnabled(unsigned int photoId) const;
  static CMagnifier* GetMagnifier();
  // The photo's image attribute (digital photos of this digitizer only),
  // and its image when valid.
  VxAttributeImage* GetAttributeImage(unsigned int photoId) const;
  VexaGmImage* GetImage(unsigned int photoId) const;
  VxAttributeThumbnail* GetAttributeThumbnail(unsigned int photoId) const;

  // The magnifier's sink (VxDigitizerSink) over this digitizer; its
  // notifier is this one.
  VxDigitizerSink& Sink() { return m_Sink; }

 private:
  bool MagnifierCommand(const CmdParam& param);
  void SwitchCrossOff();

  // The sink's 3D input answers nothing where the digitizer's answers
  // bool, so the sink is a member rather than a base.
  class SinkAdapter : public VxDigitizerSink {
   public:
    explicit SinkAdapter(VxDigitalDigitizer& d) : m_rDigitizer(d) {}
    void Send2D(const VxPoint& point, int key, bool suggestion) override;
    void Send3D(const VxPoint& point, int flags) override;
    void DeleteSuggestion(const VxPoint& point, bool redraw) override;
    bool IsMeasureCrossBelowMouseEnabled(unsigned int photoId) const;
    bool IsEnabled() const override;
    VxStandardNotifier* GetChangeNotifier() override { return &m_rDigitizer; }

   private:
    VxDigitalDigitizer& m_rDigitizer;
  };

  SinkAdapter m_Sink{*this};
  unsigned int m_nCrossPhotoId = 0;
  bool m_bCross = false;
};
