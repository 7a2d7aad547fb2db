#pragma once
// A message target for the automatic orientation's tests: records every
// message posted to it.

#include "match/maps/VxAutoMeasureComm.h"

#include <mutex>
#include <vector>

namespace autoorient_test {

class RecordingTarget : public VxMsgTarget {
 public:
  struct Message {
    unsigned int msg, wParam, lParam;
  };

  bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) override {
    std::lock_guard<std::mutex> lock(m_Mutex);
    messages.push_back({msg, static_cast<unsigned int>(wParam), static_cast<unsigned int>(lParam)});
    return true;
  }
  // The lParams of one message number, in order.
  std::vector<unsigned int> LParams(unsigned int msg) const {
    std::vector<unsigned int> values;
    for (const Message& m : messages)
      if (m.msg == msg) values.push_back(m.lParam);
    return values;
  }
  std::vector<Message> Of(unsigned int msg) const {
    std::vector<Message> found;
    for (const Message& m : messages)
      if (m.msg == msg) found.push_back(m);
    return found;
  }
  int Count(unsigned int msg) const { return static_cast<int>(LParams(msg).size()); }

  std::vector<Message> messages;
  std::mutex m_Mutex;
};

}  // namespace autoorient_test
