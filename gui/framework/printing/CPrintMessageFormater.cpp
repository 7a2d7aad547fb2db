/*
 * Fills a mask's "$" tokens with text taken at the moment of the call. Setters store the mask,
 * photo, project, page numbers, scale and unit; Expand then builds one value for each entry of the
 * token table and substitutes them in table order. The free functions supply the unit, user and
 * version texts.
 */
#include "gui/framework/printing/CPrintMessageFormater.h"

#include "compute/project/VxProject.h"
#include "core/base/VxClock.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"
#include "gui/framework/printing/VxPrintStrings.h"

#include <QLocale>

#include <pwd.h>
#include <unistd.h>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// An entry's position is its identity: Expand pairs it with the value at the same index, and
// PrintTokenListText adds the index to the first string id. Adding or moving a token means
// changing all three together, and kTokenCount too.
constexpr const char* kTokens[CPrintMessageFormater::kTokenCount] = {
    "$day",  "$month",      "$year",      "$hour12",         "$hour24",       "$minute",      "$second",
    "$ampm", "$PhotoId",    "$PhotoName", "$PhotoShortName", "$PhotoComment", "$ProjectName", "$ProjectShortName",
    "$Page", "$NbrOfPages", "$Vexa",      "$User",           "$Scale",        "$Unit",
};

std::string Format2(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The search resumes behind the inserted value, so a value that contains its own token is not
// expanded again and the loop ends.
void ReplaceAll(std::string& text, const std::string& token, const std::string& value) {
  std::string::size_type at = 0;
  while ((at = text.find(token, at)) != std::string::npos) {
    text.replace(at, token.size(), value);
    at += value.size();
  }
}

}  // namespace

const char* VxPrintUnitText(int unit) {
  switch (unit) {
    case 0: return "";
    case 1: return "mm";
    case 2: return "cm";
    case 3: return "m";
    case 4: return "µm";
    case 5: return "ft";
    case 6: return "in";
    default: return "??";
  }
}

std::string VxPrintUserText() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  std::string name;
  // The strings in the entry point into the buffer, so the name is copied out while the buffer
  // still lives. A full name such as "Name,Room,Phone" is cut at the first comma.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    const std::string gecos = found->pw_gecos ? found->pw_gecos : "";
    name = gecos.substr(0, gecos.find(','));
    if (name.empty() && found->pw_name) name = found->pw_name;
  }
  if (name.empty()) {
    if (const char* login = getlogin()) name = login;
  }
  return FirstLine(name);
}

const char* VxPrintVersionText() { return "VEXAMETRIC 10 Version 8.205 Lumo (.NET4) 64 Bit"; }

CPrintMessageFormater::CPrintMessageFormater() = default;
CPrintMessageFormater::~CPrintMessageFormater() = default;

void CPrintMessageFormater::SetProject(VxProject* project) {
  m_pProject = project;
  // With a null project the previous unit text stays in force.
  if (project) m_Unit = VxPrintUnitText(static_cast<int>(project->GetUnit()));
}

const char* CPrintMessageFormater::PrintTokenName(int index) {
  if (index < 0 || index >= kTokenCount) return nullptr;
  return kTokens[index];
}

std::string CPrintMessageFormater::PrintTokenListText(int index) {
  if (index < 0 || index >= kTokenCount) return std::string();
  return VxPrintText(kPrintTokenListFirstString + index);
}

String CPrintMessageFormater::Expand() const {
  const std::tm now = VxLocalTimeNow();
  const int hour12 = now.tm_hour > 12 ? now.tm_hour - 12 : now.tm_hour;

  // Without a photo or project, these words stand in for the data, so a mask still expands to
  // something readable.
  std::string photoId = "PhotoId", photoName = "PhotoName", photoComment = "PhotoComment";
  if (m_pPhoto) {
    photoId = std::to_string(m_pPhoto->GetId());
    photoName = m_pPhoto->GetName().chars();
    photoComment = m_pPhoto->GetComment().chars();
  }
  std::string projectName = "ProjectName";
  if (m_pProject) projectName = m_pProject->GetProjectFilename().chars();

  char year[16];
  std::snprintf(year, sizeof year, "%4d", now.tm_year + 1900);
  // The order must match kTokens exactly, since the replacement loop pairs the two arrays by index
  // only.
  const std::string values[kTokenCount] = {
      Format2(now.tm_mday),
      Format2(now.tm_mon + 1),
      year,
      Format2(hour12),
      Format2(now.tm_hour),
      Format2(now.tm_min),
      Format2(now.tm_sec),
      now.tm_hour < 12 ? "AM" : "PM",
      photoId,
      photoName,
      VxGetFilename(String(photoName.c_str())).chars(),
      photoComment,
      projectName,
      VxGetFilename(String(projectName.c_str())).chars(),
      std::to_string(m_nPage),
      std::to_string(m_nPageCount),
      VxPrintVersionText(),
      VxPrintUserText(),
      QLocale().toString(m_dScale, 'f', 3).toStdString(),
      m_Unit.chars(),
  };

  std::string text = m_Mask.chars();
  if (text.find('$') == std::string::npos) return m_Mask;
  for (int i = 0; i < kTokenCount; ++i) ReplaceAll(text, kTokens[i], values[i]);
  return String(text.c_str());
}
