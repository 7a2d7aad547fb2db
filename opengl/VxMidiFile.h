#pragma once
// Standard MIDI Files: reading a file's bytes into one time-ordered list of
// channel and tempo events, and writing a one-track file. No sound here
// (VxMidiPlayer plays a sequence).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct VxMidiEvent {
  // Position in ticks from the start of the file.
  uint64_t tick = 0;
  // A channel message (status 0x80 to 0xEF with one or two data bytes), or
  // 0 for a tempo change (microseconds per quarter note in tempo).
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint32_t tempo = 0;
};

struct VxMidiSequence {
  int format = 0;
  int tracks = 0;
  // Ticks per quarter note.
  int division = 0;
  // Every track's channel and tempo events, ordered by tick (events of one
  // tick keep their track and file order); other meta and system
  // exclusive events are left out.
  std::vector<VxMidiEvent> events;
};

// Reads the file's bytes; false (with the reason) for anything that is not a
// Standard MIDI File with ticks per quarter note, or that runs past its end.
bool VxReadMidiFile(const unsigned char* data, size_t size, VxMidiSequence& out, std::string& error);

// A format-0 file of one track with the division and the events in order
// (tempo events as meta events), ended by the end-of-track event.
std::vector<unsigned char> VxWriteMidiFile(int division, const std::vector<VxMidiEvent>& events);
