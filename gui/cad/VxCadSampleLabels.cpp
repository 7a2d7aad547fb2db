/*
 * Supplies the label dialogs with sample texts, either one after the other through stateful
 * First/Next calls or directly by index. Point samples are all built in code. Stamp samples start
 * with the fixed ones and continue with the user's texts, whose used slots are bits of one
 * registry number. A user text is therefore identified by its bit value, which the listing returns
 * and SetSequenz-style lookups, saving and deleting work with.
 */
#include "gui/cad/VxCadSampleLabels.h"

#include "core/base/VxFormatText.h"
#include "gui/common/VxGUIModule.h"
#include "gui/common/VxSettingsKey.h"

namespace {

// Leaves out the sign bit, so a field and each slot's bit value stay positive as int.
constexpr int kUsedBits = 0x7FFFFFFF;  // bits 0 to 30

const std::string kUserSampleKey = std::string(kVexaUserKey) + "\\UserStempel";

VxCadPointTextToken Code(ePtToken code) { return VxCadPointTextToken(code); }
VxCadPointTextToken Literal(const char* text) { return VxCadPointTextToken(std::string(text)); }
VxCadPointTextToken ModuleLiteral(unsigned id) { return VxCadPointTextToken(VxGUIModule().String(id).toStdString()); }

// A single bit shares nothing with its predecessor: 4 & 3 is 0, but 6 & 5 is 4, so 6 is refused.
bool IsSingleSlotBit(int bit) { return bit > 0 && (bit & (bit - 1)) == 0 && (bit & kUsedBits) == bit; }

}  // namespace

bool VxCadPointSampleLabels::GetFirstSample(std::string& text) {
  m_nNext = 0;
  return GetNextSample(text);
}

bool VxCadPointSampleLabels::GetNextSample(std::string& text) {
  VxCadPointTextTokenSequenz sample;
  // The index advances even on failure, so further calls keep returning false until GetFirstSample
  // resets it.
  const bool found = GetSample(sample, m_nNext++);
  if (found) text = sample.GetAsText(false);
  return found;
}

bool VxCadPointSampleLabels::GetSample(VxCadPointTextTokenSequenz& s, int index) {
  switch (index) {
    case 0:
    case 1: {
      // Samples 0 and 1 differ only in the coordinate system: number, colon, then X, Y and Z in
      // world or user coordinates. Tokens are appended, so the caller passes an empty sequence to
      // get the sample alone.
      const bool world = index == 0;
      s.Add(Code(ePtTokPtNr));
      s.Add(Literal(": "));
      s.Add(Code(world ? ePtTokWksX : ePtTokBksX));
      s.Add(Literal(" "));
      s.Add(Code(world ? ePtTokWksY : ePtTokBksY));
      s.Add(Literal(" "));
      s.Add(Code(world ? ePtTokWksZ : ePtTokBksZ));
      return true;
    }
    case 2:
    case 3:
      s.Add(ModuleLiteral(1033));
      s.Add(Code(index == 2 ? ePtTokWksZ : ePtTokBksZ));
      return true;
    default: return false;
  }
}

bool VxCadStempelSampleLables::GetFirstSample(std::string& text, int& bit) {
  m_nCurrentUserBit = 0;
  m_nListPos = 0;
  bit = 0;
  return GetFirstFixedSample(text);
}

bool VxCadStempelSampleLables::GetNextSample(std::string& text, int& bit) {
  // The list position decides the source: 1 and 2 are fixed texts, 3 starts the user texts and
  // later positions continue them. With slots 0 and 2 in use, a full listing returns the bits 0,
  // 0, 0, 1, 4 and then false.
  ++m_nListPos;
  if (m_nListPos < kFixedSamples) {
    bit = 0;
    return GetNextFixedSample(text);
  }
  if (m_nListPos == kFixedSamples) return GetFirstUserSample(text, bit);
  return GetNextUserSample(text, bit);
}

bool VxCadStempelSampleLables::GetSequenz(VxCadPointTextTokenSequenz& sequence, int index, int bit) const {
  if (index < 0) return false;
  // For user texts the index only says that it is one; the bit selects which.
  if (IsUserSample(index)) {
    sequence.Clear();
    GetUserSample(sequence, bit);
    return true;
  }
  return GetFixedSample(sequence, index);
}

bool VxCadStempelSampleLables::SaveUserSample(VxCadPointTextTokenSequenz& sequence) {
  const int field = GetUserBitField();
  const int bit = GetFreeUserBit(field);
  if (bit == 0) return false;  // every slot used: no user text is given up
  // The text is written before its slot is marked, so the field does not announce a text that is
  // not yet stored. With field 5 the free bit is 2: the name becomes "UserStempel0002" and the
  // field 7.
  sequence.SaveToRegistry(UserSampleName(bit));
  SetUserBitField(field | bit);
  return true;
}

