#pragma once
// A photo's display colour adjustment: gamma per channel and colour offsets,
// applied whenever the photo's image is loaded.

class VexaGmImage;

class VxImgColorAdjust {
public:
  double m_RedGamma = 1.0;
  double m_GreenGamma = 1.0;
  double m_BlueGamma = 1.0;
  int m_RedOffset = 0;
  int m_GreenOffset = 0;
  int m_BlueOffset = 0;

  // Adds the other's six values (gammas are added, not multiplied).
  VxImgColorAdjust& operator+=(const VxImgColorAdjust& other);
  // Each gamma within gammaTolerance of 1.0 and each offset's size at most
  // offsetTolerance.
  bool IsIdentity(double gammaTolerance, double offsetTolerance) const;
  // Gamma per channel, then the offsets (opacity unchanged).
  bool Adjust(VexaGmImage& image) const;
  // False for null.
  bool Adjust(VexaGmImage* image) const;
  // "<prefix> Gamma r g b   RGB r g b" to the debug channel.
  void DbgPrintf(const char* prefix) const;
};
