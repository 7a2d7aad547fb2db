/*
 * Plays a parsed sequence by handing all its events to an ALSA queue in advance. Play opens a new
 * sequencer client, connects its port to an output, fills the queue and only then starts it. Stop
 * undoes all of that; the destructor, a new Play and a failed Play rely on it too. An open handle
 * in m_Sequencer is what counts as playing, and the ids are -1 while there is none.
 */
#include "opengl/VxMidiPlayer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kChannels = 16;
constexpr unsigned char kVolumeController = 7;
constexpr unsigned char kAllNotesOff = 123;

// ALSA reports a missing sequencer on stderr; the player is silent then
// by design.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

snd_seq_t* Seq(void* handle) { return static_cast<snd_seq_t*>(handle); }

// The first port other programs can write to that is not the through port;
// false when there is none.
bool FindOutput(snd_seq_t* seq, int& client, int& port, std::string& name) {
  snd_seq_client_info_t* clientInfo = nullptr;
  snd_seq_port_info_t* portInfo = nullptr;
  snd_seq_client_info_alloca(&clientInfo);
  snd_seq_port_info_alloca(&portInfo);
  const int self = snd_seq_client_id(seq);
  // Starting from -1 makes the first query return the lowest client; the ports below are walked
  // the same way.
  snd_seq_client_info_set_client(clientInfo, -1);
  while (snd_seq_query_next_client(seq, clientInfo) >= 0) {
    const int c = snd_seq_client_info_get_client(clientInfo);
    const char* clientName = snd_seq_client_info_get_name(clientInfo);
    // Leaves out this player's own client and the system client, neither of which makes sound.
    if (c == self || c == SND_SEQ_CLIENT_SYSTEM || (clientName && std::strstr(clientName, "Midi Through"))) continue;
    snd_seq_port_info_set_client(portInfo, c);
    snd_seq_port_info_set_port(portInfo, -1);
    while (snd_seq_query_next_port(seq, portInfo) >= 0) {
      const unsigned int caps = snd_seq_port_info_get_capability(portInfo);
      const unsigned int wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
      const char* portName = snd_seq_port_info_get_name(portInfo);
      // Both bits are required, since Play reaches the port through a subscription and not by
      // addressing it directly.
      if ((caps & wanted) != wanted || (portName && std::strstr(portName, "Midi Through"))) continue;
      client = c;
      port = snd_seq_port_info_get_port(portInfo);
      name = std::to_string(client) + ":" + std::to_string(port) + " " + (portName ? portName : "");
      return true;
    }
  }
  return false;
}

void SetChannelEvent(snd_seq_event_t& ev, const VxMidiEvent& e) {
  const unsigned char channel = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80: snd_seq_ev_set_noteoff(&ev, channel, e.data1, e.data2); break;
    case 0x90: snd_seq_ev_set_noteon(&ev, channel, e.data1, e.data2); break;
    case 0xA0: snd_seq_ev_set_keypress(&ev, channel, e.data1, e.data2); break;
    case 0xB0: snd_seq_ev_set_controller(&ev, channel, e.data1, e.data2); break;
    case 0xC0: snd_seq_ev_set_pgmchange(&ev, channel, e.data1); break;
    case 0xD0: snd_seq_ev_set_chanpress(&ev, channel, e.data1); break;
    // Reached for 0xE0. The two data bytes form a 14-bit value, low part first, centred on 8192:
    // 0x00 and 0x40 give 64 * 128 - 8192 = 0, no bend.
    default: snd_seq_ev_set_pitchbend(&ev, channel, (e.data1 | e.data2 << 7) - 8192); break;
  }
}

}  // namespace

VxMidiPlayer::VxMidiPlayer() = default;

VxMidiPlayer::~VxMidiPlayer() { Stop(); }

bool VxMidiPlayer::Load(const std::vector<unsigned char>& file) {
  std::string error;
  // A failed load also discards the sequence loaded before, because the reader clears it first.
  m_Loaded = VxReadMidiFile(file.data(), file.size(), m_Sequence, error);
  return m_Loaded;
}

