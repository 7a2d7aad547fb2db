#include "opengl/VxMidiResources.h"

#include <algorithm>
#include <iterator>

#include "opengl/VxMidiFile.h"

namespace {

constexpr int kDivision = 480;  // ticks per quarter note
constexpr int kEighth = kDivision / 2;
constexpr uint32_t kTempo = 600000;  // 100 beats per minute
constexpr uint8_t kMelodyChannel = 0;
constexpr uint8_t kBassChannel = 1;

// A note: pitch (MIDI number) and length in eighths.
struct Note {
  uint8_t pitch;
  int eighths;
};

// Eight bars in C major, played twice.
const Note kMelody[] = {
    {64, 2}, {67, 2}, {72, 4},           // E G C
    {71, 2}, {69, 2}, {67, 4},           // B A G
    {69, 2}, {71, 2}, {72, 2}, {74, 2},  // A B C D
    {76, 8},                             // E
    {74, 2}, {72, 2}, {71, 4},           // D C B
    {69, 2}, {67, 2}, {65, 4},           // A G F
    {64, 2}, {65, 2}, {67, 2}, {71, 2},  // E F G B
    {72, 8},                             // C
};
const Note kBass[] = {{48, 8}, {43, 8}, {41, 8}, {48, 8}, {43, 8}, {41, 8}, {43, 8}, {48, 8}};

void AddVoice(std::vector<VxMidiEvent>& events, const Note* notes, size_t count, uint8_t channel, uint8_t velocity,
              uint64_t start) {
  uint64_t tick = start;
  for (size_t i = 0; i < count; ++i) {
    const uint64_t length = static_cast<uint64_t>(notes[i].eighths) * kEighth;
    events.push_back({tick, static_cast<uint8_t>(0x90 | channel), notes[i].pitch, velocity, 0});
    // Released a little before the next note starts.
    events.push_back({tick + length - 20, static_cast<uint8_t>(0x80 | channel), notes[i].pitch, 0, 0});
    tick += length;
  }
}

std::vector<unsigned char> IntroTune() {
  std::vector<VxMidiEvent> events;
  events.push_back({0, 0, 0, 0, kTempo});
  events.push_back({0, 0xC0 | kMelodyChannel, 11, 0, 0});  // vibraphone
  events.push_back({0, 0xC0 | kBassChannel, 33, 0, 0});    // finger bass
  const uint64_t pass = 8 * 8 * kEighth;
  for (int repeat = 0; repeat < 2; ++repeat) {
    AddVoice(events, kMelody, std::size(kMelody), kMelodyChannel, 90, repeat * pass);
    AddVoice(events, kBass, std::size(kBass), kBassChannel, 70, repeat * pass);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const VxMidiEvent& a, const VxMidiEvent& b) { return a.tick < b.tick; });
  return VxWriteMidiFile(kDivision, events);
}

}  // namespace

std::vector<unsigned char> VxLoadMidiResource(int id) {
  if (id == kVxIntroTuneResource) return IntroTune();
  return {};
}
