// The language loader's operations per module, and the language dialog:
// pack names, the key each module reads, loading, listing and the choice
// that the dialog stores.

#include "mfcutil/resources/CVexaLangDlg.h"
#include "mfcutil/resources/VxLanguageChoice.h"
#include "mfcutil/resources/VxLanguageDll.h"
#include "mfcutil/resources/VxLanguagePack.h"
#include "mfcutil/resources/VxMFCModule.h"
#include "mfcutil/resources/VxVexaLang.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/CRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// The two keys hold the same value for different modules: the tools plug-in reads kPlain, the CAD
// plug-in and the language dialog read kLumo. Code that stores a choice must therefore write both.
const char* const kLumo = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo";
const char* const kPlain = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10";

// The run's pack folder, holding exactly the given built packs.
void UsePacks(const QStringList& names) {
  // The folder is emptied first, because a pack left by an earlier test would be found and loaded
  // as well.
  QDir folder(VxTestTranslationsFolder());
  folder.removeRecursively();
  QDir().mkpath(folder.path());
  for (const QString& name : names)
    ASSERT_TRUE(QFile::copy(QString(VEXA_TEST_PACK_DIR) + "/" + name, folder.filePath(name))) << qPrintable(name);
}

// Sets "VexaLanguage" under a key; null deletes it.
void Store(const char* key, const char* code) {
  CRegistry reg;
  if (code == nullptr)
    reg.DeleteKey(key, "VexaLanguage");
  else
    ASSERT_TRUE(reg.SaveKey(key, "VexaLanguage", code));
}

std::string Stored(const char* key) {
  std::string text = "(none)";
  CRegistry().LoadKey(key, "VexaLanguage", text);
  return text;
}

// A module as a CAD plug-in starts it: its name and its own instance.
struct StartedModule {
  // The registered instance is a pointer to the member, so a StartedModule must stay where it was
  // made. Text 200 is the built-in German one that shows as long as no pack replaces it.
  explicit StartedModule(const char* fileName, const char* name = "VexaTool")
      : module(name, {{200, "Lotlinie", VxTextStyle::Plain}}) {
    SetResourceDllInstance(module, &module);
    SetResourceDllModuleName(module, fileName);
  }
  VxResourceModule module;
};

