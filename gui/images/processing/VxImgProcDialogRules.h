#pragma once
// What the image processing dialog shows, without widgets: its sliders with
// their ranges and edit formats, the edit texts, and the progress text.

#include <QString>

#include <array>

// One slider of a page: control, value range on the trackbar (reversed, so
// that the top of the vertical slider is the maximum), the read-only edit
// that shows the value and its format.
struct VxImgProcSlider {
  int sliderId;
  int kind;  // the command kind it edits
  int minimum;
  int maximum;
  int positionsPerUnit;
  int editId;
  const char* format;
  double initial;  // before the page reads the command list
};

// The contrast page's sliders (saturation factor, brightness factor, gamma).
const std::array<VxImgProcSlider, 3>& VxContrastSliders();
// The colour page's sliders (hue, lightness and saturation shifts).
const std::array<VxImgProcSlider, 3>& VxColourSliders();

// A value in its edit format: "1.0 %" for the factor 1.0, "3.00" for gamma 3.
QString VxImgProcEditText(const VxImgProcSlider& slider, double value);

// The progress bar's text: "%d/%d: %d%%".
QString VxImgProcProgressText(int step, int count, int percent);

// What the dialog's progress message carries (parameter of message 1124).
enum class VxImgProcProgress : int { Begin = 1, End = 2, Step = 3 };
