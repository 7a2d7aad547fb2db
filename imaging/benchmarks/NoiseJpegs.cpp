/*
 * Writes the requested test images one after another and stops at the first failure, leaving
 * earlier files in place.
 */
#include "imaging/benchmarks/NoiseJpegs.h"

#include "imaging/VexaGmImage.h"

#include <cstdio>
#include <exception>
#include <system_error>

int WriteNoiseJpegs(const std::filesystem::path& folder, std::initializer_list<NoiseJpeg> images) {
  std::error_code error;
  // An error is not checked here; it surfaces when the first file cannot be written.
  std::filesystem::create_directories(folder, error);
  VexaGmImage::InitMagick();
  for (const NoiseJpeg& image : images) {
    const std::filesystem::path file = folder / image.name;
    if (std::filesystem::exists(file)) {
      std::printf("%s exists, kept\n", file.c_str());
      continue;
    }
    std::printf("writing %s (%u x %u) ...\n", file.c_str(), image.width, image.height);
    // Shows the line before the slow generation starts, even when output is buffered.
    std::fflush(stdout);
    try {
      Magick::Image noise(Magick::Geometry(image.width, image.height), Magick::Color(32768, 32768, 32768));
      // Noise over the uniform colour gives the JPEG coder detail to store in every part of the
      // image.
      noise.addNoise(Magick::GaussianNoise);
      noise.quality(90);
      noise.write(file.string());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
      return 1;
    }
  }
  return 0;
}
