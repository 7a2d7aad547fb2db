#pragma once
// The registry form of a token sequence (point line formats and CAD labels
// alike): under the user key, "\" and the sequence's name, the string values
// "SequenzCount", "Activ", and per token i "<i>_Token" (its code) and
// "<i>_String" (its literal text). Sequences store codes, not words, so a
// language pack may rename the token words.
//
// Counts read from the store are not trusted: a count below 0 or not a
// number reads as 0, a larger one than kVxMaxStoredCount as that maximum.
// Saving leaves the values of higher indices of an earlier, longer sequence
// in place; the count makes readers ignore them.

#include <string>
#include <vector>

// The largest number of tokens, stamps or elements read from the store.
inline constexpr int kVxMaxStoredCount = 10000;

// A count as read: 0 to kVxMaxStoredCount.
int VxClampStoredCount(int count);

struct VxStoredToken {
  int code = 0;
  std::string text;
};

class VxTokenSequenceStore {
 public:
  // The key of a sequence name below HKEY_CURRENT_USER.
  static std::string KeyOf(const std::string& name);
  // Replaces tokens with the stored ones; active keeps its value when
  // "Activ" is missing. False (tokens empty) when no sequence is stored
  // under the name.
  static bool Read(const std::string& name, std::vector<VxStoredToken>& tokens, int& active);
  static void Save(const std::string& name, const std::vector<VxStoredToken>& tokens, int active);
};

// Removes every "##", the separator that lets two token words follow each
// other in a sequence's text and never reaches a formatted line.
void VxRemoveTokenSeparators(std::string& text);
