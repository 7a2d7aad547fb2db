/*
 * Reads figures from line-based proc files: the constructor maps the usable lines before picking
 * its fields, while ProcessStatusKiB stops at the first line with its field.
 */
#include "core/base/VxMemoryStatus.h"

#include <fstream>
#include <map>
#include <sstream>

CMemoryStatus::CMemoryStatus(const std::string& meminfo) {
  // "MemTotal:       16318384 kB"
  std::map<std::string, std::uint64_t> kb;
  std::ifstream in(meminfo);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    std::uint64_t value = 0;
    // Lines without a colon-ended name and a number are skipped; a repeated name keeps its last
    // value.
    if (words >> name >> value && !name.empty() && name.back() == ':') kb[name.substr(0, name.size() - 1)] = value;
  }
  // Kilobytes become bytes, so 2 gives 2048; a missing name gives 0.
  auto bytes = [&](const char* name) { return kb.count(name) != 0 ? kb[name] * 1024 : 0; };
  m_Status.dwTotalPhys = bytes("MemTotal");
  m_Status.dwAvailPhys = bytes("MemAvailable");
  m_Status.dwTotalPageFile = bytes("SwapTotal");
  m_Status.dwAvailPageFile = bytes("SwapFree");
  m_Status.dwTotalVirtual = m_Status.dwTotalPhys + m_Status.dwTotalPageFile;
  m_Status.dwAvailVirtual = m_Status.dwAvailPhys + m_Status.dwAvailPageFile;
  // Prevents a division by zero and an unsigned wrap; 1000 total with 250 available gives 75.
  if (m_Status.dwTotalPhys != 0 && m_Status.dwAvailPhys <= m_Status.dwTotalPhys)
    m_Status.dwMemoryLoad =
        static_cast<std::uint32_t>(100 * (m_Status.dwTotalPhys - m_Status.dwAvailPhys) / m_Status.dwTotalPhys);
}

long ProcessStatusKiB(const char* field, const std::string& status) {
  // "VmHWM:\t  123456 kB"
  const std::string key = std::string(field) + ":";
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    // The colon in the key rejects longer names that begin with field.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::istringstream words(line.substr(key.size()));
    long kib = 0;
    return words >> kib ? kib : 0;
  }
  return 0;
}
