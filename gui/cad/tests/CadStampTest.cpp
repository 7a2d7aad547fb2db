// Stamps, the stamp database and the sample labels, in a store redirected
// to the test run's folder.

#include "gui/cad/VxCadPointStempelDatabase.h"
#include "gui/cad/VxCadSampleLabels.h"
#include "gui/common/VxSettingsKey.h"
#include "platform/registry/CRegistry.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The tests spell out the keys so that they can check and damage the stored values without going
// through the database class.
const std::string kDatabaseKey = std::string(kVexaUserKey) + "\\PointStampDataBase";
// This key holds only the Field entry with the used slots. The texts lie beside it, in keys such
// as UserStempel0001.
const std::string kUserSampleKey = std::string(kVexaUserKey) + "\\UserStempel";

std::string Value(const std::string& key, const char* name) {
  // The marker makes a missing entry differ from a stored empty one in the checks.
  std::string text = "<missing>";
  CRegistry(HKEY_CURRENT_USER).LoadKey(key.c_str(), name, text);
  return text;
}

// Writes a raw value past the classes, to plant counts and slot fields that their own save would
// not produce.
void Put(const std::string& key, const char* name, const char* text) {
  CRegistry(HKEY_CURRENT_USER).SaveKey(key.c_str(), name, text);
}

bool Exists(const std::string& key) { return CRegistry(HKEY_CURRENT_USER).HasEntries(key.c_str()) != 0; }

// Compares X and Y only; Z is dropped.
std::vector<std::pair<double, double>> Positions(const VxCadPointStempel& stamp) {
  std::vector<std::pair<double, double>> positions;
  for (const auto& element : stamp.GetElements()) positions.emplace_back(element->GetPos().X, element->GetPos().Y);
  return positions;
}

// Every test starts from an empty store, which is what makes the two sample stamps and the free
// slots predictable. The sample label tests use the same fixture through an alias.
class CadStamps : public ::testing::Test {
 protected:
  void SetUp() override { CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaUserKey); }
  void TearDown() override { SetUp(); }
};

TEST_F(CadStamps, FirstUseGivesTheSampleStampsAndWritesNothing) {
  VxCadPointStempelDatabase database;
  ASSERT_EQ(database.GetStempelObjects().size(), 2u);
  EXPECT_EQ(database.GetStempelObjects()[0]->GetName(), "Vexa 1");
  EXPECT_EQ(database.GetStempelObjects()[1]->GetName(), "Vexa 2");
  EXPECT_EQ(database.GetCurrent(), 0);
  EXPECT_EQ(database.IsActive(), 0);
  // Zero stamps read tells the built-in samples apart from stamps that came from the store, where
  // the count would match the list.
  EXPECT_EQ(database.GetStampsRead(), 0);
  const VxCadPointStempel& second = *database.GetStempelObjects()[1];
  ASSERT_EQ(second.GetElements().size(), 2u);
  EXPECT_EQ(second.GetElements()[1]->GetText(), "PtNr##WieBKS");
  EXPECT_EQ(Positions(second), (std::vector<std::pair<double, double>>{{0, 0}, {0, -1}}));
  EXPECT_EQ(second.GetElements()[1]->GetLayer(), "0");
  EXPECT_EQ(second.GetElements()[1]->GetTextSize(), 0);
  // Constructing the database must not write. The samples reach the store with the first save.
  EXPECT_FALSE(Exists(kDatabaseKey));
  EXPECT_FALSE(Exists(kVexaUserKey));
}

