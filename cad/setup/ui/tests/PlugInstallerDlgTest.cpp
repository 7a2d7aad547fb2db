// Dialog 19 offscreen: its texts, the module list with its header, the
// host list, the check boxes and "Registrieren!" through the view.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "cad/setup/CEnvironment.h"
#include "cad/setup/ui/CVxPlugInstallerDlg.h"
#include "mfcutil/gdi/VxDialogUnits.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/CRegistry.h"
#include "platform/registry/VxRegBackend.h"

namespace {

// Each test gets its own fixture object, so the temporary folder, which QTemporaryDir deletes on
// destruction, isn't shared between tests.
class PlugInstallerDlg : public ::testing::Test {
 protected:
  // The memory backend must be in place before the first SaveKey, so that the keys land there and
  // not in the machine's registry.
  void SetUp() override {
    VxSetRegistryBackend(std::make_shared<VxRegMemoryBackend>());
    ASSERT_TRUE(m_Scratch.isValid());
    m_Folder = m_Scratch.path() + "/plugins/";
    QDir().mkpath(m_Folder);
    // Two of these files are expected in the module list. VexaLoad2018.arx is there to show that
    // it gets no line of its own.
    for (const char* name : {"VexaTool2018.arx", "VexaLoad2018.arx", "VexaToolV17.brx"})
      std::ofstream((m_Folder + name).toStdString()) << "";
    // Each key stands for one host the dialog should find: R22.0 becomes "AutoCAD 2018", V17x64
    // "BricsCAD V17" and V13x64 "BricsCAD V13". They are spread over both roots, so the search has
    // to cover the machine and the user.
    const CRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.SaveKey("SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-VX10:407", "ProductName", "VxCad"));
    const CRegistry user(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.SaveKey("Software\\Bricsys\\Bricscad\\V17x64\\VxCad", "ProductName", "VxCad"));
    // This entry belongs to another application in the profile "Default". It is what makes the
    // migration fix ask its question in the registration test.
    ASSERT_TRUE(user.SaveKey("Software\\Bricsys\\Bricscad\\V13x64\\Default\\Applications\\Other", "x", "1"));
  }
  void TearDown() override { VxSetRegistryBackend(nullptr); }

  VxPlugInstLog Log() const { return VxPlugInstLog((m_Scratch.path() + "/PlugInst.log").toStdString()); }

  template <class T>
  static T* Child(QWidget& dialog, const char* name) {
    // Finds a control by its object name, so these names are part of what the dialog must keep. A
    // missing one is reported with the name that was looked for.
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  static QStringList Lines(QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }

  QTemporaryDir m_Scratch;
  QString m_Folder;
};

}  // namespace

