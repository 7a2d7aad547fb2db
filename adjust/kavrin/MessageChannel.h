#pragma once
// The progress message channel: the message block's figures, the file
// "KAVRIN.MSG" in the engine directory and the progress sink.
//
// The file is written as "KAVRIN.MSG.TMP" and renamed over "KAVRIN.MSG", so
// a reader never meets a half-written file. Each of its 14 lines is a blank,
// the field's characters up to and including its first NUL, and LF. The
// host removes the file to ask the run to stop (code 104).

#include <cstdint>
#include <string>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// Integer fields 3, 5, 6, 7: the value right-aligned in 8 characters (8
// asterisks when it does not fit), NUL, blanks. Other fields are ignored.
void KavrinSetMessageInt(MessageBlock& block, std::int32_t field, std::int32_t value);
// Real fields 4 and 8 … 14: the value rounded to 5 decimals, fixed point,
// right-aligned in 10 characters (10 asterisks when it does not fit), NUL,
// blanks. Other fields are ignored.
void KavrinSetMessageReal(MessageBlock& block, std::int32_t field, double value);
// One line of the file for a field of the given width.
void KavrinWriteMessageLine(std::string& out, const char* field, int width);
// The whole file content for the block.
std::string KavrinMessageFileText(const MessageBlock& block);
// Writes the file and calls the progress sink. A file that cannot be
// written is skipped silently, and the sink is not called.
void KavrinSendMessage(RunContext& ctx);
// When "KAVRIN.MSG" is gone: code 104 and the run is closed.
void KavrinCheckMessageFile(RunContext& ctx);

}  // namespace kavrin
