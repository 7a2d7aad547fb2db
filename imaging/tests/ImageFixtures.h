#pragma once
// Test images made with Magick++ in a fresh folder of the run's temporary
// folder, and an image that records its reports.

#include "imaging/VexaGmImage.h"

#include <string>
#include <vector>

class RecordingImage : public VexaGmImage {
 public:
  using VexaGmImage::VexaGmImage;
  void ReportErrorText(const std::string& text) override { reports.push_back(text); }
  std::vector<std::string> reports;
};

// A new empty folder below TMPDIR (removed with its files at the end).
class VxScratchFolder {
 public:
  VxScratchFolder();
  ~VxScratchFolder();
  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};

// A width × height image whose pixel (x, y) has red = x, green = y (both
// modulo 256) and blue = 3x + 5y (modulo 256), 8-bit values.
Magick::Image VxGradientImage(int width, int height);

// Writes frames into one file (multi-page formats keep them all).
void VxWriteFrames(std::vector<Magick::Image> frames, const std::string& path);

// The bytes of a file, and writing bytes to a file.
std::string VxReadBytes(const std::string& path);
void VxWriteBytes(const std::string& path, const std::string& bytes);

// A JPEG whose APP1 segment claims 4 bytes fewer than it holds, so the
// decoder meets stray bytes before the next marker (a library warning).
void VxWriteJpegWithDamagedApp1(const std::string& path);
// The first two thirds of a JPEG of noise (the scan ends early).
void VxWriteTruncatedJpeg(const std::string& path);