TEST_F(PlugInstallerDlg, ShowsItsTextsTheModulesAndTheHosts) {
  CVxPlugInstallerDlg dialog(m_Folder, nullptr, Log());
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("VEXAMETRIC 10 - 64 Bit Applikationen in CAD registrieren"));
  const struct {
    const char* name;
    const char* text;
  } labels[] = {
      {"label1010", "Wählen Sie das Verzeichnis mit den VEXAMETRIC 10 - AutoCad Applikationen aus"},
      {"labelFolder", "Aktueller Pfad:"},
      {"label1016", "Erkannte 64 Bit CAD Programme"},
  };
  for (const auto& label : labels) EXPECT_EQ(Child<QLabel>(dialog, label.name)->text(), QString::fromUtf8(label.text));
  EXPECT_EQ(Child<QPushButton>(dialog, "button1005")->text(), "...");
  EXPECT_EQ(Child<QPushButton>(dialog, "button1003")->text(), "Registrieren!");
  EXPECT_EQ(Child<QPushButton>(dialog, "button2")->text(), "Beenden");
  EXPECT_TRUE(Child<QPushButton>(dialog, "button1003")->isEnabled());
  auto* migration = Child<QCheckBox>(dialog, "check1014");
  auto* path = Child<QCheckBox>(dialog, "check1018");
  EXPECT_EQ(migration->text(), "BricsCAD Migrationsproblem beheben.");
  EXPECT_EQ(path->text(), "System Umgebungsvariable PATH anpassen");
  // The starting values come from the model: the migration fix is off until the user asks for it,
  // while the path update is on.
  EXPECT_FALSE(migration->isChecked());
  EXPECT_TRUE(path->isChecked());
  auto* folder = Child<QLineEdit>(dialog, "edit1006");
  EXPECT_TRUE(folder->isReadOnly());
  EXPECT_EQ(folder->text(), m_Folder);

  auto* modules = Child<QListWidget>(dialog, "list1004");
  EXPECT_EQ(modules->selectionMode(), QAbstractItemView::NoSelection);
  // The header is the list's first item, and an empty item stands before each of the two modules
  // here. The tabs must still be in the item text, as only the delegate expands them.
  EXPECT_EQ(Lines(modules), (QStringList{"AutoCAD Plugin     \t  Beschreibung           \tKommando", "",
                                         "VexaTool2018.arx   \t VEXAMETRIC CAD Tools \t(vexatools)", "",
                                         "VexaToolV17.brx    \t VEXAMETRIC CAD Tools \t(vexatools)"}));
  // The tab stops at 105 and 215 dialog units of the list's font.
  const VxDialogBaseUnits base = VxDialogBaseUnitsOf(modules->font());
  const QList<qreal> stops = VxModuleListTabStops(modules->font());
  ASSERT_EQ(stops.size(), 2);
  EXPECT_DOUBLE_EQ(stops[0], 105.0 * base.x / 4.0);
  EXPECT_DOUBLE_EQ(stops[1], 215.0 * base.x / 4.0);
  EXPECT_EQ(Lines(Child<QListWidget>(dialog, "list1015")),
            (QStringList{"AutoCAD 2018", "BricsCAD V13", "BricsCAD V17"}));

  // Drawn: each column of the header starts right after its tab stop, with
  // blank pixels just before it.
  dialog.show();
  // The item rectangles and the picture are only meaningful once the window has been laid out and
  // shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QImage shot = modules->viewport()->grab().toImage();
  const QRect row = modules->visualItemRect(modules->item(0));
  const int left = row.left() + 2;  // the delegate's margin
  // A column of pixels counts as inked when at least one pixel within the header row is darker
  // than mid-grey, which assumes dark text on a light background.
  auto inked = [&](int x) {
    for (int y = row.top(); y <= row.bottom(); ++y)
      if (qGray(shot.pixel(x, y)) < 128) return true;
    return false;
  };
  for (qreal stop : stops) {
    SCOPED_TRACE(stop);
    // With left at 2 and a stop at 210, at is 212: columns 208 to 211 must be blank, and at least
    // one of 212 to 251 must carry ink. The 40 pixels allow for blanks that begin a column's text.
    const int at = left + static_cast<int>(stop);
    for (int x = at - 4; x < at; ++x) EXPECT_FALSE(inked(x)) << x;
    bool text = false;
    for (int x = at; x < at + 40; ++x) text = text || inked(x);
    EXPECT_TRUE(text);
  }
}

TEST_F(PlugInstallerDlg, RegisterTakesTheCheckBoxesAndShowsTheResult) {
  // A known value, so that the end of the test can tell that registering with the path box cleared
  // left it alone.
  ASSERT_TRUE(CEnvironment::Set("Path", "/usr/bin"));
  CVxPlugInstallerDlg dialog(m_Folder, nullptr, Log());
  std::vector<VxPlugInstResult> shown;
  // Collects the results in place of the modal message box, which would hold up the click below
  // until someone closed it.
  dialog.m_ShowResult = [&](const VxPlugInstResult& result) { shown.push_back(result); };
  Child<QCheckBox>(dialog, "check1018")->setChecked(false);
  Child<QCheckBox>(dialog, "check1014")->setChecked(true);
  {
    // Answers the question with no, and has to live through the click, which runs OnRegister to
    // its end before it returns.
    VxAnsweredQuestions no(false);
    QTest::mouseClick(Child<QPushButton>(dialog, "button1003"), Qt::LeftButton);
    ASSERT_EQ(no.Questions().size(), 1);
    EXPECT_TRUE(no.Questions().front().contains("Default: Other")) << no.Questions().front().toStdString();
  }
  // Refusing the migration fix doesn't make the registration fail: there is still exactly one
  // result, and it is an information.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, VxPlugInstResult::Information);
  EXPECT_EQ(shown[0].text, std::string(vx_pluginst::kString22) + "\n\n" + vx_pluginst::kString27);
  EXPECT_EQ(dialog.Model().Apps().m_bUpdatePath, 0);
  std::string text;
  ASSERT_TRUE(CEnvironment::Get("Path", text));
  EXPECT_EQ(text, "/usr/bin");
  // The other vendor's entry stayed, as the question was answered "Nein".
  std::string value;
  EXPECT_TRUE(CRegistry().LoadKey("Software\\Bricsys\\Bricscad\\V13x64\\Default\\Applications\\Other", "x", value));
  // The registration itself also went through: the install folder is the plug-in folder, with its
  // trailing slash.
  EXPECT_TRUE(CRegistry().LoadKey("Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10", "VexaPath", value));
  EXPECT_EQ(value, m_Folder.toStdString());
}