TEST(LanguageDll, PackNames) {
  struct Case {
    const char* path;
    const char* code;
    const char* extension;
    const char* name;
  };
  // The code goes behind the last part of the file name, and only the last extension is replaced:
  // "a.b.c" becomes "a.b_ITA.qm". The wildcard "*" is treated like any code, which yields the
  // search pattern for listing packs.
  const Case cases[] = {
      {"/opt/vexa/VexaTool.arx", "ENU", "", "/opt/vexa/VexaTool_ENU.arx"},  // the path's own extension
      {"VexaTool.arx", "ENU", ".qm", "VexaTool_ENU.qm"},
      {"VexaAcad.arx", "FRA", ".qm", "VexaAcad_FRA.qm"},
      {"VexaTool.arx", "", ".qm", ""},  // no code, no name
      {"VexaMFC", "*", ".qm", "VexaMFC_*.qm"},
      {"/opt/vexa.10/VexaMFC", "ENU", "", "/opt/vexa.10/VexaMFC_ENU"},  // a dot of the folder is no extension
      {"a.b.c", "ITA", ".qm", "a.b_ITA.qm"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeLanguageDllName(c.path, c.code, c.extension), c.name) << c.path;

  struct CodeCase {
    const char* file;
    const char* code;
  };
  const CodeCase codes[] = {
      {"VexaMFC_ENU.qm", "ENU"},
      {"/opt/vexa/Vexa_MFC_ENU.qm", "MFC_ENU"},              // everything after the first "_"
      {"/opt/vexa_x/VexaMFC.qm", "/opt/vexa_x/VexaMFC.qm"},  // no "_" in the base name: the whole name
      {"", ""},
  };
  for (const CodeCase& c : codes) EXPECT_EQ(GetLanguageCodeFromDllName(c.file), c.code) << c.file;
}

TEST(LanguageDll, ModuleStateAndTheKeyEachModuleReads) {
  StartedModule tools("VexaTool.arx");
  EXPECT_EQ(GetResourceDllModuleName(tools.module), "VexaTool.arx");
  EXPECT_EQ(GetResourceDllInstance(tools.module), &tools.module);
  SetResourceDllInstance(tools.module, nullptr);  // a null instance keeps the old one
  EXPECT_EQ(GetResourceDllInstance(tools.module), &tools.module);

  StartedModule acad("VexaAcad.arx", "VexaAcad");
  struct Case {
    const char* lumo;
    const char* plain;
    std::string toolsCode, acadCode;
    bool toolsSelected, acadSelected;
  };
  // A stored code and a selected language are different things. "EN" is returned as the code but
  // selects nothing, as it has fewer than three characters; "ITAL" is longer and does count.
  const Case cases[] = {
      {nullptr, nullptr, "", "", false, false},
      {"ENU", nullptr, "", "ENU", false, true},  // the tools plug-in reads the key without "Lumo"
      {nullptr, "FRA", "FRA", "", true, false},
      {"EN", "ITAL", "ITAL", "EN", true, false},  // two characters mean German
  };
  for (const Case& c : cases) {
    // Both keys are written for every case, and null deletes the value, so nothing from the case
    // before can leak into this one.
    Store(kLumo, c.lumo);
    Store(kPlain, c.plain);
    EXPECT_EQ(GetLanguageCode(tools.module), c.toolsCode);
    EXPECT_EQ(GetLanguageCode(acad.module), c.acadCode);
    EXPECT_EQ(IsLanguageSelected(tools.module), c.toolsSelected);
    EXPECT_EQ(IsLanguageSelected(acad.module), c.acadSelected);
    // The pack name is built from any code that is not empty. Even "EN", which selects no
    // language, gives "VexaAcad_EN.qm".
    EXPECT_EQ(GetLanguageDllName(acad.module, "VexaAcad.arx"),
              c.acadCode.empty() ? "" : QString::fromStdString("VexaAcad_" + c.acadCode + ".qm"));
  }
  // One call writes the code under both keys, so the plug-ins cannot end up with different
  // languages.
  EXPECT_EQ(SetLanguageCode("ESP"), 1);
  EXPECT_EQ(Stored(kLumo), "ESP");
  EXPECT_EQ(Stored(kPlain), "ESP");
  Store(kLumo, nullptr);
  Store(kPlain, nullptr);
}

TEST(LanguageDll, LoadingThePackOfTheModuleName) {
  UsePacks({"VexaTool_ENU.qm"});
  // Only the English pack is in the folder, so the Italian code is valid but finds no file. This
  // is the one case that gives a message; a missing or short code falls back to German without a
  // word.
  const QString missing =
      QString::fromUtf8("Error Loading Language DLL VexaTool_ITA.qm \nIsValidVersion() failed\n\n") + kVxLanguageNotice;
  struct Case {
    const char* code;  // under the tools plug-in's key
    int loaded;
    QString message;
    QString text200;
  };
  const Case cases[] = {
      {nullptr, 0, "", "Lotlinie"},    {"", 0, "", "Lotlinie"},
      {"EN", 0, "", "Lotlinie"},  // too short: German, silently
      {"ITA", 0, missing, "Lotlinie"}, {"ENU", 1, "", "Plumb line"},
  };
  for (const Case& c : cases) {
    Store(kPlain, c.code);
    // Each case needs a fresh module, because a loaded pack stays with its module and would answer
    // for the next case.
    StartedModule tools("VexaTool.arx");
    // Has to exist before the load so that the error message is collected here.
    VxCapturedMessages messages;
    EXPECT_EQ(LoadLanguageDll(tools.module, false), c.loaded) << (c.code ? c.code : "(none)");
    EXPECT_EQ(messages.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(tools.module.String(200), c.text200);
    EXPECT_EQ(GetResourceDllInstance(tools.module), &tools.module);
  }
  Store(kPlain, nullptr);
}

TEST(LanguageDll, APackStaysForTheModulesLife) {
  UsePacks({"VexaTool_ENU.qm"});
  VxResourceModule other("VexaOther", {});
  // Another module is made the default so that the checks can see whether a load switches it or
  // not.
  VxSetDefaultResourceModule(&other);
  StartedModule tools("VexaTool.arx");
  Store(kPlain, "ENU");
  ASSERT_EQ(LoadLanguageDll(tools.module, false), 1);
  EXPECT_EQ(VxCurrentResourceModule(), &other);  // no switch asked for

  // Loading again reads nothing: the pack may be gone by now.
  QDir(VxTestTranslationsFolder()).removeRecursively();
  {
    VxCapturedMessages messages;
    // The pack's folder is gone, so the result 1 can only come from the pack already held by the
    // module. The second argument true now makes this module the default one.
    EXPECT_EQ(LoadLanguageDll(tools.module, true), 1);
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(VxCurrentResourceModule(), &tools.module);
  }
  // Without a language the module that loaded a pack becomes the default
  // again, whatever the switch says.
  VxSetDefaultResourceModule(&other);
  Store(kPlain, nullptr);
  EXPECT_EQ(LoadLanguageDll(tools.module, false), 0);
  EXPECT_EQ(VxCurrentResourceModule(), &tools.module);

  // A failed load forgets the pack: a later start without a language
  // switches nothing.
  VxSetDefaultResourceModule(&other);
  // Unlike the English code above, which was already loaded, a different code makes the module
  // look for a new file. There is none, and one message follows.
  Store(kPlain, "FRA");
  {
    VxCapturedMessages messages;
    EXPECT_EQ(LoadLanguageDll(tools.module, false), 0);
    EXPECT_EQ(messages.Texts().size(), 1);
  }
  Store(kPlain, nullptr);
  EXPECT_EQ(LoadLanguageDll(tools.module, false), 0);
  EXPECT_EQ(VxCurrentResourceModule(), &other);
  // The default is a pointer to "other", a local of this test, and must not be left behind when
  // that is destroyed.
  VxSetDefaultResourceModule(nullptr);
}

TEST(LanguageDll, ListingPacksAndTheirLines) {
  UsePacks({"VexaMFC_FRA.qm", "VexaMFC_ENU.qm", "VexaMFC_DEU.qm", "VexaMFC_NOL.qm", "VexaTool_ENU.qm"});
  // The name fits the search pattern but the content is no pack, so the listing has to open each
  // file and cannot go by names alone.
  QFile garbage(VxTestTranslationsFolder() + "/VexaMFC_BAD.qm");
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("no pack");
  garbage.close();

  QStringList languages{"stale"}, files{"stale"};
  // Of the five files that fit the pattern, the garbage and the NOL pack are left out. The rest
  // come sorted by file name, not in the order they were copied, and both lists are emptied first,
  // so "stale" is gone.
  EXPECT_EQ(FindVersionedFiles(languages, files, "VexaMFC_*.qm"), 3);
  EXPECT_EQ(files, QStringList({"VexaMFC_DEU.qm", "VexaMFC_ENU.qm", "VexaMFC_FRA.qm"}));
  EXPECT_EQ(languages, QStringList({"Deutsch", "American English", QString::fromUtf8("français")}));

  QString text = "stale";
  EXPECT_TRUE(GetLanguageDllString("VexaMFC_ENU.qm", text, 100));
  EXPECT_EQ(text, "English: Select this line for English");
  EXPECT_TRUE(GetLanguageDllString("VexaMFC_ENU.qm", text, 9999));  // a missing string is empty
  EXPECT_EQ(text, "");
  EXPECT_FALSE(GetLanguageDllString("VexaMFC_NOL.qm", text, 100));
  EXPECT_FALSE(GetLanguageDllString("VexaMFC_XYZ.qm", text, 100));

  // German builds are skipped; the lists are appended to.
  QStringList lines{"first"}, codes{""};
  // The result counts the packs added, here 2, and not the three entries the lists then have.
  // Lines and codes grow together, so one index serves both.
  EXPECT_EQ(EnumLanguageDlls(lines, codes, "VexaMFC", 100), 2);
  EXPECT_EQ(codes, QStringList({"", "ENU", "FRA"}));
  EXPECT_EQ(lines[1], "English: Select this line for English");
  // The tools plug-in's packs are its own.
  QStringList toolLines, toolCodes;
  // The extension ".arx" of the module name is dropped before the packs are searched.
  EXPECT_EQ(EnumLanguageDlls(toolLines, toolCodes, "VexaTool.arx", 100), 1);
  EXPECT_EQ(toolCodes, QStringList{"ENU"});
}

// Puts files into the program's folder (the second pack folder) while it
// lives.
class ProgramFolderPacks {
 public:
  void Add(const QString& built, const QString& name) {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    // QFile::copy does not overwrite, so a file left by a broken run would make the copy fail.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QString(VEXA_TEST_PACK_DIR) + "/" + built, path));
    m_Files << path;
  }
  // The program's folder is shared by all tests of the run; packs left in it would turn up in
  // their lists.
  ~ProgramFolderPacks() {
    for (const QString& path : m_Files) QFile::remove(path);
  }

 private:
  QStringList m_Files;
};

TEST(LanguageDll, APackInTwoFoldersIsListedOnce) {
  UsePacks({"VexaMFC_ENU.qm"});
  ProgramFolderPacks program;
  // French content under the English name makes the two files tell apart: if this one were read,
  // the line checked below would be the French one.
  program.Add("VexaMFC_FRA.qm", "VexaMFC_ENU.qm");  // hidden by the first folder's pack
  program.Add("VexaMFC_FRA.qm", "VexaMFC_ZZF.qm");
  QStringList lines, codes;
  EXPECT_EQ(EnumLanguageDlls(lines, codes, "VexaMFC", 100), 2);
  EXPECT_EQ(codes, QStringList({"ENU", "ZZF"}));
  EXPECT_EQ(lines[0], "English: Select this line for English");
}

TEST(LanguageChoice, SelectionFollowsTheStoredCodeExactly) {
  UsePacks({"VexaMFC_FRA.qm", "VexaMFC_ENU.qm", "VexaMFC_DEU.qm"});
  struct Case {
    const char* stored;
    int selected;
  };
  // The codes are listed as "", ENU, FRA, so the index is the place in this order. The comparison
  // minds case, and a code without a pack, such as "XYZ", falls back to German at 0.
  const Case cases[] = {{nullptr, 0}, {"", 0}, {"ENU", 1}, {"FRA", 2}, {"enu", 0}, {"XYZ", 0}};
  for (const Case& c : cases) {
    Store(kLumo, c.stored);
    Store(kPlain, "FRA");  // the tools plug-in's key plays no part
    VxLanguageChoice choice;
    choice.Load();
    EXPECT_EQ(choice.Lines()[0], QString::fromUtf8("Deutsch: Wählen Sie diese Zeile für Deutsch"));
    EXPECT_EQ(choice.Codes(), QStringList({"", "ENU", "FRA"}));
    EXPECT_EQ(choice.Selected(), c.selected) << (c.stored ? c.stored : "(none)");
  }
  EXPECT_EQ(VxLanguageChoice::IndexOfCode({"", "ENU", "ENU"}, "ENU"), 2);  // the last one

  // German stores "" under both keys; no selection stores nothing.
  VxLanguageChoice choice;
  choice.Load();
  choice.Select(0);
  choice.Store();
  EXPECT_EQ(Stored(kLumo), "");
  EXPECT_EQ(Stored(kPlain), "");
  Store(kLumo, "ENU");
  // An index of -1 stands for no selection. Store then writes nothing, so the ENU set just before
  // stays.
  choice.Select(-1);
  choice.Store();
  EXPECT_EQ(Stored(kLumo), "ENU");
  Store(kLumo, nullptr);
  Store(kPlain, nullptr);
}

TEST(LanguageChoice, DialogListsGermanFirstAndOkStoresTheSelection) {
  UsePacks({"VexaMFC_FRA.qm", "VexaMFC_ENU.qm", "VexaMFC_DEU.qm"});
  // Must come before the dialog is made, as the stored code decides which row is current.
  Store(kLumo, "ENU");
  {
    CVexaLangDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "VEXAMETRiC 10 Sprache - Language");
    auto* list = dialog.findChild<QListWidget*>("list1000");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Deutsch: Wählen Sie diese Zeile für Deutsch"));
    EXPECT_EQ(list->item(1)->text(), "English: Select this line for English");
    EXPECT_EQ(list->currentRow(), 1);
    dialog.show();
    // Row 2 is French, different from the preselected row 1, so the stored value shows that the
    // new selection counted.
    list->setCurrentRow(2);
    QTest::mouseClick(dialog.findChild<QPushButton*>("button1"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(Stored(kLumo), "FRA");
  EXPECT_EQ(Stored(kPlain), "FRA");
  {
    CVexaLangDlg dialog;
    dialog.show();
    // A different row is chosen before cancelling; otherwise an unwanted store would write the
    // same code and go unnoticed.
    dialog.findChild<QListWidget*>("list1000")->setCurrentRow(0);
    QTest::mouseClick(dialog.findChild<QPushButton*>("button2"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  EXPECT_EQ(Stored(kLumo), "FRA");  // "Abbrechen" stores nothing
  Store(kLumo, nullptr);
  Store(kPlain, nullptr);
}

TEST(LanguageChoice, ProgramNotesItsFolderAndStoresTheChoice) {
  UsePacks({"VexaMFC_ENU.qm"});
  Store(kLumo, nullptr);
  // Set up before the program starts, since VxVexaLangMain shows its dialog modally and returns
  // only once it is answered.
  VxAnswerNextModal([](QWidget* dialog) {
    auto* list = dialog->findChild<QListWidget*>("list1000");
    EXPECT_EQ(list->currentRow(), 0);  // nothing stored: German
    list->setCurrentRow(1);
    QTest::mouseClick(dialog->findChild<QPushButton*>("button1"), Qt::LeftButton);
  });
  EXPECT_EQ(VxVexaLangMain(), 0);
  EXPECT_EQ(Stored(kLumo), "ENU");
  EXPECT_EQ(Stored(kPlain), "ENU");
  std::string folder, theo;
  CRegistry().LoadKey(kPlain, "VexaPath", folder);
  CRegistry().LoadKey(kPlain, "VxTheoPath", theo);
  // The folder is noted with a slash at its end, and both values hold the same path.
  EXPECT_EQ(folder, (QCoreApplication::applicationDirPath() + "/").toStdString());
  EXPECT_EQ(theo, folder);
  Store(kLumo, nullptr);
  Store(kPlain, nullptr);
}

}  // namespace