// Each new element moves one step right and down until (6,-6), then the walk jumps to (-6,6). The
// first two share the origin, because the element that AddNewStempel creates does not use up a
// step.
TEST_F(CadStamps, NewElementsStepDiagonallyAndWrap) {
  VxCadPointStempelDatabase database;
  database.AddNewStempel("Fenster", "Text");
  for (int i = 0; i < 8; ++i) ASSERT_NE(database.AddNewStempelElem("e" + std::to_string(i)), nullptr);
  const VxCadPointStempel* stamp = database.GetCurrentStempel();
  ASSERT_NE(stamp, nullptr);
  EXPECT_EQ(stamp->GetName(), "Fenster");
  EXPECT_EQ(database.GetCurrent(), 2);
  EXPECT_EQ(Positions(*stamp), (std::vector<std::pair<double, double>>{
                                   {0, 0}, {0, 0}, {1, -1}, {2, -2}, {3, -3}, {4, -4}, {5, -5}, {6, -6}, {-6, 6}}));
  EXPECT_EQ(stamp->GetElements()[0]->GetText(), "Text");
  // A copy starts its positions at the origin again.
  VxCadPointStempel copy(*stamp);
  EXPECT_EQ(copy.GetNewElemPos().X, 0);
  EXPECT_EQ(copy.GetElements().size(), 9u);
  // So does a stamp read from the store.
  database.SaveToRegistry();
  VxCadPointStempel read;
  // Every call to GetNewElemPos advances the walk. This one moves it off the origin, so that the
  // check after the read can show it was reset.
  read.GetNewElemPos();
  read.ReadFromRegistry(VxCadPointStempelDatabase::Key() + "\\Stamp_2");
  EXPECT_EQ(read.GetName(), "Fenster");
  EXPECT_EQ(read.GetNewElemPos().Y, 0);
  EXPECT_EQ(Positions(read)[8], std::make_pair(-6.0, 6.0));
}

// Deleting selects the stamp before the deleted one, so 2 becomes 1. Deleting the first selects
// none, even when others remain. An index outside the list deletes nothing and is kept, as the row
// with 3 of 3 shows.
TEST_F(CadStamps, DeletingStampsMovesTheSelection) {
  struct Row {
    int stamps;
    int selected;
    int selectedAfter;
  };
  const Row rows[] = {{4, 2, 1}, {3, 0, -1}, {1, 0, -1}, {3, 3, 3}, {3, -1, -1}};
  for (const Row& r : rows) {
    VxCadPointStempelDatabase database;
    while (static_cast<int>(database.GetStempelObjects().size()) > r.stamps) {
      // The first stamp has to be selected again in every round. Deleting it leaves no selection,
      // and the next delete would then do nothing and the loop would not end.
      database.SetSelStempel(0);
      database.DeleteCurrentStempel();
    }
    while (static_cast<int>(database.GetStempelObjects().size()) < r.stamps) database.AddNewStempel("s", "t");
    database.SetSelStempel(r.selected);
    const std::size_t before = database.GetStempelObjects().size();
    database.DeleteCurrentStempel();
    const bool deleted = r.selected >= 0 && r.selected < r.stamps;
    EXPECT_EQ(database.GetStempelObjects().size(), before - (deleted ? 1 : 0)) << r.stamps << " " << r.selected;
    EXPECT_EQ(database.GetCurrent(), r.selectedAfter) << r.stamps << " " << r.selected;
  }
  VxCadPointStempelDatabase database;
  // A new database has stamp 0 selected, so this removes the first sample at once. The second
  // needs its own selection before it can go.
  database.DeleteCurrentStempel();
  database.SetSelStempel(0);
  database.DeleteCurrentStempel();
  EXPECT_EQ(database.GetCurrentStempel(), nullptr);
  EXPECT_EQ(database.AddNewStempelElem("x"), nullptr);
  QComboBox combo;
  combo.addItem("unverändert");
  // With no stamps the combo box is left untouched, old entries included.
  database.FillComboBox(combo);
  ASSERT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.itemText(0), "unverändert");
}

