/*
 * Looks up a module's texts and finds the module to ask. A module keeps its own table sorted by
 * number and asks its language pack first, falling back to the German text when the pack gives
 * nothing. LoadResString tries the calling thread's current module, then the started ones. The
 * list of started modules is shared under a mutex and the default module is atomic, while
 * overrides are kept per thread and need no lock.
 */
#include "mfcutil/resources/VxResourceModule.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

std::mutex g_StartedMutex;
std::vector<const VxResourceModule*> g_Started;
std::atomic<const VxResourceModule*> g_Default{nullptr};
thread_local std::vector<const VxResourceModule*> t_Overrides;

}  // namespace

VxResourceModule::VxResourceModule(std::string name, std::vector<VxResourceString> table)
    : m_Name(std::move(name)), m_Table(std::move(table)) {
  // Stable, so of two entries with the same number the one listed first stays first, and Find
  // returns that one.
  std::stable_sort(m_Table.begin(), m_Table.end(),
                   [](const VxResourceString& a, const VxResourceString& b) { return a.id < b.id; });
}

const VxResourceString* VxResourceModule::Find(unsigned id) const {
  auto it = std::lower_bound(m_Table.begin(), m_Table.end(), id,
                             [](const VxResourceString& s, unsigned v) { return s.id < v; });
  return it != m_Table.end() && it->id == id ? &*it : nullptr;
}

QString VxResourceModule::Translate(const char* key) const {
  if (!m_pPack) return QString();
  return m_pPack->translate(m_Name.c_str(), key);
}

QString VxResourceModule::String(unsigned id) const {
  const QString translated = Translate(QByteArray::number(id).constData());
  if (!translated.isEmpty()) return translated;
  const VxResourceString* s = Find(id);
  return s != nullptr ? QString::fromUtf8(s->german) : QString();
}

QString VxResourceModule::Text(const char* key, const QString& german) const {
  const QString translated = Translate(key);
  return translated.isEmpty() ? german : translated;
}

void VxResourceModule::SetPack(std::unique_ptr<QTranslator> pack, QByteArray bytes, QString file, QString locale) {
  // The translator reads from the bytes: they go only after it.
  m_pPack = std::move(pack);
  m_PackBytes = std::move(bytes);
  m_PackFile = std::move(file);
  m_PackLocale = std::move(locale);
}

void VxResourceModule::Register() {
  std::lock_guard<std::mutex> lock(g_StartedMutex);
  if (std::find(g_Started.begin(), g_Started.end(), this) == g_Started.end()) g_Started.push_back(this);
}

std::vector<const VxResourceModule*> VxResourceModule::Started() {
  std::lock_guard<std::mutex> lock(g_StartedMutex);
  // Returns a copy, so callers walk the list without holding the lock.
  return g_Started;
}

const VxResourceModule* VxCurrentResourceModule() {
  return t_Overrides.empty() ? g_Default.load() : t_Overrides.back();
}

void VxSetDefaultResourceModule(const VxResourceModule* module) { g_Default = module; }

QString LoadResString(unsigned id) {
  const VxResourceModule* current = VxCurrentResourceModule();
  // Tests for the number, not for a non-empty text: an empty string in the current module is
  // returned and not replaced by another module's.
  if (current != nullptr && current->Find(id) != nullptr) return current->String(id);
  for (const VxResourceModule* module : VxResourceModule::Started())
    if (module->Find(id) != nullptr) return module->String(id);
  return QString();
}

CTemporaryResourceOverride::CTemporaryResourceOverride(const VxResourceModule& module) {
  t_Overrides.push_back(&module);
}

// Removes the top entry whichever module it is, so guards must end on their own thread in reverse
// order of creation.
CTemporaryResourceOverride::~CTemporaryResourceOverride() { t_Overrides.pop_back(); }
