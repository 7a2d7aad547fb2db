// Language packs: which codes are looked up, which messages a missing or
// unusable pack gives, and what a loaded pack translates.

#include "mfcutil/resources/VxLanguagePack.h"
#include "mfcutil/resources/VxMFCModule.h"
#include "mfcutil/resources/VxTranslationTemplate.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/CRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The registry key that SetLanguage writes to. LoadLanguageResourceDll takes no code as an
// argument, so the tests choose its language through the value VexaLanguage here.
const char* const kLumo = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo";

// The pack folder of the run, holding exactly the given built packs.
void UsePacks(const QStringList& names) {
  QDir folder(VxTestTranslationsFolder());
  // QFile::copy does not replace an existing file, so the old content has to go first. Otherwise
  // the second test that asks for VexaMFC_ENU.qm would fail in the copy below.
  folder.removeRecursively();
  QDir().mkpath(folder.path());
  // ASSERT_TRUE returns from the function it stands in, so this helper must return void. A failed
  // copy ends only the helper, and the calling test runs on with the packs copied so far.
  for (const QString& name : names)
    ASSERT_TRUE(QFile::copy(QString(VEXA_TEST_PACK_DIR) + "/" + name, folder.filePath(name))) << qPrintable(name);
}

// Null and "" are different inputs: null removes the value, while "" stores an empty one. The case
// table below uses both.
void SetLanguage(const char* code) {
  CRegistry reg;
  if (code == nullptr)
    reg.DeleteKey(kLumo, "VexaLanguage");
  else
    ASSERT_TRUE(reg.SaveKey(kLumo, "VexaLanguage", code));
}

QString Invalid(const char* file) {
  // The last literal is split before its final e because a hex escape takes as many hex digits as
  // follow. Written together, \xA9e would be read as one escape instead of a byte and a letter.
  return QString::fromUtf8("Error Loading Language DLL ") + file +
         " \nIsValidVersion() failed\n\n"
         "A part of VEXAMETRiC 10 will not switch into the desired language.\n"
         "Ein Teil von VEXAMETRiC 10 wird die Sprache nicht umschalten.\n"
         "Une partie de VEXAMETRiC 10 va pas changer dans la langue souhait\xC3\xA9"
         "e";
}