// Callers hold plain pointers to stamps and elements. They stay valid when the lists grow or
// others are deleted, because the lists own each object through a pointer and move only that.
TEST_F(CadStamps, ElementsAndStampsKeepTheirAddresses) {
  VxCadPointStempelDatabase database;
  database.AddNewStempel("A", "a");
  VxCadPointStempel* stamp = database.GetCurrentStempel();
  VxCadPointStempelElement* first = stamp->GetElements()[0].get();
  VxCadPointStempelElement* second = database.AddNewStempelElem("b");
  VxCadPointStempelElement* third = database.AddNewStempelElem("c");
  for (int i = 0; i < 300; ++i) database.AddNewStempelElem("more");  // the vector grows
  database.DeleteStempelElem(second);
  EXPECT_EQ(stamp->GetElements()[0].get(), first);
  EXPECT_EQ(stamp->GetElements()[1].get(), third);
  EXPECT_EQ(third->GetText(), "c");
  // The pointer no longer refers to an object, so DeleteStempelElem may only compare it with the
  // elements and must not read through it.
  database.DeleteStempelElem(second);  // no longer there: nothing changes
  database.DeleteStempelElem(nullptr);
  // 1 from AddNewStempel, 2 named and 300 more, less the deleted one.
  EXPECT_EQ(stamp->GetElements().size(), 302u);
  const VxCadPointStempel* firstStamp = database.GetStempelObjects()[0].get();
  database.AddNewStempel("B", "b");
  // The stamps are the two samples, A and B. Removing index 1 moves A from 2 to 1, and it must
  // keep its address.
  database.SetSelStempel(1);
  database.DeleteCurrentStempel();
  EXPECT_EQ(database.GetStempelObjects()[0].get(), firstStamp);
  EXPECT_EQ(database.GetStempelObjects()[1].get(), stamp);
  EXPECT_EQ(stamp->GetElements()[0].get(), first);
}

TEST_F(CadStamps, StoreLayoutRoundTripAndUndo) {
  VxCadPointStempelDatabase database;
  database.SetActive(1);
  VxCadPointStempelElement* element = database.AddNewStempel("Raum", "Höhe")->GetElements()[0].get();
  element->SetTextSize(2.5);
  element->SetPos(VxPoint(0, 0, -1, 0));
  element->SetLayer("Beschriftung");
  // The label now has two pieces, the text "Höhe" and the token bksZ, which come back below as
  // 0_String and 1_Token.
  element->GetSequenz().Add(VxCadPointTextToken(ePtTokBksZ));
  ASSERT_TRUE(database.SaveToRegistry());

  EXPECT_EQ(Value(kDatabaseKey, "Active"), "1");
  // The two samples are saved along with the new stamp, which is why it lies under Stamp_2.
  EXPECT_EQ(Value(kDatabaseKey, "Size"), "3");
  EXPECT_EQ(Value(kDatabaseKey, "Current"), "2");
  const std::string stampKey = kDatabaseKey + "\\Stamp_2";
  EXPECT_EQ(Value(stampKey, "Name"), "Raum");
  EXPECT_EQ(Value(stampKey, "Size"), "1");
  const std::string elementKey = stampKey + "\\Element_0";
  EXPECT_EQ(Value(elementKey, "TEXTSIZE"), "2.5");
  EXPECT_EQ(Value(elementKey, "LAYER"), "Beschriftung");
  EXPECT_EQ(Value(elementKey, "POS_X"), "0");
  EXPECT_EQ(Value(elementKey, "POS_Y"), "-1");
  EXPECT_EQ(Value(elementKey, "POS_Z"), "0");
  // The element's label lies under its full key path below the user key.
  const std::string labelKey = std::string(kVexaUserKey) + "\\" + elementKey;
  EXPECT_EQ(Value(labelKey, "SequenzCount"), "2");
  EXPECT_EQ(Value(labelKey, "0_String"), "Höhe");
  EXPECT_EQ(Value(labelKey, "1_Token"), "4");

  const VxCadPointStempelDatabase read;
  ASSERT_EQ(read.GetStempelObjects().size(), 3u);
  EXPECT_EQ(read.GetStampsRead(), 3);
  EXPECT_EQ(read.IsActive(), 1);
  EXPECT_EQ(read.GetCurrent(), 2);
  const VxCadPointStempelElement& back = *read.GetStempelObjects()[2]->GetElements()[0];
  EXPECT_EQ(back.GetTextSize(), 2.5);
  EXPECT_EQ(back.GetLayer(), "Beschriftung");
  EXPECT_EQ(const_cast<VxCadPointStempelElement&>(back).GetPos().Y, -1);
  EXPECT_EQ(back.GetSequenz(), element->GetSequenz());
  // The sample's label must come back with its "##", which keeps PtNr and WieBKS apart.
  EXPECT_EQ(read.GetStempelObjects()[1]->GetElements()[1]->GetSequenz().GetAsText(false), "PtNr##WieBKS");

  // Edits stay in memory until a save; undo reads the store again.
  database.DeleteCurrentStempel();
  database.SetActive(0);
  database.UndoChanges();
  EXPECT_EQ(database.GetStempelObjects().size(), 3u);
  EXPECT_EQ(database.IsActive(), 1);
  EXPECT_EQ(database.GetCurrent(), 2);
}

