// Version records of module files and the machine's figures.

#include "mfcutil/sysinfo/CFileVersion.h"
#include "mfcutil/sysinfo/VxSystemFigures.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sched.h>

namespace {

TEST(CFileVersion, ReadsTheRecordOfAModule) {
  CFileVersion version(VEXA_TEST_PROBE_MODULE);
  ASSERT_EQ(version.IsValidVersion(), 1);
  // The high word is the language and the low word the code page, in the same order as the eight
  // hex digits of the value path.
  EXPECT_EQ(version.GetDefaultLangCodePage(), 0x040704b0u);
  // The first translation is German / UTF-16: its value path.
  EXPECT_EQ(version.VerQueryValue("\\StringFileInfo\\040704b0\\FileVersion"), "10.0.3.7");
  EXPECT_EQ(version.GetFileVersion(), "10.0.3.7");
  EXPECT_EQ(version.GetFileDescription(), "Versionsprobe");
  EXPECT_EQ(version.QueryValue("FileVersion", 0x040904b0), "10.0.3.7 (English)");
  // A language without a string table gives an empty text; there is no fall back to the default
  // language.
  EXPECT_EQ(version.QueryValue("FileVersion", 0x040c04b0), "");
  EXPECT_EQ(version.GetProductName(), "");  // not in the record
  // The fixed version comes from the binary part of the record and is joined with commas, unlike
  // the free text of the string table.
  EXPECT_EQ(version.GetFixedFileVersion(), "10,0,3,7");
  EXPECT_EQ(version.GetFixedProductVersion(), "10,0,3,0");
  VS_FIXEDFILEINFO fixed;
  ASSERT_EQ(version.GetFixedInfo(fixed), 1);
  // Each half holds two 16-bit numbers: 0x000A and 0x0000 are 10 and 0, 0x0003 and 0x0007 are 3
  // and 7.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x000A0000u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00030007u);
  EXPECT_EQ(version.GetLanguage(LOCALE_SNATIVELANGNAME), "Deutsch");
  EXPECT_EQ(version.GetLanguage(LOCALE_SENGLANGUAGE), "German");
  EXPECT_EQ(version.GetLanguage(0x1234), "ERROR_INVALID_FLAGS");

  // The library's own record, written at build time.
  ASSERT_EQ(version.Open(VEXA_TEST_MFC_MODULE), 1);
  EXPECT_EQ(version.GetCompanyName(), "Norbel AG Kalderoptik");
  EXPECT_EQ(version.GetInternalName(), "VexaMFC");
  EXPECT_EQ(version.GetOriginalFilename(), "libVexaMFC.so");
  EXPECT_EQ(version.GetProductName(), "VEXAMETRIC 10");
  EXPECT_EQ(version.GetFixedFileVersion(), "10,0,0,0");
  EXPECT_EQ(version.GetFileDescription(), "VEXAMETRIC 10 Hilfsbibliothek");
}

TEST(CFileVersion, FilesWithoutARecordHaveNoBlock) {
  const QString text = VxTestFolder() + "/plain.txt";
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Starts with the ELF magic but has no valid header behind it. The literal is split because the
  // E would otherwise be read as another hex digit of \x7F.
  file.write(
      "\x7F"
      "ELF but not really");
  file.close();
  for (const QString& path : {QString(VEXA_TEST_PLAIN_FILE), text, VxTestFolder() + "/missing.so", QString()}) {
    // Begins with a valid record, so the checks show that a failed Open drops the old one instead
    // of leaving its values readable.
    CFileVersion version(VEXA_TEST_PROBE_MODULE);
    EXPECT_EQ(version.Open(path), 0) << qPrintable(path);
    EXPECT_EQ(version.IsValidVersion(), 0);
    EXPECT_EQ(version.GetFileVersion(), "");
    EXPECT_EQ(version.GetFixedFileVersion(), "");
    EXPECT_EQ(version.GetLanguage(LOCALE_SNATIVELANGNAME), "");
    EXPECT_EQ(version.GetDefaultLangCodePage(), 0u);
    VS_FIXEDFILEINFO fixed;
    EXPECT_EQ(version.GetFixedInfo(fixed), 0);
  }
}

TEST(SystemFigures, MemoryFromAMeminfoFile) {
  const QString path = VxTestFolder() + "/meminfo";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    4000000 kB\n"
      "Buffers:          100000 kB\nSwapTotal:       2000000 kB\nSwapFree:        1500000 kB\n");
  file.close();
  // Binding the reference to a member of the temporary keeps the whole temporary alive until the
  // end of the test.
  const MEMORYSTATUS& m = CMemoryStatus(path.toStdString()).m_Status;
  EXPECT_EQ(m.dwTotalPhys, 16000000ull * 1024);
  // Taken from MemAvailable, not from the smaller MemFree.
  EXPECT_EQ(m.dwAvailPhys, 4000000ull * 1024);
  EXPECT_EQ(m.dwTotalPageFile, 2000000ull * 1024);
  EXPECT_EQ(m.dwAvailPageFile, 1500000ull * 1024);
  // Virtual memory is physical plus swap: 16000000 + 2000000 kB in total, 4000000 + 1500000 kB
  // available.
  EXPECT_EQ(m.dwTotalVirtual, 18000000ull * 1024);
  EXPECT_EQ(m.dwAvailVirtual, 5500000ull * 1024);
  // Percent in use: (16000000 - 4000000) / 16000000 = 75.
  EXPECT_EQ(m.dwMemoryLoad, 75u);
  const MEMORYSTATUS& none = CMemoryStatus(path.toStdString() + ".missing").m_Status;
  EXPECT_EQ(none.dwTotalPhys, 0u);
  // Without a file the total is 0, and the load must come out as 0 without dividing by it.
  EXPECT_EQ(none.dwMemoryLoad, 0u);
  EXPECT_GT(CMemoryStatus().m_Status.dwTotalPhys, 0u);
}

TEST(SystemFigures, ProcessorsOfTheAffinityMask) {
  cpu_set_t set;
  // Asks for the processors this process may run on, which can be fewer than the machine has, for
  // example in a container.
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const CSystemInfo info;
  EXPECT_EQ(info.GetNbrProcessors(), CPU_COUNT(&set));
#if defined(__x86_64__)
  // SSE2 belongs to the x86-64 base instruction set, so the answer is certain there.
  EXPECT_TRUE(info.HasSSE2());
#endif
  EXPECT_EQ(CTestOsVersion::IsWindowsNT(), 1);
  EXPECT_EQ(CTestOsVersion::IsWindows95(), 0);
}

}  // namespace
