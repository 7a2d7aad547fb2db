/*
 * Splits incoming bytes at LF and passes each line on. An unfinished tail waits in pending_ for
 * the next Append, while skipping_ marks a line given up as too long until its LF or Finish ends
 * it.
 */
#include "platform/ipc/VxIpcLineReader.h"

void VxIpcLineReader::Append(std::string_view bytes, const LineHandler& onLine, const OverlongHandler& onOverlong) {
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, lf);
    if (skipping_) {
      // Dropping the rest of an overlong line.
    } else if (pending_.size() + piece.size() > cap_) {
      // With a cap of 4, 3 held bytes and 2 new ones make 5 and land here; exactly 4 still pass.
      pending_.clear();
      pending_.shrink_to_fit();
      skipping_ = true;
      if (onOverlong) onOverlong();
    } else if (lf != std::string_view::npos && pending_.empty()) {
      onLine(piece);  // the common case: a whole line inside one read
    } else {
      pending_.append(piece);
      if (lf != std::string_view::npos) {
        // Moved out first, so pending_ is already empty when the handler runs.
        const std::string line = std::move(pending_);
        pending_.clear();
        onLine(line);
      }
    }
    if (lf == std::string_view::npos) return;
    skipping_ = false;
    bytes.remove_prefix(lf + 1);
  }
}

void VxIpcLineReader::Finish(const LineHandler& onLine) {
  if (!skipping_ && !pending_.empty()) {
    const std::string line = std::move(pending_);
    pending_.clear();
    onLine(line);
  }
  pending_.clear();
  skipping_ = false;
}