TEST_F(CadStamps, StaleStampsStayInTheStoreAndDamagedSizesAreCapped) {
  VxCadPointStempelDatabase database;
  for (int i = 0; i < 3; ++i) database.AddNewStempel("s" + std::to_string(i), "t");
  database.SaveToRegistry();  // 5 stamps
  database.SetSelStempel(4);
  database.DeleteCurrentStempel();
  // The first delete moved the selection from 4 to 3, so this one removes the fourth stamp and
  // three remain.
  database.DeleteCurrentStempel();
  database.SaveToRegistry();  // 3 stamps
  EXPECT_TRUE(Exists(kDatabaseKey + "\\Stamp_4"));
  // Size alone decides how many stamps are read; the leftover Stamp_3 and Stamp_4 keys do not
  // count.
  EXPECT_EQ(VxCadPointStempelDatabase().GetStempelObjects().size(), 3u);

  struct Row {
    const char* size;
    std::size_t stamps;
  };
  // A negative or unreadable size counts as 0, which brings the two samples. A size of 4 reaches
  // into the leftovers, so the deleted Stamp_3 is read again.
  const Row rows[] = {{"-3", 2u}, {"many", 2u}, {"2", 2u}, {"4", 4u}};  // 0 read: the samples
  for (const Row& r : rows) {
    Put(kDatabaseKey, "Size", r.size);
    EXPECT_EQ(VxCadPointStempelDatabase().GetStempelObjects().size(), r.stamps) << r.size;
  }
  // The cap keeps a damaged size from creating two billion stamps. Keys that do not exist still
  // give stamps up to the cap.
  Put(kDatabaseKey, "Size", "2147483647");
  EXPECT_EQ(VxCadPointStempelDatabase().GetStempelObjects().size(), 10000u);
  // One stamp is enough here, because the cap also applies to the elements within a stamp.
  Put(kDatabaseKey, "Size", "1");
  Put(kDatabaseKey + "\\Stamp_0", "Size", "99999999");
  EXPECT_EQ(VxCadPointStempelDatabase().GetStempelObjects()[0]->GetElements().size(), 10000u);
  // A current outside the stamps selects none.
  Put(kDatabaseKey, "Current", "7");
  VxCadPointStempelDatabase outside;
  EXPECT_EQ(outside.GetCurrentStempel(), nullptr);
  QComboBox combo;
  outside.FillComboBox(combo);
  EXPECT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.currentIndex(), -1);
}

// This test runs without the fixture and has to clear the store itself, or stamps saved earlier
// would replace the two samples.
TEST(CadStampCombo, ShowsTheNamesAndSelectsTheCurrentStamp) {
  CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaUserKey);
  VxCadPointStempelDatabase database;
  database.SetSelStempel(1);
  QComboBox combo;
  combo.addItem("alt");
  // With stamps present the old entry is removed before the names go in, so the count is 2 and not
  // 3.
  database.FillComboBox(combo);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "Vexa 1");
  EXPECT_EQ(combo.currentIndex(), 1);
}

