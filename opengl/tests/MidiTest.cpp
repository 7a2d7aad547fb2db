// Standard MIDI Files and the player's silent path.
#include <gtest/gtest.h>

#include <filesystem>

#include "opengl/VxMidiFile.h"
#include "opengl/VxMidiPlayer.h"
#include "opengl/VxMidiResources.h"

TEST(Midi, TheTuneReadsBack) {
  const std::vector<unsigned char> tune = VxLoadMidiResource(kVxIntroTuneResource);
  // A header chunk takes 14 bytes and a track chunk's tag and length another 8, so 22 bytes hold
  // no events yet. The assertion also keeps the tag comparison below inside the data.
  ASSERT_GT(tune.size(), 22u);
  EXPECT_EQ(std::string(tune.begin(), tune.begin() + 4), "MThd");
  VxMidiSequence sequence;
  std::string error;
  ASSERT_TRUE(VxReadMidiFile(tune.data(), tune.size(), sequence, error)) << error;
  EXPECT_EQ(sequence.format, 0);
  EXPECT_EQ(sequence.tracks, 1);
  EXPECT_EQ(sequence.division, 480);
  int notesOn = 0, notesOff = 0, tempos = 0;
  uint64_t last = 0;
  for (const VxMidiEvent& e : sequence.events) {
    // Ticks are absolute times from the start, not the deltas stored in the file, so they may
    // repeat but must not fall.
    EXPECT_GE(e.tick, last);
    last = e.tick;
    // Status 0 marks a tempo entry. Its value is in microseconds per quarter note: 600000 is 100
    // quarters a minute.
    if (e.status == 0) {
      ++tempos;
      EXPECT_EQ(e.tempo, 600000u);
    }
    // A note-on with velocity 0 means a release in MIDI, so it is not counted as a note that
    // sounds.
    notesOn += (e.status & 0xF0) == 0x90 && e.data2 > 0;
    notesOff += (e.status & 0xF0) == 0x80;
  }
  EXPECT_EQ(tempos, 1);
  // 22 melody notes and 8 bass notes, twice.
  EXPECT_EQ(notesOn, 60);
  EXPECT_EQ(notesOff, 60);
  // 16 bars of 4 quarters.
  EXPECT_EQ(last, 16u * 4u * 480u - 20u);
  EXPECT_TRUE(VxLoadMidiResource(201).empty());
}

TEST(Midi, ReadingRunningStatusAndBrokenFiles) {
  // Two tracks, the second with running status and a meta text event.
  const std::vector<unsigned char> file = {
      'M', 'T', 'h',  'd',  0,    0,   0,    6,    0,    1,  0,    2,    0,  96,  'M', 'T',  'r',  'k', 0, 0,
      0,   11,  0,    0xFF, 0x51, 3,   0x07, 0xA1, 0x20, 0,  0xFF, 0x2F, 0,  'M', 'T', 'r',  'k',  0,   0, 0,
      17,  0,   0xFF, 0x01, 2,    'h', 'i',  10,   0x91, 60, 100,  20,   60, 0,   0,   0xFF, 0x2F, 0,
  };
  VxMidiSequence s;
  std::string error;
  ASSERT_TRUE(VxReadMidiFile(file.data(), file.size(), s, error)) << error;
  EXPECT_EQ(s.tracks, 2);
  EXPECT_EQ(s.division, 96);
  // The tempo, the note-on and its release remain; the text and the end-of-track events leave no
  // entry.
  ASSERT_EQ(s.events.size(), 3u);
  // The three tempo bytes 07 A1 20 are read high byte first: 0x07A120 = 500000.
  EXPECT_EQ(s.events[0].tempo, 500000u);
  EXPECT_EQ(s.events[1].tick, 10u);
  // The file has no status byte for this event, so 0x91 is carried over from the note before it.
  // Its time is 10 + 20 = 30 ticks.
  EXPECT_EQ(s.events[2].status, 0x91);
  EXPECT_EQ(s.events[2].tick, 30u);
  EXPECT_EQ(s.events[2].data2, 0);
  // Written again as one track, it reads back the same events.
  const std::vector<unsigned char> again = VxWriteMidiFile(96, s.events);
  VxMidiSequence t;
  ASSERT_TRUE(VxReadMidiFile(again.data(), again.size(), t, error)) << error;
  ASSERT_EQ(t.events.size(), 3u);
  EXPECT_EQ(t.events[2].tick, 30u);

  // Cut anywhere, or with a wrong tag, it is refused without reading
  // past the end.
  for (size_t n = 0; n < file.size(); ++n) {
    // The bytes are copied into a buffer of their own, so that a read beyond the cut leaves the
    // allocation and a memory checker can notice it.
    std::vector<unsigned char> cut(file.begin(), file.begin() + static_cast<long>(n));
    EXPECT_FALSE(VxReadMidiFile(cut.data(), cut.size(), s, error)) << n;
  }
  std::vector<unsigned char> wrong = file;
  wrong[0] = 'X';
  EXPECT_FALSE(VxReadMidiFile(wrong.data(), wrong.size(), s, error));
  EXPECT_FALSE(VxReadMidiFile(nullptr, 0, s, error));
}

TEST(Midi, PlayerSilentWithoutSequencerOrFile) {
  VxMidiPlayer player;
  EXPECT_FALSE(player.Play(80));
  EXPECT_FALSE(player.Load({1, 2, 3}));
  EXPECT_FALSE(player.IsLoaded());
  // Loading needs no sequencer, so it must succeed on any machine; the result of Play() depends on
  // the device.
  ASSERT_TRUE(player.Load(VxLoadMidiResource(kVxIntroTuneResource)));
  const bool played = player.Play(80);
  // Where the device exists the outcome of Play() is left unchecked, since it depends on the
  // machine.
  if (!std::filesystem::exists("/dev/snd/seq")) {
    EXPECT_FALSE(played);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.GetOutputName().empty());
  }
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  // Stopping a player that is already stopped must be harmless.
  player.Stop();
}