bool VxMidiPlayer::Play(int volumePercent) {
  Stop();
  if (!m_Loaded) return false;
  // The handler applies to the whole process and stays set afterwards.
  snd_lib_error_set_handler(&QuietAlsa);
  snd_seq_t* seq = nullptr;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0 || !seq) return false;
  snd_seq_set_client_name(seq, "VEXAMETRIC 10");
  // Stored before the steps that can fail, so that Stop finds the handle and closes it.
  m_Sequencer = seq;
  m_Port = snd_seq_create_simple_port(seq, "credits", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  m_Queue = snd_seq_alloc_queue(seq);
  if (m_Port < 0 || m_Queue < 0 || !FindOutput(seq, m_DestClient, m_DestPort, m_OutputName) ||
      snd_seq_connect_to(seq, m_Port, m_DestClient, m_DestPort) < 0) {
    Stop();
    return false;
  }
  snd_seq_queue_tempo_t* tempo = nullptr;
  snd_seq_queue_tempo_alloca(&tempo);
  // 500000 microseconds per quarter note, 120 beats per minute, is the MIDI default and holds
  // until the file's first tempo event.
  snd_seq_queue_tempo_set_tempo(tempo, 500000);
  snd_seq_queue_tempo_set_ppq(tempo, m_Sequence.division);
  snd_seq_set_queue_tempo(seq, m_Queue, tempo);

  // Addresses the event to the port's subscribers, here the connected output, at an absolute tick
  // of the queue.
  auto schedule = [&](snd_seq_event_t& ev, uint64_t tick) {
    snd_seq_ev_set_source(&ev, m_Port);
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_schedule_tick(&ev, m_Queue, 0, static_cast<snd_seq_tick_time_t>(tick));
    snd_seq_event_output(seq, &ev);
  };
  // Integer scaling to the controller's range: 100 gives 127, 50 gives 63, and values outside 0 to
  // 100 are clamped first.
  const int volume = std::clamp(volumePercent, 0, 100) * 127 / 100;
  for (int channel = 0; channel < kChannels; ++channel) {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_controller(&ev, channel, kVolumeController, volume);
    schedule(ev, 0);
  }
  for (const VxMidiEvent& e : m_Sequence.events) {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    if (e.status == 0) {
      // A tempo change is meant for the queue itself, so it keeps the destination set here;
      // schedule would redirect it to the subscribers.
      snd_seq_ev_set_queue_tempo(&ev, m_Queue, e.tempo);
      snd_seq_ev_set_source(&ev, m_Port);
      snd_seq_ev_schedule_tick(&ev, m_Queue, 0, static_cast<snd_seq_tick_time_t>(e.tick));
      snd_seq_event_output(seq, &ev);
      continue;
    }
    // A volume of the file's own would undo the player's.
    if ((e.status & 0xF0) == 0xB0 && e.data1 == kVolumeController) continue;
    SetChannelEvent(ev, e);
    schedule(ev, e.tick);
  }
  // The start request passes through the output buffer as well, so the drain has to come after it.
  snd_seq_start_queue(seq, m_Queue, nullptr);
  snd_seq_drain_output(seq);
  // Nothing here watches for the last event, so IsPlaying stays true until Stop is called.
  return true;
}

void VxMidiPlayer::Stop() {
  snd_seq_t* seq = Seq(m_Sequencer);
  if (!seq) return;
  // Negative when Play failed before it had a queue; then only the client needs closing.
  if (m_Queue >= 0) {
    snd_seq_stop_queue(seq, m_Queue, nullptr);
    snd_seq_drop_output(seq);
    // Set only once FindOutput has succeeded, so without an output there is nothing to silence.
    if (m_DestClient >= 0) {
      for (int channel = 0; channel < kChannels; ++channel) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_controller(&ev, channel, kAllNotesOff, 0);
        snd_seq_ev_set_source(&ev, m_Port);
        snd_seq_ev_set_subs(&ev);
        // Bypasses the queue, so the message does not wait for a tick.
        snd_seq_ev_set_direct(&ev);
        snd_seq_event_output(seq, &ev);
      }
    }
    // Must come before the close, or the buffered messages would be lost with the handle.
    snd_seq_drain_output(seq);
    snd_seq_free_queue(seq, m_Queue);
  }
  snd_seq_close(seq);
  m_Sequencer = nullptr;
  // Back to the initial state, which makes a second Stop harmless and lets Play begin afresh.
  m_Queue = m_Port = m_DestClient = m_DestPort = -1;
  m_OutputName.clear();
}
