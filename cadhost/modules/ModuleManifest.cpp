/*
 * Parses and writes the three-line text form of a module manifest. Reading loads the file into
 * memory under a size cap, splits it into lines and accepts it only when the magic, the name and
 * the version all parse. text() writes the layout that read() expects, so a change to one needs
 * the same change in the other.
 */
#include "cadhost/modules/ModuleManifest.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace cadhost {

namespace {
// A manifest is three short lines; anything longer is some other file.
constexpr std::streamsize kMaxSize = 4096;

bool valueOf(const std::string& line, std::string_view key, std::string& value) {
  if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=') return false;
  value = line.substr(key.size() + 1);
  return !value.empty();
}

void dropCr(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}
}  // namespace

std::optional<ModuleManifest> ModuleManifest::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte beyond the limit is requested, so a file of 4097 bytes or more shows up as gcount()
  // above kMaxSize.
  std::string content(kMaxSize + 1, '\0');
  in.read(content.data(), kMaxSize + 1);
  if (in.bad() || in.gcount() > kMaxSize) return std::nullopt;
  content.resize(static_cast<std::size_t>(in.gcount()));

  std::istringstream lines(content);
  std::string magic, nameLine, versionLine, version;
  ModuleManifest manifest;
  if (!std::getline(lines, magic) || !std::getline(lines, nameLine) || !std::getline(lines, versionLine))
    return std::nullopt;
  dropCr(magic);
  dropCr(nameLine);
  dropCr(versionLine);
  if (magic != kMagic || !valueOf(nameLine, "name", manifest.module) || !valueOf(versionLine, "interface", version))
    return std::nullopt;
  // The number must use up the whole value: "1" is read, "1x" and "+1" are refused.
  const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), manifest.interfaceVersion);
  if (ec != std::errc() || end != version.data() + version.size()) return std::nullopt;
  return manifest;
}

std::string ModuleManifest::text() const {
  return std::string(kMagic) + "\nname=" + module + "\ninterface=" + std::to_string(interfaceVersion) + "\n";
}

}  // namespace cadhost
