/*
 * Carries out a recorded correction by mapping its kind to one VexaGmImage operation, and keeps
 * the three contrast factors within their ranges. The setters tell whether the stored factor
 * really moved, so a caller can skip work on the image.
 */
#include "imaging/processing/CImageProcCommand.h"

#include "imaging/VexaGmImage.h"

#include <algorithm>

namespace {
// The comparison uses the clamped value: with maximum 2.0, a value of 2.7 stores 2.0 and returns
// true, and 3.5 after it returns false.
bool SetClamped(double& stored, double value, double maximum) {
  const double clamped = value <= 0.0 ? 0.0 : (value >= maximum ? maximum : value);
  if (clamped == stored) return false;
  stored = clamped;
  return true;
}
}  // namespace

bool CImageProcContrastParam::SetSaturation(double value) { return SetClamped(m_dSaturation, value, kMaxSaturation); }
bool CImageProcContrastParam::SetBrightness(double value) { return SetClamped(m_dBrightness, value, kMaxBrightness); }
bool CImageProcContrastParam::SetGamma(double value) { return SetClamped(m_dGamma, value, kMaxGamma); }

void ReduceColorDepth(VexaGmImage& image, int bits) {
  // The image call takes a number of colours, not bits, hence 4 becomes 16.
  switch (bits) {
    case 1: image.ChangeColorDepth(2); break;
    case 4: image.ChangeColorDepth(16); break;
    case 8: image.ChangeColorDepth(256); break;
    default: break;
  }
}

void ApplyImageProcCommand(VexaGmImage& image, const CImgProcCommand& command) {
  const CImageProcContrastParam& p = command.m_Param;
  // Only the parameters of the command's own kind are read; other factors carried in the block
  // have no effect here. None and unknown kinds leave the image alone.
  switch (command.m_nKind) {
    case CImgProcCommand::Saturation: image.SaturationAdjust(p.GetSaturation()); break;
    case CImgProcCommand::Brightness: image.BrightnessAdjust(p.GetBrightness()); break;
    case CImgProcCommand::Gamma: image.ContrastGamma(p.GetGamma()); break;
    case CImgProcCommand::Hls: image.ChangeHLS(p.GetHue(), p.GetLightness(), p.GetHlsSaturation()); break;
    case CImgProcCommand::Stretch: image.ContrastStretch(); break;
    case CImgProcCommand::Equalize: image.ContrastEqualize(); break;
    case CImgProcCommand::Invert: image.ContrastInvert(); break;
    case CImgProcCommand::Enhance: image.Enhance(); break;
    case CImgProcCommand::ColorDepth: ReduceColorDepth(image, command.m_nColorDepth); break;
    case CImgProcCommand::Grey: image.ConvertToGray(); break;
    default: break;
  }
}
