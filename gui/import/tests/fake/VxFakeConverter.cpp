// A stand-in for the instrument's two converter programs in the import
// tests. The tests link it into a folder under the names "HeXMLPC" and
// "Quorrel"; it takes its part from the name it was started under and its
// instructions from files in its folder:
//   calls.log        every call is appended: the part, then each argument,
//                    separated by tabs, one call per line
//   <part>.mode      "hang" sleeps until ended, "fail" exits with 3 and
//                    writes nothing, "silent" exits with 0 and writes
//                    nothing; anything else (or no file) does the work
//   jobs.txt         the job list that "/l" copies (one default line when
//                    missing)
//   job.xml          the job document that "/o" copies
//   scan.xml         the second document that Quorrel copies (when there)
// An output file whose folder does not exist is refused (exit 2), as the
// instrument's converter does.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// Copies the file of the folder to target; 2 when the target's folder is
// missing, 4 when the copy fails.
int Deliver(const fs::path& source, const std::string& fallback, const fs::path& target) {
  const fs::path folder = target.parent_path();
  if (!folder.empty() && !fs::is_directory(folder)) {
    std::cerr << "output folder does not exist: " << folder << "\n";
    return 2;
  }
  bool found = false;
  std::string text = ReadFile(source, found);
  if (!found) {
    if (fallback.empty()) return 0;
    text = fallback;
  }
  std::ofstream out(target, std::ios::binary);
  out << text;
  return out ? 0 : 4;
}

std::string Option(const std::vector<std::string>& args, const std::string& name) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) return args[i + 1];
  return std::string();
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self(argv[0]);
  const fs::path folder = self.parent_path();
  const std::string part = self.filename().string();
  const std::vector<std::string> args(argv + 1, argv + argc);

  {
    std::ofstream log(folder / "calls.log", std::ios::app | std::ios::binary);
    log << part;
    for (const std::string& a : args) log << '\t' << a;
    log << '\n';
  }

  bool found = false;
  const std::string mode = Trimmed(ReadFile(folder / (part + ".mode"), found));
  if (mode == "hang") {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (mode == "fail") return 3;
  if (mode == "silent") return 0;

  if (part == "Quorrel") {
    if (args.size() != 2) return 5;
    return Deliver(folder / "scan.xml", std::string(), args[1]);
  }
  const std::string list = Option(args, "/l");
  if (!list.empty())
    return Deliver(folder / "jobs.txt", "\"Job1\";\"2015-03-12\";\"10:00\";\"MS50\";\"123456\";\"3\";\"1\"\n", list);
  const std::string output = Option(args, "/o");
  if (!output.empty() && !Option(args, "/j").empty()) return Deliver(folder / "job.xml", std::string(), output);
  return 5;
}