// ---------------------------------------------------------------------------
// Sample labels

using SampleLabels = CadStamps;

// A new object can be read with GetNextSample straight away. At the end the text keeps the last
// sample, and further calls fail until GetFirstSample starts again.
TEST_F(SampleLabels, FourPointSamplesAgainAfterGetFirst) {
  const std::vector<std::string> expected = {"PtNr: wksX wksY wksZ", "PtNr: bksX bksY bksZ", "Brüstungshöhe: wksZ",
                                             "Brüstungshöhe: bksZ"};
  VxCadPointSampleLabels samples;
  std::string text;
  std::vector<std::string> seen;
  while (samples.GetNextSample(text)) seen.push_back(text);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(text, expected.back());
  EXPECT_FALSE(samples.GetNextSample(text));
  ASSERT_TRUE(samples.GetFirstSample(text));
  EXPECT_EQ(text, expected[0]);
  for (std::size_t i = 1; i < expected.size(); ++i) {
    ASSERT_TRUE(samples.GetNextSample(text));
    EXPECT_EQ(text, expected[i]);
  }
  EXPECT_FALSE(samples.GetNextSample(text));
}

// Collects each text with the slot bit reported for it. A user text carries its own bit, which is
// what DeleteUserSample and GetSequenz take to find it.
std::vector<std::pair<std::string, int>> StampSamples() {
  VxCadStempelSampleLables samples;
  std::vector<std::pair<std::string, int>> seen;
  std::string text;
  int bit = -1;
  for (bool more = samples.GetFirstSample(text, bit); more; more = samples.GetNextSample(text, bit))
    seen.emplace_back(text, bit);
  return seen;
}

TEST_F(SampleLabels, ThreeFixedStampTextsThenTheUserTexts) {
  const auto fixed = StampSamples();
  ASSERT_EQ(fixed.size(), 3u);
  EXPECT_EQ(fixed[0].first, "WieBKS##Brüstungshöhe: bksZ\r\nFensterhöhe:   DeltaZ");
  EXPECT_EQ(fixed[1].first, "WieBKS##Schwellenhöhe: bksZ\r\nTürhöhe:       DeltaZ");
  EXPECT_EQ(fixed[2], std::make_pair(std::string("WieBKS##Raumhöhe: DeltaZ"), 0));

  VxCadStempelSampleLables samples;
  for (const char* text : {"eins", "zwei", "drei"}) {
    VxCadPointTextTokenSequenz sequence;
    sequence.Add(VxCadPointTextToken(std::string(text)));
    ASSERT_TRUE(samples.SaveUserSample(sequence));
  }
  // Each save takes the lowest free bit, here 1, 2 and 4, which add up to 7. The bit also names
  // the key of the text, so the third one lies in UserStempel0004.
  EXPECT_EQ(Value(kUserSampleKey, "Field"), "7");
  EXPECT_EQ(Value(std::string(kVexaUserKey) + "\\UserStempel0004", "0_String"), "drei");
  auto all = StampSamples();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[3], std::make_pair(std::string("eins"), 1));
  EXPECT_EQ(all[5], std::make_pair(std::string("drei"), 4));

  // Deleting clears the bit only: 7 - 2 = 5.
  EXPECT_TRUE(samples.DeleteUserSample(2));
  EXPECT_EQ(Value(kUserSampleKey, "Field"), "5");
  EXPECT_TRUE(Exists(std::string(kVexaUserKey) + "\\UserStempel0002"));  // its text stays until reused
  EXPECT_FALSE(samples.DeleteUserSample(2));
  // The argument must be exactly one used bit. 3 covers two bits and 0 none, so both are refused
  // and Field stays 5.
  EXPECT_FALSE(samples.DeleteUserSample(3));  // not one slot
  EXPECT_FALSE(samples.DeleteUserSample(0));
  EXPECT_EQ(Value(kUserSampleKey, "Field"), "5");
  VxCadPointTextTokenSequenz vier;
  vier.Add(VxCadPointTextToken(std::string("vier")));
  ASSERT_TRUE(samples.SaveUserSample(vier));
  // Saving renames the caller's sequence to the slot it was stored in, here the freed slot 2.
  EXPECT_EQ(vier.GetName(), "UserStempel0002");
  EXPECT_EQ(Value(kUserSampleKey, "Field"), "7");
  all = StampSamples();
  ASSERT_EQ(all.size(), 6u);
  // The user texts come in slot order and not in the order of saving, so "vier" stands between
  // "eins" and "drei".
  EXPECT_EQ(all[4], std::make_pair(std::string("vier"), 2));

  VxCadPointTextTokenSequenz sequence;
  sequence.Add(VxCadPointTextToken(std::string("alt")));
  // The position counts the three fixed texts first, so 4 is the second user text, and bit 2 names
  // its slot. A user text replaces the content, so "alt" is gone, while a fixed text is added at
  // the end.
  EXPECT_TRUE(samples.GetSequenz(sequence, 4, 2));
  EXPECT_EQ(sequence.GetAsText(false), "vier");
  EXPECT_TRUE(samples.GetSequenz(sequence, 2, 0));  // appends
  EXPECT_EQ(sequence.GetAsText(false), "vierWieBKS##Raumhöhe: DeltaZ");
  EXPECT_FALSE(samples.GetSequenz(sequence, -1, 0));
  // Positions 0 to 2 are the fixed texts, and user texts begin at 3.
  EXPECT_TRUE(VxCadStempelSampleLables::IsUserSample(3));
  EXPECT_FALSE(VxCadStempelSampleLables::IsUserSample(2));
}

