#pragma once
// One message between processes: a name and fields, written as one text line.
//
//   NAME FIELD FIELD ...\n
//
// The name is one or more of A-Z, a-z, 0-9 and "_" and keeps the message's
// own spelling ("WM_COPYDATA", "MSG_KAVRINDATA1"); a receiver maps it to a
// number with VxRegisterMessage. Each field follows one blank and is
// percent-encoded: every byte outside 0x21-0x7E, and "%" itself, becomes
// "%XX", so any text or binary record survives the trip and a field never
// contains a blank or a line end. An empty field is an empty stretch between
// two blanks (or after the last one). Readers drop a CR before the LF.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct VxIpcMessage {
  std::string name;
  std::vector<std::string> fields;

  bool operator==(const VxIpcMessage&) const = default;
};

// Longest line a reader takes by default (its line end not counted).
inline constexpr std::size_t kVxIpcDefaultLineCap = std::size_t{64} << 20;

// Whether the text may stand as a message name.
bool VxIpcIsValidMessageName(std::string_view name);

// The message as one line without its line end. The name is written as it
// is; callers that send the line check it with VxIpcIsValidMessageName.
std::string VxIpcEncodeLine(const VxIpcMessage& message);

// Reads one line (without its LF; a trailing CR is dropped). False for a
// missing or invalid name, a bad escape or a byte that a writer would have
// escaped; then *error (when given) says why and the message is unchanged.
bool VxIpcDecodeLine(std::string_view line, VxIpcMessage& message, std::string* error = nullptr);
