#pragma once
// What makes a run of commands fail, as the test host and VxCad's batch
// mode both judge it: the lines of the transcript that a run wrote with
// "[EXCEPTION] " (a plug-in threw where the host called it), "[OPEN] "
// (objects still open when a command ended) or, where asked, "[LEAK] " (a
// module left registrations behind), then the editor's script faults
// ("[SCRIPT] script exhausted at …", …) and the tokens left over
// ("token left over: "X"": an unknown command, or input where a command
// name was expected).

#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

class Editor;

// The failures of the run whose transcript text is given; the editor's
// script faults and unused tokens are taken (and so reset).
std::vector<std::string> takeRunFailures(Editor& editor, std::string_view transcriptOfRun, bool leaksFail);

}  // namespace cadhost