TEST_F(SampleLabels, FullSlotTableIsRefusedAndLosesNothing) {
  struct Row {
    const char* field;
    bool saved;
    const char* fieldAfter;
    const char* name;
  };
  // Field is a signed 32-bit number in decimal with one bit per slot. 1073741823 has bits 0 to 29
  // set, so the save takes bit 30, hexadecimal 40000000, and Field becomes 2147483647. An
  // unreadable value counts as no slot used.
  const Row rows[] = {
      {"2147483647", false, "2147483647", "Mein Text"},           // all 31 slots used
      {"-1", false, "-1", "Mein Text"},                           // bit 31 is no slot
      {"1073741823", true, "2147483647", "UserStempel40000000"},  // slot 30 free
      {"x", true, "1", "UserStempel0001"},
  };
  for (const Row& r : rows) {
    CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaUserKey);
    Put(kUserSampleKey, "Field", r.field);
    VxCadPointTextTokenSequenz sequence;
    sequence.SetName("Mein Text");
    sequence.Add(VxCadPointTextToken(std::string("neu")));
    EXPECT_EQ(VxCadStempelSampleLables().SaveUserSample(sequence), r.saved) << r.field;
    EXPECT_EQ(Value(kUserSampleKey, "Field"), r.fieldAfter) << r.field;
    // A refused save must leave the caller's name alone; a successful one replaces it with the
    // slot name.
    EXPECT_EQ(sequence.GetName(), r.name) << r.field;
    if (!r.saved) {
      int subKeys = 0;
      // The planted Field entry accounts for the one subkey. A second one would mean that the
      // refused text had been written anyway.
      CRegistry(HKEY_CURRENT_USER).HasEntries(kVexaUserKey, &subKeys);
      EXPECT_EQ(subKeys, 1) << "only UserStempel";
    }
  }
  // The number in the name is hexadecimal with at least four digits, so 16 gives 0010.
  EXPECT_EQ(VxCadStempelSampleLables::UserSampleName(16), "UserStempel0010");
}

}  // namespace
