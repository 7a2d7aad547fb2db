#pragma once
// The twelve display colours of the photo views, the magnifier and the
// OpenGL point views (COLORREF, 0x00BBGGRR), kept in the Settings key under
// their member names as decimal text.
//
// sVxColourSetting is the process-wide set the drawing code reads; the
// settings object keeps a copy that the settings sheet edits. Distribute
// pushes the colours into the draw styles and the OpenGL backgrounds; the
// magnifier's cross and the object-point display read their colours from
// sVxColourSetting whenever they draw. GUI thread only.

#include "mfcutil/gdi/VxColorRef.h"

class VxColourSetting {
 public:
  VxColourSetting();
  VxColourSetting(const VxColourSetting& other) = default;
  VxColourSetting& operator=(const VxColourSetting& other) = default;
  virtual ~VxColourSetting();

  // Reads the twelve values (a missing one keeps its colour), then
  // Distribute.
  void RestoreFromRegistry();
  // Writes the twelve values, then Distribute.
  void SaveToRegistry() const;
  // Copies the colours into the draw styles and the OpenGL backgrounds.
  void Distribute() const;

  bool operator==(const VxColourSetting& other) const;

  COLORREF MagnifierCrossColour;
  COLORREF ImoPoint;
  COLORREF ImoPointText;
  COLORREF MeasPoint;
  COLORREF MeasPointText;
  COLORREF CooPoint;
  COLORREF CooPointText;
  COLORREF VxspPoint;
  COLORREF VxspPointText;
  COLORREF VxspRegion;
  COLORREF OpenGlBackNormal;
  COLORREF OpenGlBackTrueColour;
};

extern VxColourSetting sVxColourSetting;
