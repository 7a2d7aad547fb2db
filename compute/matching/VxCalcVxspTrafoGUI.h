#pragma once
// The plane rectification computation with a face: its display hook draws
// the generated measures and the suggested points on the photo through the
// measuring GUI's symbol operations, which the GUI supplies as a sink.

#include "compute/rectify/VxCalcVxspTrafo.h"
#include "core/model/VxPointList.h"

class VxPhoto;

// What the display hook needs of the measuring GUI.
class VxMeasureSymbolSink {
 public:
  virtual ~VxMeasureSymbolSink();
  // Removes the measure or suggestion symbols of the id from the photo (id 0:
  // all of them).
  virtual void DeleteMeasureDrawItemSymbol(unsigned int id, VxPhoto* photo, bool redraw) = 0;
  virtual void DeleteSuggestDrawItemSymbol(unsigned int id, VxPhoto* photo, bool redraw) = 0;
  // Adds a symbol for every point (pixel coordinates for measure symbols).
  virtual void AddToMeasureDrawItemSymbol(VxPointList* points, VxPhoto* photo) = 0;
  virtual void AddToSuggestSymbol(VxPointList* points, VxPhoto* photo) = 0;
  // Repaints the image view that shows the photo.
  virtual void RedrawPhotoImageView(VxPhoto* photo) = 0;
  // Shows the ellipse fitted to a circle's rim on the photo in place of the
  // one shown before: id 1, the centre in pixels (X, Y), the full axis
  // lengths in pixels (Dx, Dy) and the angle in degrees (Dz). Nothing here.
  virtual void ShowFittedEllipse(VxPhoto* photo, const VxPoint& ellipse);
};

// The sink a new computation starts with: the application's measuring
// object once the GUI registered it; null before. GUI thread only.
VxMeasureSymbolSink* VxGetMeasureSymbolSink();
// Registers sink (null: none); returns the previous one.
VxMeasureSymbolSink* VxSetMeasureSymbolSink(VxMeasureSymbolSink* sink);

class VxCalcVxspTrafoGUI : public VxCalcVxspTrafo {
 public:
  VxCalcVxspTrafoGUI() : m_pMeasureGUI(VxGetMeasureSymbolSink()) {}
  VxCalcVxspTrafoGUI(const VxCalcVxspTrafoGUI&) = default;
  VxCalcVxspTrafoGUI& operator=(const VxCalcVxspTrafoGUI&) = default;
  ~VxCalcVxspTrafoGUI() override;

  // The measuring GUI (not owned); the registered sink until set.
  void SetMeasureGUI(VxMeasureSymbolSink* gui) { m_pMeasureGUI = gui; }
  VxMeasureSymbolSink* GetMeasureGUI() const { return m_pMeasureGUI; }
  // The points the computation suggests measuring next (image coordinates).
  VxPointList& GetSuggestedPoints() { return m_SuggestedPoints; }

  // Without a photo or a measuring GUI false. Otherwise: all measure and
  // suggestion symbols of the photo removed, the generated measures (in
  // pixels) added as measure symbols and the suggested points as suggestion
  // symbols, the photo's view redrawn; true.
  bool DisplayGeneratedMeasures() override;

  // The rectification of the photo from a circle of the diameter whose rim
  // its measurements (at least five) lie on: an ellipse is fitted to them
  // (image coordinates), the plane holds the circle centred at the origin
  // (radius r: points 1 (0, r), 2 (-r, 0), 3 (0, -r), 4 (r, 0), 5 the
  // centre) and the ellipse's axis end points are paired with points 1 ... 4
  // so that the plane turns the same way as the photo; the centre of the
  // ellipse (id 50) takes no part, as a perspective view moves it away from
  // the circle's centre. The photo's measurements are the same afterwards
  // (no list event), whatever the outcome. On success the measurement
  // symbols are drawn anew and the ellipse is shown (measuring GUI); status
  // 0, true. Status 3, false, with fewer than five measurements, without a
  // photo, or when no ellipse or plane comes out of them (a diameter not
  // above 0, points on a line); the status of the transformation, false,
  // when that fails.
  bool DoCalcbyCircle(VxPhoto* photo, double diameter);

 private:
  VxMeasureSymbolSink* m_pMeasureGUI = nullptr;
  VxPointList m_SuggestedPoints;
};
