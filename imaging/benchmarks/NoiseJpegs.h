#pragma once
// Noise JPEGs for the hand-run image timings: large photos without structure, so
// decoding costs what a real photo of that size costs.

#include <filesystem>
#include <initializer_list>

struct NoiseJpeg {
  const char* name;
  unsigned width, height;
};

// Writes each image into folder (made if missing); an existing file is kept.
// 0 on success, 1 after the first image that could not be written.
int WriteNoiseJpegs(const std::filesystem::path& folder, std::initializer_list<NoiseJpeg> images);
