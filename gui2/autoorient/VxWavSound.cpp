/*
 * Loads an uncompressed WAV file into memory and plays it through ALSA in the background.
 * VxPlaySoundAsync parses the file on the caller's thread, then hands the samples to a detached
 * thread running Play. The parser admits just the sample formats Play can map, so Play does not
 * check them again.
 */
#include "gui2/autoorient/VxWavSound.h"

#include <alsa/asoundlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace {

// Little-endian: bytes 44 AC 00 00 (hex) give 44100. The top byte is cast first, as shifting it as
// a signed int could overflow.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kPcmFormat = 1;

// ALSA reports a missing device on stderr; a silent finish is meant.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// VxReadPcmWav lets through 8, 16, 24 and 32 bits, so default means 32. The 24-bit format is the
// packed one with three bytes a sample, matching the frame size computed in Play.
snd_pcm_format_t FormatOf(int bits) {
  switch (bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    default: return SND_PCM_FORMAT_S32_LE;
  }
}

void Play(const VxPcmWav& wav) {
  snd_lib_error_set_handler(&QuietAlsa);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
  // A frame holds one sample for each channel: 16-bit stereo gives 2 * 16 / 8 = 4 bytes.
  const int frameBytes = wav.channels * wav.bitsPerSample / 8;
  if (snd_pcm_set_params(pcm, FormatOf(wav.bitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(wav.channels), static_cast<unsigned>(wav.sampleRate), 1, 500000) == 0) {
    const std::uint8_t* data = wav.frames.data();
    // ALSA counts in frames, not bytes; the division drops an incomplete frame at the end.
    snd_pcm_uframes_t left = wav.frames.size() / static_cast<std::size_t>(frameBytes);
    while (left > 0) {
      snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, left);
      // After an underrun or suspend, a successful recovery returns 0, so nothing advances and the
      // same frames are written again. A negative result ends playback.
      if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
      if (written < 0) break;
      data += written * frameBytes;
      left -= static_cast<snd_pcm_uframes_t>(written);
    }
    // Waits until the queued samples have been played; closing at once would cut off the end.
    snd_pcm_drain(pcm);
  }
  snd_pcm_close(pcm);
}

}  // namespace

// On false, wav may already hold the format fields, so use it only after true.
bool VxReadPcmWav(const std::string& path, VxPcmWav& wav) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::size_t size = U32(chunk + 4);
    // Subtracting is free of underflow because the loop condition guarantees at + 8 <=
    // bytes.size().
    if (size > bytes.size() - at - 8) return false;
    const std::uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || U16(body) != kPcmFormat) return false;
      wav.channels = U16(body + 2);
      wav.sampleRate = static_cast<int>(U32(body + 4));
      wav.bitsPerSample = U16(body + 14);
      const int bits = wav.bitsPerSample;
      if (wav.channels == 0 || wav.sampleRate <= 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;
      wav.frames.assign(body, body + size);
      return true;
    }
    // RIFF chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return false;
}

// True means the file was read, not that it was heard. The lambda's copy of the shared pointer
// keeps the samples alive after this returns.
bool VxPlaySoundAsync(const std::string& path) {
  auto wav = std::make_shared<VxPcmWav>();
  if (!VxReadPcmWav(path, *wav)) return false;
  std::thread([wav] { Play(*wav); }).detach();
  return true;
}
