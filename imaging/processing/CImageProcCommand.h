#pragma once
// One recorded correction of a photo's tones and colours (a command of the
// image processing dialog) with its parameters. Commands are tried on a
// small preview while the user edits them and replayed in order on the
// photo's image when the user accepts (CImageProcessingHelper).

class VexaGmImage;

// The parameter block of a command. The three factors are kept within their
// ranges whatever the sliders deliver.
class CImageProcContrastParam {
 public:
  static constexpr double kMaxSaturation = 2.0;
  static constexpr double kMaxBrightness = 2.0;
  static constexpr double kMaxGamma = 3.0;

  virtual ~CImageProcContrastParam() = default;

  double GetSaturation() const { return m_dSaturation; }
  double GetBrightness() const { return m_dBrightness; }
  double GetGamma() const { return m_dGamma; }
  double GetHue() const { return m_dHue; }
  double GetLightness() const { return m_dLightness; }
  double GetHlsSaturation() const { return m_dHlsSaturation; }

  // Clamp into 0 … maximum; false, with nothing changed, when the clamped
  // value equals the stored one.
  bool SetSaturation(double value);
  bool SetBrightness(double value);
  bool SetGamma(double value);
  // The shifts of the HLS command (−1 … 1 from the sliders).
  void SetHue(double value) { m_dHue = value; }
  void SetLightness(double value) { m_dLightness = value; }
  void SetHlsSaturation(double value) { m_dHlsSaturation = value; }

 private:
  double m_dSaturation = 1.0;
  double m_dBrightness = 1.0;
  double m_dGamma = 1.0;
  double m_dHue = 0.0;
  double m_dLightness = 0.0;
  double m_dHlsSaturation = 0.0;
};

class CImgProcCommand {
 public:
  // The kinds, with the dialog's control that records them.
  enum Kind : int {
    None = 0,
    Saturation = 1,  // slider in the group "Kontast"
    Brightness = 2,  // "Helligkeit"
    Gamma = 3,       // "Gamma"
    Hls = 4,         // "H", "L", "S"
    Stretch = 5,     // "Kontrast spreizen"
    Equalize = 6,    // "Kontrast optimieren"
    Invert = 7,      // "Bild invertieren"
    Enhance = 8,     // "Bild optimieren"
    ColorDepth = 9,  // colour depth buttons
    Grey = 10,       // "Graustufenbild (256  Stufen)"
  };

  explicit CImgProcCommand(int kind = None, int colorDepth = 0) : m_nKind(kind), m_nColorDepth(colorDepth) {}
  virtual ~CImgProcCommand() = default;

  int m_nKind;
  CImageProcContrastParam m_Param;
  int m_nColorDepth;  // bits per pixel of kind 9: 1, 4, 8 or 24
};

// Applies the command's one operation to the image.
void ApplyImageProcCommand(VexaGmImage& image, const CImgProcCommand& command);
// Reduces the colours by depth: 1 bit → 2, 4 → 16, 8 → 256 colours; 24 (and
// any other depth) leaves them.
void ReduceColorDepth(VexaGmImage& image, int bits);
