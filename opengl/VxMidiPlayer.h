#pragma once
// VxMidiPlayer: plays a Standard MIDI File once through the system's MIDI
// output: the file's events are scheduled on a queue of the ALSA sequencer
// and sent to the first writable output port other than "Midi Through"
// (a synthesiser or a MIDI interface). Playing needs no thread of ours; the
// sequencer plays the queue. Without a sequencer or without an output port
// the player stays silent. Deleting the player stops the music.

#include <string>
#include <vector>

#include "opengl/VxMidiFile.h"

class VxMidiPlayer {
 public:
  VxMidiPlayer();
  VxMidiPlayer(const VxMidiPlayer&) = delete;
  VxMidiPlayer& operator=(const VxMidiPlayer&) = delete;
  ~VxMidiPlayer();

  // Takes the file's bytes; false (nothing loaded) for a broken file.
  bool Load(const std::vector<unsigned char>& file);
  bool IsLoaded() const { return m_Loaded; }
  const VxMidiSequence& GetSequence() const { return m_Sequence; }

  // Starts playing the loaded file once, with the volume (controller 7)
  // of every channel at volumePercent of its full range. False when
  // nothing is loaded or there is no sequencer or output port (silent).
  bool Play(int volumePercent);
  bool IsPlaying() const { return m_Sequencer != nullptr; }
  // The output port played to ("client:port name"), empty while silent.
  const std::string& GetOutputName() const { return m_OutputName; }
  // Stops and silences every channel.
  void Stop();

 private:
  void* m_Sequencer = nullptr;
  int m_Queue = -1;
  int m_Port = -1;
  int m_DestClient = -1;
  int m_DestPort = -1;
  bool m_Loaded = false;
  VxMidiSequence m_Sequence;
  std::string m_OutputName;
};