TEST(LanguagePack, CodesPacksAndTheirMessages) {
  // All three files are really there. The table expects NOL and N10 to be refused all the same, so
  // their messages come from the content of the packs and not from an absent file.
  UsePacks({"VexaMFC_ENU.qm", "VexaMFC_NOL.qm", "VexaMFC_N10.qm"});
  QFile garbage(VxTestTranslationsFolder() + "/VexaMFC_BAD.qm");
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  // Plain text under a pack's name: the file exists and can be read, but it is no translation. It
  // has to be closed before the loop so that the text is on disk when the loader opens it.
  garbage.write("this is no translation file");
  garbage.close();
  QDir().mkpath(VxTestTranslationsFolder() + "/VexaMFC_DIR.qm");  // exists, cannot be read

  const QString german401 = QString::fromUtf8("Wollen Sie die ausgewählten Daten wirklich löschen ?");
  // One stored code and its expected result. loaded is compared with the loader's return value and
  // also decides what HasPack must answer.
  struct Case {
    const char* code;  // null: no value
    int loaded;
    QString message;  // "" for none
    QString text401;
  };
  // No value, an empty value and the two-letter EN stay German without a message. Other codes that
  // cannot be loaded stay German with exactly one message. For DIR the second line is the system's
  // error text instead of the IsValidVersion line: mid() cuts Invalid("") at its first double line
  // break, which keeps just the break and the three sentences. "../ENU" must fail although
  // VexaMFC_ENU.qm lies in the folder.
  const Case cases[] = {
      {nullptr, 0, "", german401},
      {"", 0, "", german401},
      {"EN", 0, "", german401},
      {"ITA", 0, Invalid("VexaMFC_ITA.qm"), german401},
      {"NOL", 0, Invalid("VexaMFC_NOL.qm"), german401},
      {"N10", 0, Invalid("VexaMFC_N10.qm"), german401},
      {"BAD", 0, Invalid("VexaMFC_BAD.qm"), german401},
      {"../ENU", 0, Invalid("VexaMFC_../ENU.qm"), german401},
      {"DIR", 0,
       QString::fromUtf8("Error Loading Language DLL VexaMFC_DIR.qm \n") +
           QString::fromLocal8Bit(std::strerror(EISDIR)) + Invalid("").mid(Invalid("").indexOf("\n\n")),
       german401},
      {"ENU", 1, "", "Do you really want to delete the selected data ?"},
  };
  for (const Case& c : cases) {
    SetLanguage(c.code);
    // A new module for each case, so that HasPack and the text of 401 depend on this case's load
    // alone.
    VxResourceModule module("VexaMFC", VxMFCModule().Table());
    // Must exist before the load, whose messages it collects. It is created anew in each pass, so
    // the comparison sees one case's messages only.
    VxCapturedMessages messages;
    EXPECT_EQ(LoadLanguageResourceDll(module, false), c.loaded) << (c.code ? c.code : "(none)");
    EXPECT_EQ(messages.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
        << (c.code ? c.code : "(none)");
    EXPECT_EQ(module.String(401), c.text401) << (c.code ? c.code : "(none)");
    EXPECT_EQ(module.HasPack(), c.loaded == 1);
  }
  // The registry value outlives the test, so it is removed to keep the last code, ENU, from
  // reaching a later test.
  SetLanguage(nullptr);
}

TEST(LanguagePack, LoadedPackTranslatesAndFallsBackToGerman) {
  UsePacks({"VexaMFC_ENU.qm"});
  VxResourceModule module("VexaMFC", VxMFCModule().Table());
  // The code is passed directly here, so this test does not need SetLanguage. ASSERT stops the
  // test on failure, since the checks below all presume a loaded pack.
  ASSERT_EQ(VxLoadLanguagePack(module, "ENU", false), 1);
  EXPECT_EQ(module.PackLocale(), "en_US");
  EXPECT_TRUE(module.PackFile().endsWith("/VexaMFC_ENU.qm"));
  EXPECT_EQ(module.String(100), "English: Select this line for English");
  EXPECT_EQ(module.String(404), "Page %d");
  // Numbers and keys the pack lacks: the German texts.
  EXPECT_EQ(module.String(403), "VEXAMETRIC 10");
  EXPECT_EQ(module.String(449), "Eigene Farbe...");
  // A number that neither the pack nor the German table has gives an empty string.
  EXPECT_EQ(module.String(9999), "");
  // Text() is asked by key and gets the German text along with it. The pack knows the first key
  // and its English wins; it lacks the second, and the German argument comes back unchanged.
  EXPECT_EQ(module.Text("M450.35205", "Spalte aufsteigend sortieren"), "Sort column ascending");
  EXPECT_EQ(module.Text("D451.1", QString::fromUtf8("Übernehmen")), QString::fromUtf8("Übernehmen"));
  EXPECT_EQ(VxMFCModule().Find(404)->style, VxTextStyle::Printf);
}

TEST(LanguagePack, ResourceScopesChooseTheModule) {
  UsePacks({"VexaMFC_ENU.qm"});
  VxResourceModule mfc("VexaMFC", VxMFCModule().Table());
  ASSERT_EQ(VxLoadLanguagePack(mfc, "ENU", false), 1);
  // It shares the number 401 with the other module but has a different text, so each answer below
  // shows which module was asked.
  VxResourceModule other("VexaScopeTest", {{401, "Anderer Text", VxTextStyle::Plain}});
  // The default is kept as a pointer to this local object. It has to be reset before the test
  // returns, which the last line does.
  VxSetDefaultResourceModule(&other);
  EXPECT_EQ(LoadResString(401), "Anderer Text");
  {
    CResourceDll scope(mfc);
    EXPECT_EQ(VxCurrentResourceModule(), &mfc);
    EXPECT_EQ(LoadResString(401), "Do you really want to delete the selected data ?");
    {
      // Scopes nest: the inner one covers the outer until its brace closes, and then the outer
      // module answers again, not the default.
      CTemporaryResourceOverride inner(other);
      EXPECT_EQ(LoadResString(401), "Anderer Text");
    }
    EXPECT_EQ(LoadResString(401), "Do you really want to delete the selected data ?");
  }
  EXPECT_EQ(VxCurrentResourceModule(), &other);
  // switchNow makes the module the default at once.
  VxResourceModule switched("VexaMFC", VxMFCModule().Table());
  ASSERT_EQ(VxLoadLanguagePack(switched, "ENU", true), 1);
  EXPECT_EQ(VxCurrentResourceModule(), &switched);
  VxSetDefaultResourceModule(nullptr);
}

TEST(LanguagePack, StartWithoutPackIsGermanWithQtsGermanTexts) {
  SetLanguage(nullptr);
  VxCapturedMessages messages;
  // 0 means that no pack was loaded. That is the normal German start, so no message may appear
  // either.
  EXPECT_EQ(InitModule(), 0);
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_EQ(VxQtTranslationLanguage(), "de");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Ja");
  EXPECT_EQ(LoadResString(447), "Weiss");  // the started module answers without a scope
}

TEST(LanguagePack, LanguageListSkipsGermanAndUnusablePacks) {
  // Four packs are put in the folder and two may be listed: DEU is left out as the built-in
  // language, NOL because the loader refuses it.
  UsePacks({"VexaMFC_ENU.qm", "VexaMFC_FRA.qm", "VexaMFC_DEU.qm", "VexaMFC_NOL.qm"});
  const std::vector<VxLanguageEntry> list = VxListLanguages("VexaMFC");
  // ASSERT, because the lines below index the list and would read past its end if it were shorter.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].code, "ENU");
  // The shown name is the pack's own text number 100, the same one that the loaded module gives
  // above.
  EXPECT_EQ(list[0].name, "English: Select this line for English");
  EXPECT_EQ(list[1].code, "FRA");
  // A known code gives its locale and an unknown one an empty string.
  EXPECT_EQ(VxLocaleOfLanguageCode("ESP"), "es_ES");
  EXPECT_EQ(VxLocaleOfLanguageCode("XYZ"), "");
}

TEST(LanguagePack, TemplateHoldsEveryNumberWithItsGermanText) {
  const QString ts = VxTranslationTemplate(VxMFCModule(), "en_US");
  QXmlStreamReader xml(ts);
  int messages = 0;
  QString context, source, comment, language;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"TS") language = xml.attributes().value("language").toString();
    // readElementText leaves the reader on the end tag of the same element. The name is therefore
    // unchanged for the ifs that follow, and at most one of them acts in each pass.
    if (xml.name() == u"name") context = xml.readElementText();
    if (xml.name() == u"source") {
      source = xml.readElementText();
      ++messages;
    }
    // source still holds the number read last, so this works because the extracomment follows the
    // source of its own message.
    if (xml.name() == u"extracomment" && source == "402") comment = xml.readElementText();
  }
  // atEnd() is also true after a parse error. Without this check a broken template would show up
  // only as a wrong count.
  ASSERT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
  EXPECT_EQ(language, "en_US");
  EXPECT_EQ(context, "VexaMFC");
  // One source element for each table entry: a number left out or written twice changes the count.
  EXPECT_EQ(messages, static_cast<int>(VxMFCModule().Table().size()));
  EXPECT_EQ(comment, VxMFCModule().String(402));
}

}  // namespace

namespace {

TEST(LanguagePack, TemplateProgramWritesOneModule) {
  auto run = [](std::vector<const char*> args, std::string* output) {
    // The tool expects a main-style argument list, so the program name goes in front and the tests
    // give only the real arguments.
    args.insert(args.begin(), "vexats");
    std::ostringstream out, err;
    const int status =
        VxTranslationTemplateTool({&VxMFCModule()}, static_cast<int>(args.size()), args.data(), out, err);
    *output = out.str() + err.str();
    return status;
  };
  std::string output;
  // The three calls cover the exit codes: 0 for a written template, 1 for an unknown module, where
  // the known ones are listed, and 2 for a call without arguments.
  EXPECT_EQ(run({"VexaMFC", "fr_FR"}, &output), 0);
  EXPECT_NE(output.find("language=\"fr_FR\""), std::string::npos);
  EXPECT_NE(output.find("<source>35205</source>"), std::string::npos);
  EXPECT_EQ(run({"VexaGUI"}, &output), 1);
  EXPECT_NE(output.find("known: VexaMFC"), std::string::npos);
  EXPECT_EQ(run({}, &output), 2);
}

}  // namespace
