#pragma once
// The library's MIDI resources, by number: 200 is the tune of the about
// box's credits, a Standard MIDI File made from a note table of ours. An
// unknown number gives no bytes.

#include <vector>

constexpr int kVxIntroTuneResource = 200;

std::vector<unsigned char> VxLoadMidiResource(int id);
