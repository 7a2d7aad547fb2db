#pragma once
// The finish sound: a PCM WAV file played through ALSA's PCM interface on
// a thread of its own, so the caller goes on at once. A file that is not
// a PCM WAV, or a machine without a sound device, plays nothing.

#include <cstdint>
#include <string>
#include <vector>

struct VxPcmWav {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;             // 8, 16, 24 or 32
  std::vector<std::uint8_t> frames;  // the data chunk as stored (little-endian)
};

// Reads a RIFF/WAVE file with a PCM format chunk; false for anything else
// (also a missing file, a truncated chunk or zero channels).
bool VxReadPcmWav(const std::string& path, VxPcmWav& wav);

// Starts playing the file and returns at once; false when the file is not
// a PCM WAV (nothing is started then). A missing device is found by the
// player thread, which then ends silently.
bool VxPlaySoundAsync(const std::string& path);
