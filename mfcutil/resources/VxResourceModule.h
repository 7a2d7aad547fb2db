#pragma once
// The texts of one Qt library of the system ("module": VexaMFC, VexaGUI,
// VexaGUI2, VexaOpenGL, Vx10): its built-in German strings by number, and the
// language pack that translates them once it is loaded (VxLanguagePack.h).
//
// Strings are looked up in the thread's current module: the module of the
// innermost CTemporaryResourceOverride (or CResourceDll) on the thread's
// stack, else the process's default module. A number the current module
// does not have is looked for in every module that was started, in the
// order of their start. A number that a loaded pack lacks falls back to the
// German text.
//
// In a pack the context is the module's name and the source is the number
// as text ("401"); dialog and menu texts use keys "D<dialog>.<control>" and
// "M<menu>.<command>" ("D947.1921", "M450.35205").

#include <QByteArray>
#include <QString>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

// How a string takes its arguments.
enum class VxTextStyle {
  Plain,    // no arguments
  Printf,   // "Seite %d"
  Numbered  // "Kann das Bild %1 nicht laden."
};

struct VxResourceString {
  unsigned id;
  const char* german;  // UTF-8, exactly as the program shows it
  VxTextStyle style;
};

class VxResourceModule {
 public:
  VxResourceModule(std::string name, std::vector<VxResourceString> table);
  VxResourceModule(const VxResourceModule&) = delete;
  VxResourceModule& operator=(const VxResourceModule&) = delete;

  // The base name of the module's packs ("VexaMFC" for "VexaMFC_ENU.qm").
  const std::string& Name() const { return m_Name; }
  const std::vector<VxResourceString>& Table() const { return m_Table; }
  const VxResourceString* Find(unsigned id) const;

  // The text of a number: the pack's when it has one, else the German one;
  // "" when the module has no such number.
  QString String(unsigned id) const;
  // A dialog or menu text by its key; german when the pack lacks it.
  QString Text(const char* key, const QString& german) const;

  bool HasPack() const { return m_pPack != nullptr; }
  // The pack's file and locale ("en_US"); empty without a pack.
  const QString& PackFile() const { return m_PackFile; }
  const QString& PackLocale() const { return m_PackLocale; }
  // Takes a loaded pack (with the bytes it was loaded from, which it reads
  // from) as the module's translation.
  void SetPack(std::unique_ptr<QTranslator> pack, QByteArray bytes, QString file, QString locale);

  // What the language loader keeps for the module (VxLanguageDll.h); one
  // per module, since several modules with their own packs share a process.
  struct LoaderState {
    std::string moduleName;                      // the module's file name, "VexaTool.arx"
    const VxResourceModule* instance = nullptr;  // what the module's guards install
    QString loadedPack;                          // the pack loaded last; "" before and after a failed load
  };
  LoaderState& Loader() { return m_Loader; }
  const LoaderState& Loader() const { return m_Loader; }

  // Adds the module to the process's modules (once); InitModule does this.
  void Register();
  // The started modules in the order of their start.
  static std::vector<const VxResourceModule*> Started();

 private:
  QString Translate(const char* key) const;

  std::string m_Name;
  std::vector<VxResourceString> m_Table;  // sorted by number
  std::unique_ptr<QTranslator> m_pPack;
  QByteArray m_PackBytes;
  QString m_PackFile;
  QString m_PackLocale;
  LoaderState m_Loader;
};

// The module of the calling thread's innermost override, else the default
// module; null when there is neither.
const VxResourceModule* VxCurrentResourceModule();
// The module used when a thread has no override (the program's own).
void VxSetDefaultResourceModule(const VxResourceModule* module);

// The text of a number from the current module (see above); "" when no
// started module has it.
QString LoadResString(unsigned id);

// Makes a module the calling thread's current module for the guard's life.
class CTemporaryResourceOverride {
 public:
  explicit CTemporaryResourceOverride(const VxResourceModule& module);
  CTemporaryResourceOverride(const CTemporaryResourceOverride&) = delete;
  CTemporaryResourceOverride& operator=(const CTemporaryResourceOverride&) = delete;
  virtual ~CTemporaryResourceOverride();
};

// The guard that code puts on the stack around loading its own texts.
class CResourceDll : public CTemporaryResourceOverride {
 public:
  using CTemporaryResourceOverride::CTemporaryResourceOverride;
};
