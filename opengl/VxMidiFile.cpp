/*
 * Converts between the bytes of a MIDI file and a list of events with absolute ticks. Reading
 * checks the header, then lets ReadTrack append each track's events to one shared list, which is
 * finally sorted by tick. A single Reader carries the position through all of this, so the calls
 * must follow the order of the file. Writing goes the other way: it turns ticks back into
 * differences, builds the track first and then puts the headers before it.
 */
#include "opengl/VxMidiFile.h"

#include <algorithm>

namespace {

constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaEndOfTrack = 0x2F;

// Bounds-checked reading of the file's bytes.
class Reader {
 public:
  Reader(const unsigned char* data, size_t size) : m_Data(data), m_Size(size) {}

  // Compares with the bytes left instead of adding to m_Pos, so a huge n cannot overflow. This
  // relies on m_Pos never passing m_Size, which holds because every advance is checked first.
  bool Has(size_t n) const { return n <= m_Size - m_Pos; }
  size_t Pos() const { return m_Pos; }
  bool Skip(size_t n) {
    if (!Has(n)) return false;
    m_Pos += n;
    return true;
  }
  bool Byte(uint8_t& b) {
    if (!Has(1)) return false;
    b = m_Data[m_Pos++];
    return true;
  }
  bool Peek(uint8_t& b) const {
    if (!Has(1)) return false;
    b = m_Data[m_Pos];
    return true;
  }
  bool BigEndian(int bytes, uint32_t& value) {
    value = 0;
    for (int i = 0; i < bytes; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      value = value << 8 | b;
    }
    return true;
  }
  // A variable-length quantity of at most four bytes.
  bool Variable(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      // Seven bits per byte, highest group first; a set top bit announces another byte. 0x83 0x60
      // gives 3 * 128 + 96 = 480.
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  // A mismatch leaves the position alone, so the caller can still skip the chunk as a whole.
  bool Tag(const char* tag) {
    if (!Has(4) || !std::equal(tag, tag + 4, m_Data + m_Pos)) return false;
    m_Pos += 4;
    return true;
  }

 private:
  const unsigned char* m_Data;
  size_t m_Size;
  size_t m_Pos = 0;
};

// Expects a channel status: program change (0xC0) and channel pressure (0xD0) carry one data byte,
// the other kinds two.
int DataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

bool ReadTrack(Reader& file, uint32_t length, std::vector<VxMidiEvent>& events, std::string& error) {
  if (!file.Has(length)) {
    error = "track runs past the end of the file";
    return false;
  }
  const size_t end = file.Pos() + length;
  uint64_t tick = 0;
  // The last channel status, reused when an event starts directly with a data byte; 0 means none
  // has been seen yet.
  uint8_t running = 0;
  while (file.Pos() < end) {
    uint32_t delta = 0;
    uint8_t status = 0;
    if (!file.Variable(delta) || !file.Peek(status)) {
      error = "broken event";
      return false;
    }
    tick += delta;
    if (status & 0x80) {
      // Only a real status byte is consumed. Under running status the peeked byte stays unread,
      // because it is the message's first data byte.
      file.Byte(status);
    } else if (running) {
      status = running;
    } else {
      error = "data byte without a status";
      return false;
    }
    if (status == kMeta) {
      uint8_t type = 0;
      uint32_t size = 0;
      if (!file.Byte(type) || !file.Variable(size) || !file.Has(size)) {
        error = "broken meta event";
        return false;
      }
      if (type == kMetaTempo && size == 3) {
        uint32_t tempo = 0;
        // Cannot fail, since Has(size) was checked above.
        file.BigEndian(3, tempo);
        events.push_back({tick, 0, 0, 0, tempo});
      } else {
        file.Skip(size);
      }
      if (type == kMetaEndOfTrack) break;
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      uint32_t size = 0;
      if (!file.Variable(size) || !file.Skip(size)) {
        error = "broken system exclusive event";
        return false;
      }
      continue;
    }
    if (status >= 0xF0) {
      error = "unexpected system message";
      return false;
    }
    running = status;
    VxMidiEvent event;
    event.tick = tick;
    event.status = status;
    if (!file.Byte(event.data1) || (DataBytes(status) == 2 && !file.Byte(event.data2))) {
      error = "broken channel message";
      return false;
    }
    events.push_back(event);
  }
  // Reads inside the loop are bounded by the file, not by the track, so an event may overshoot.
  // This check also keeps the subtraction below from wrapping around.
  if (file.Pos() > end) {
    error = "event runs past the end of its track";
    return false;
  }
  // Passes over whatever follows an early end-of-track event, so the next chunk is found where the
  // length says.
  return file.Skip(end - file.Pos());
}

void PutBigEndian(std::vector<unsigned char>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Collects the groups lowest first and emits them in reverse, with the top bit on all but the
// last: 200 yields 0x48 and 1, written as 0x81 0x48. Zero still yields one byte.
void PutVariable(std::vector<unsigned char>& out, uint32_t value) {
  unsigned char bytes[4];
  int n = 0;
  do {
    bytes[n++] = static_cast<unsigned char>(value & 0x7F);
    value >>= 7;
  } while (value && n < 4);
  while (n-- > 0) out.push_back(static_cast<unsigned char>(bytes[n] | (n > 0 ? 0x80 : 0)));
}

}  // namespace

// The result is reset at once and filled as reading goes on, so after a failure it may hold the
// events of earlier tracks.
bool VxReadMidiFile(const unsigned char* data, size_t size, VxMidiSequence& out, std::string& error) {
  out = VxMidiSequence();
  Reader file(data, size);
  uint32_t length = 0, format = 0, tracks = 0, division = 0;
  if (!data || !file.Tag("MThd") || !file.BigEndian(4, length) || length < 6 || !file.BigEndian(2, format) ||
      !file.BigEndian(2, tracks) || !file.BigEndian(2, division) || !file.Skip(length - 6)) {
    error = "not a Standard MIDI File";
    return false;
  }
  // A set top bit means SMPTE time code instead of ticks per quarter note.
  if (format > 2 || (division & 0x8000) || division == 0) {
    error = "unsupported format or time division";
    return false;
  }
  out.format = static_cast<int>(format);
  out.division = static_cast<int>(division);
  for (uint32_t t = 0; t < tracks; ++t) {
    // Chunks of other kinds are passed over.
    while (!file.Tag("MTrk")) {
      // Steps over tag, length and body; at the end of the file the skip fails, which ends the
      // search.
      if (!file.Skip(4) || !file.BigEndian(4, length) || !file.Skip(length)) {
        error = "track missing";
        return false;
      }
    }
    if (!file.BigEndian(4, length) || !ReadTrack(file, length, out.events, error)) return false;
    ++out.tracks;
  }
  // Each track counts from tick 0 and was appended after the one before, so the list is ordered
  // only within tracks until here.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const VxMidiEvent& a, const VxMidiEvent& b) { return a.tick < b.tick; });
  return true;
}

std::vector<unsigned char> VxWriteMidiFile(int division, const std::vector<VxMidiEvent>& events) {
  std::vector<unsigned char> track;
  uint64_t tick = 0;
  for (const VxMidiEvent& e : events) {
    // An event earlier than its predecessor is moved up to it, as differences cannot be negative:
    // ticks 100, 80, 150 are written as 100, 0, 50.
    const uint64_t at = std::max(e.tick, tick);
    PutVariable(track, static_cast<uint32_t>(at - tick));
    tick = at;
    if (e.status == 0) {
      track.insert(track.end(), {kMeta, kMetaTempo, 3});
      PutBigEndian(track, e.tempo, 3);
      continue;
    }
    track.push_back(e.status);
    track.push_back(e.data1 & 0x7F);
    if (DataBytes(e.status) == 2) track.push_back(e.data2 & 0x7F);
  }
  // The leading 0 is the time difference of the end-of-track event.
  track.insert(track.end(), {0, kMeta, kMetaEndOfTrack, 0});
  std::vector<unsigned char> file = {'M', 'T', 'h', 'd'};
  PutBigEndian(file, 6, 4);
  PutBigEndian(file, 0, 2);
  PutBigEndian(file, 1, 2);
  PutBigEndian(file, static_cast<uint32_t>(division), 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  PutBigEndian(file, static_cast<uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}
