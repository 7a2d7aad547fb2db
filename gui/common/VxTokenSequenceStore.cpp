#include "gui/common/VxTokenSequenceStore.h"

#include "gui/common/VxSettingsKey.h"
#include "platform/registry/CRegistry.h"

#include <algorithm>

namespace {

std::string TokenValue(int index) { return std::to_string(index) + "_Token"; }
std::string StringValue(int index) { return std::to_string(index) + "_String"; }

}  // namespace

int VxClampStoredCount(int count) { return std::clamp(count, 0, kVxMaxStoredCount); }

std::string VxTokenSequenceStore::KeyOf(const std::string& name) { return std::string(kVexaUserKey) + "\\" + name; }

bool VxTokenSequenceStore::Read(const std::string& name, std::vector<VxStoredToken>& tokens, int& active) {
  tokens.clear();
  const std::string path = KeyOf(name);
  if (!CRegistry(HKEY_CURRENT_USER).HasEntries(path.c_str())) return false;
  const VxSettingsKey key(path.c_str());
  int count = 0;
  key.Read("SequenzCount", count);
  count = VxClampStoredCount(count);
  key.Read("Activ", active);
  tokens.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    VxStoredToken token;
    key.Read(TokenValue(i).c_str(), token.code);
    key.ReadText(StringValue(i).c_str(), token.text);
    tokens.push_back(std::move(token));
  }
  return true;
}

void VxTokenSequenceStore::Save(const std::string& name, const std::vector<VxStoredToken>& tokens, int active) {
  const std::string path = KeyOf(name);
  const VxSettingsKey key(path.c_str());
  key.Write("SequenzCount", static_cast<int>(tokens.size()));
  key.Write("Activ", active);
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    key.Write(TokenValue(i).c_str(), tokens[i].code);
    key.Write(StringValue(i).c_str(), String(tokens[i].text.c_str()));
  }
}

void VxRemoveTokenSeparators(std::string& text) {
  for (std::size_t at = text.find("##"); at != std::string::npos; at = text.find("##", at)) text.erase(at, 2);
}