bool VxCadStempelSampleLables::DeleteUserSample(int bit) {
  const int field = GetUserBitField();
  // Only one bit may be given, as a combined mask would free several slots at once. Deleting bit 2
  // from field 7 leaves 5.
  if (!IsSingleSlotBit(bit) || (field & bit) == 0) return false;
  SetUserBitField(field & ~bit);
  return true;
}

std::string VxCadStempelSampleLables::UserSampleName(int bit) {
  // The name holds the hexadecimal bit value, not the slot number: slot 4 has bit 16 and gives
  // "UserStempel0010". Four digits are the minimum, so slots from 16 up have longer names.
  return VxFormatText("UserStempel%04x", static_cast<unsigned>(bit));
}

bool VxCadStempelSampleLables::GetFirstFixedSample(std::string& text) {
  m_nNextFixed = 0;
  return GetNextFixedSample(text);
}

bool VxCadStempelSampleLables::GetNextFixedSample(std::string& text) {
  VxCadPointTextTokenSequenz sample;
  if (!GetFixedSample(sample, m_nNextFixed)) return false;
  ++m_nNextFixed;
  text = sample.GetAsText(false);
  return true;
}

bool VxCadStempelSampleLables::GetFixedSample(VxCadPointTextTokenSequenz& s, int index) {
  switch (index) {
    case 0:
    case 1:
      // The alignment token prints nothing in the label, and "##" separates its word from the
      // following text in the dialog's text form.
      s.Add(Code(ePtTokWieBKS));
      s.Add(Literal("##"));
      s.Add(ModuleLiteral(index == 0 ? 1069 : 1071));
      s.Add(Code(ePtTokBksZ));
      // The formatter reduces this CR LF to "\n", which makes the label two lines.
      s.Add(Literal("\r\n"));
      s.Add(ModuleLiteral(index == 0 ? 1070 : 1072));
      s.Add(Code(ePtTokDeltaZ));
      return true;
    case 2:
      s.Add(Code(ePtTokWieBKS));
      s.Add(Literal("##"));
      s.Add(ModuleLiteral(1073));
      s.Add(Code(ePtTokDeltaZ));
      return true;
    default: return false;
  }
}

bool VxCadStempelSampleLables::GetFirstUserSample(std::string& text, int& bit) {
  m_nCurrentUserBit = 0;
  return GetNextUserSample(text, bit);
}

bool VxCadStempelSampleLables::GetNextUserSample(std::string& text, int& bit) {
  // The field is read afresh on each call, so texts saved or deleted during a listing are taken
  // into account. When no higher bit is set, text and bit keep their values.
  const int next = GetNextSetUserBit(GetUserBitField(), m_nCurrentUserBit);
  if (next == 0) return false;
  VxCadPointTextTokenSequenz sample;
  GetUserSample(sample, next);
  text = sample.GetAsText(false);
  m_nCurrentUserBit = next;
  bit = next;
  return true;
}

bool VxCadStempelSampleLables::GetUserSample(VxCadPointTextTokenSequenz& sequence, int bit) {
  return sequence.ReadFromRegistry(UserSampleName(bit));
}

int VxCadStempelSampleLables::GetUserBitField() {
  // The 0 remains when no field is stored, which means that every slot is free.
  int field = 0;
  VxSettingsKey(kUserSampleKey.c_str()).Read("Field", field);
  return field & kUsedBits;
}

void VxCadStempelSampleLables::SetUserBitField(int field) {
  VxSettingsKey(kUserSampleKey.c_str()).Write("Field", field & kUsedBits);
}

int VxCadStempelSampleLables::GetFreeUserBit(int field) {
  for (int slot = 0; slot < kUserSlots; ++slot) {
    const int bit = 1 << slot;
    // Searching upwards reuses the lowest gap first: field 11 has bits 1, 2 and 8, so the result
    // is 4.
    if ((field & bit) == 0) return bit;
  }
  return 0;
}

int VxCadStempelSampleLables::GetNextSetUserBit(int field, int after) {
  for (int slot = 0; slot < kUserSlots; ++slot) {
    const int bit = 1 << slot;
    // Bit values grow with the slot, so comparing them gives the list order: for field 13 and
    // after 1 the result is 4, then 8, then 0.
    if (bit > after && (field & bit) != 0) return bit;
  }
  return 0;
}
