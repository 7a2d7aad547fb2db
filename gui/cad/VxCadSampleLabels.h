#pragma once
// Ready-made labels for the label dialogs: four point labels, and three
// stamp texts followed by the texts the user saved from the stamp dialog.
//
// The user texts are sequences named "UserStempel%04x" of their slot's bit
// value ("UserStempel0001" for bit 0); the used slots are the bit field
// "Field" (a signed decimal string) under "…\VEXAMETRIC 10 Lumo\
// UserStempel". There are 31 slots, bits 0 to 30. A deleted text's
// sequence stays in the store until its slot is used again.

#include "gui/cad/VxCadPointTextTokenSequenz.h"

#include <string>

class VxCadPointSampleLabels {
 public:
  VxCadPointSampleLabels() = default;
  virtual ~VxCadPointSampleLabels() = default;

  // The text form (with separators) of the first sample, then of the next
  // one; false after the fourth (text then stays).
  bool GetFirstSample(std::string& text);
  bool GetNextSample(std::string& text);
  // The tokens of sample 0 to 3 appended to sequence; false for another
  // index.
  static bool GetSample(VxCadPointTextTokenSequenz& sequence, int index);

 private:
  int m_nNext = 0;
};

class VxCadStempelSampleLables {
 public:
  // The number of fixed samples; list positions from here on are user texts.
  static constexpr int kFixedSamples = 3;
  // The user text slots: bits 0 to 30.
  static constexpr int kUserSlots = 31;

  VxCadStempelSampleLables() = default;
  VxCadStempelSampleLables(const VxCadStempelSampleLables&) = default;
  VxCadStempelSampleLables& operator=(const VxCadStempelSampleLables&) = default;
  virtual ~VxCadStempelSampleLables() = default;

  // The first fixed text (bit 0).
  bool GetFirstSample(std::string& text, int& bit);
  // The next fixed text (bit 0), then the user texts with their bits; false
  // when there is none left.
  bool GetNextSample(std::string& text, int& bit);
  // Index 0 to 2: appends that fixed text's tokens. Index 3 and more: the
  // user text of bit, read into the emptied sequence. False for an index
  // below 0.
  bool GetSequenz(VxCadPointTextTokenSequenz& sequence, int index, int bit) const;
  static bool IsUserSample(int index) { return index >= kFixedSamples; }

  // Stores the sequence (it takes the slot's name) in the lowest free slot
  // and marks the slot used. With every slot used nothing is written and
  // false returned.
  bool SaveUserSample(VxCadPointTextTokenSequenz& sequence);
  // Frees the slot of bit (one bit value); false, writing nothing, when it
  // is not in use.
  bool DeleteUserSample(int bit);

  // The sequence name of a slot's bit value.
  static std::string UserSampleName(int bit);

 private:
  bool GetFirstFixedSample(std::string& text);
  bool GetNextFixedSample(std::string& text);
  static bool GetFixedSample(VxCadPointTextTokenSequenz& sequence, int index);
  bool GetFirstUserSample(std::string& text, int& bit);
  bool GetNextUserSample(std::string& text, int& bit);
  static bool GetUserSample(VxCadPointTextTokenSequenz& sequence, int bit);
  static int GetUserBitField();
  static void SetUserBitField(int field);
  // The lowest clear bit value of bits 0 to 30; 0 when all are set.
  static int GetFreeUserBit(int field);
  // The lowest set bit value above after (from bit 0 when after is 0); 0
  // when none.
  static int GetNextSetUserBit(int field, int after);

  int m_nNextFixed = 0;
  int m_nCurrentUserBit = 0;
  int m_nListPos = 0;
};
