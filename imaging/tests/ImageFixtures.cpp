/*
 * Builds the image files that the tests need on disk: a temporary folder that lives as long as its
 * object, a gradient whose pixel values follow from their coordinates, and two JPEGs spoiled on
 * purpose. The spoiled ones are first written whole by the library, read back as bytes, altered
 * and written to the same path again, so what remains of them is genuine encoder output.
 */
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using MagickLib::Quantum;

VxScratchFolder::VxScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexa-image-XXXXXX";
  // mkdtemp fills in the X characters of the pattern in place. If it fails the path stays empty,
  // and the destructor then removes nothing.
  if (::mkdtemp(pattern.data())) m_Path = pattern;
}

VxScratchFolder::~VxScratchFolder() {
  std::error_code ec;
  if (!m_Path.empty()) {
    // Entries cannot be removed from a folder without write permission, so the owner's rights come
    // back first. The error code keeps both calls from throwing out of a destructor.
    fs::permissions(m_Path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_Path, ec);
  }
}

Magick::Image VxGradientImage(int width, int height) {
  VexaGmImage::InitMagick();
  Magick::Image image(Magick::Geometry(width, height), Magick::Color(0, 0, 0));
  // Detaches the image from shared pixel data before the raw pointer below writes into it.
  image.modifyImage();
  image.classType(Magick::DirectClass);  // a one-colour image starts with a palette
  MagickLib::PixelPacket* p = image.getPixels(0, 0, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x, ++p) {
      p->red = ScaleCharToQuantum(x & 255);
      p->green = ScaleCharToQuantum(y & 255);
      p->blue = ScaleCharToQuantum((3 * x + 5 * y) & 255);
      p->opacity = 0;
    }
  image.syncPixels();
  return image;
}

void VxWriteFrames(std::vector<Magick::Image> frames, const std::string& path) {
  Magick::writeImages(frames.begin(), frames.end(), path, true);
}

std::string VxReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void VxWriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void VxWriteJpegWithDamagedApp1(const std::string& path) {
  Magick::Image image = VxGradientImage(64, 48);
  image.quality(90);
  image.write(path);
  const std::string jpeg = VxReadBytes(path);
  std::string payload = std::string("Exif\0\0II*\0\x08\0\0\0", 14) + std::string(24, '\x11');
  // A JPEG segment length counts its own two bytes: the 14 + 24 = 38 bytes of payload would need
  // 40, and 36 is declared.
  const int declared = static_cast<int>(payload.size()) + 2 - 4;
  const std::string segment = std::string("\xFF\xE1") + char(declared >> 8) + char(declared & 255) + payload;
  VxWriteBytes(path, jpeg.substr(0, 2) + segment + jpeg.substr(2));
}

void VxWriteTruncatedJpeg(const std::string& path) {
  Magick::Image image(Magick::Geometry(300, 200), Magick::Color(MaxRGB / 2, MaxRGB / 3, MaxRGB / 4));
  // Noise compresses badly, so the scan outgrows the headers and a cut at two thirds falls inside
  // it.
  image.addNoise(Magick::GaussianNoise);
  image.quality(90);
  image.write(path);
  const std::string jpeg = VxReadBytes(path);
  VxWriteBytes(path, jpeg.substr(0, jpeg.size() * 2 / 3));
}
