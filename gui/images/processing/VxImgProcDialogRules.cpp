/*
 * Holds the slider tables as function-local statics, so a page may keep the returned reference for
 * its whole life, and formats the numbers shown in the edits and on the progress bar.
 */
#include "gui/images/processing/VxImgProcDialogRules.h"

#include "imaging/processing/CImageProcCommand.h"

const std::array<VxImgProcSlider, 3>& VxContrastSliders() {
  static const std::array<VxImgProcSlider, 3> sliders = {{
      {1923, CImgProcCommand::Saturation, 0, 2, 200, 1927, "%.1f %%", 1.0},
      {1924, CImgProcCommand::Brightness, 0, 2, 200, 2190, "%.1f %%", 1.0},
      {1925, CImgProcCommand::Gamma, 0, 3, 90, 2203, "%.2f", 0.0},
  }};
  return sliders;
}

const std::array<VxImgProcSlider, 3>& VxColourSliders() {
  static const std::array<VxImgProcSlider, 3> sliders = {{
      {1933, CImgProcCommand::Hls, -1, 1, 200, 1934, "%.2f", 0.0},
      {1935, CImgProcCommand::Hls, -1, 1, 200, 2191, "%.2f", 0.0},
      {1936, CImgProcCommand::Hls, -1, 1, 200, 2204, "%.2f", 0.0},
  }};
  return sliders;
}

QString VxImgProcEditText(const VxImgProcSlider& slider, double value) {
  return QString::asprintf(slider.format, value);
}

// Step 2 of 5 at 40 percent gives "2/5: 40%"; the doubled percent sign prints one.
QString VxImgProcProgressText(int step, int count, int percent) {
  return QString::asprintf("%d/%d: %d%%", step, count, percent);
}
