// Data in the drawing: dictionaries, Xrecords, extended data and extension
// dictionaries, with copies of every chain handed in or out.
#include "CadHostTestSupport.h"

namespace {

// The helpers that return a value use EXPECT, since the ASSERT macros return without a value and
// compile in void functions alone. A failure inside a helper is therefore recorded, but the helper
// runs on.
class DataTest : public CadHostTest {
 protected:
  // A chain with each kind of group a plug-in stores.
  static void fill(RbChain& chain) {
    // The chain holds two strings, a real, a point, a 16-bit and a 32-bit integer. The value 70000
    // would not fit the 16-bit kind, and the empty string checks that a group without text is
    // still kept.
    chain.str(1, "Pfeiler 12").real(40, 2.75).point(10, 1.5, -2.25, 1e6).i16(70, -12).i32(90, 70000).str(300, "");
  }

  // A new dictionary under the key of the named-objects dictionary.
  AcDbObjectId subDictionary(const char* key) {
    AcDbDictionary* nod = nullptr;
    EXPECT_EQ(db().getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* dict = new AcDbDictionary();
    AcDbObjectId id;
    // setAt puts the new dictionary into the drawing and supplies its id, but leaves the object
    // open, so it needs a close of its own besides that of the parent. Callers keep the id and
    // reopen through it.
    EXPECT_EQ(nod->setAt(key, dict, id), Acad::eOk);
    dict->close();
    nod->close();
    return id;
  }

  // Stores a copy of the chain in a new Xrecord under the key and returns the closed record's id.
  // The record is filled after setAt, while it is still open for writing. If the key is already
  // there, its entry is replaced and the former record erased.
  AcDbObjectId putXrecord(AcDbObjectId dictId, const char* key, const resbuf& chain) {
    AcDbDictionary* dict = nullptr;
    EXPECT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbXrecord();
    AcDbObjectId id;
    EXPECT_EQ(dict->setAt(key, record, id), Acad::eOk);
    dict->close();
    EXPECT_EQ(record->setFromRbChain(chain), Acad::eOk);
    record->close();
    return id;
  }

  std::string chainOf(AcDbObjectId xrecordId) {
    AcDbXrecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, xrecordId, AcDb::kForRead), Acad::eOk);
    resbuf* chain = nullptr;
    // The chain handed out is the caller's own copy. That is why it can still be described after
    // the record is closed, and why it has to be released here.
    record->rbChain(chain);
    record->close();
    const std::string text = describeChain(chain);
    acutRelRb(chain);
    return text;
  }
};

TEST_F(DataTest, XrecordChainsRoundTripAsCopies) {
  RbChain chain;
  fill(chain);
  const AcDbObjectId dict = subDictionary("VEXAMETRIC");
  const AcDbObjectId id = putXrecord(dict, "Record", *chain);
  // The point's 1e6 is printed as 1e+06, and the group with the empty string stays visible as a
  // bare "300:". A chain that lost this last group would differ.
  const std::string expected = "1:Pfeiler 12 40:2.75 10:(1.5,-2.25,1e+06) 70:-12 90:70000 300:";
  EXPECT_EQ(chainOf(id), expected);

  // The stored chain is the Xrecord's own: changing the caller's chain or
  // a returned copy leaves it as it was.
  const_cast<resbuf*>(chain.get())->resval.rstring[0] = 'X';
  AcDbXrecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForRead), Acad::eOk);
  resbuf *first = nullptr, *second = nullptr;
  record->rbChain(first);
  record->rbChain(second);
  EXPECT_NE(first, second);
  // The strings must be separate as well as the nodes. Two chains sharing one string would release
  // it twice in the acutRelRb calls below.
  EXPECT_NE(first->resval.rstring, second->resval.rstring);
  // The second group, the real 2.75, is changed in one returned copy. A third copy, read after
  // both are released, must still show 2.75.
  first->rbnext->resval.rreal = 99;
  record->close();
  acutRelRb(first);
  acutRelRb(second);
  EXPECT_EQ(chainOf(id), expected);
  // This confirms that the caller's chain was really changed, so the unchanged record above does
  // prove a separate copy.
  EXPECT_EQ(chain.get()->resval.rstring[0], 'X');
}

TEST_F(DataTest, DictionaryKeysIgnoreCaseKeepItAndIterateInOrder) {
  const AcDbObjectId dictId = subDictionary("Vexa");
  RbChain chain;
  chain.str(1, "a");
  // The keys go in unsorted and in mixed case. Plain byte order would list "ALPHA2" before "Alpha"
  // and both before the lower-case keys; ignoring case puts "Alpha" first, as it is the beginning
  // of the other.
  for (const char* key : {"beta", "Alpha", "gamma", "ALPHA2"}) putXrecord(dictId, key, *chain);

  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(dict->numEntries(), 4u);
  std::string keys;
  // The iterator belongs to the caller and is deleted while the dictionary is still open.
  AcDbDictionaryIterator* it = dict->newIterator();
  for (; !it->done(); it->next()) keys += std::string(keys.empty() ? "" : ",") + it->name();
  delete it;
  EXPECT_EQ(keys, "Alpha,ALPHA2,beta,gamma");
  AcDbObjectId id;
  EXPECT_EQ(dict->getAt("GAMMA", id), Acad::eOk);
  ACHAR* key = nullptr;
  // The id was found by "GAMMA", yet the name comes back as it was stored. The string is allocated
  // for the caller, who frees it with acutDelString.
  ASSERT_EQ(dict->nameAt(id, key), Acad::eOk);
  EXPECT_STREQ(key, "gamma");
  acutDelString(key);
  EXPECT_TRUE(dict->has("Beta"));
  EXPECT_TRUE(dict->has(id));
  EXPECT_EQ(dict->getAt("delta", id), Acad::eKeyNotFound);
  dict->close();

  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db().getNamedObjectsDictionary(nod), Acad::eOk);
  EXPECT_TRUE(nod->has("VEXA"));
  nod->close();
}

TEST_F(DataTest, SetAtOnAnExistingKeyReplacesTheEntry) {
  const AcDbObjectId dictId = subDictionary("Vexa");
  RbChain one, two;
  one.str(1, "one");
  two.str(1, "two");
  const AcDbObjectId first = putXrecord(dictId, "Record", *one);
  // The key differs from the first one in case alone and so counts as the same. setAt does not
  // refuse it: the entry gets a new object with a new id, and the count stays at 1.
  const AcDbObjectId second = putXrecord(dictId, "RECORD", *two);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.isErased()) << "the replaced object is erased";
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(dict->numEntries(), 1u);
  AcDbObjectId id;
  ASSERT_EQ(dict->getAt("record", id), Acad::eOk);
  EXPECT_EQ(id, second);
  dict->close();
  EXPECT_EQ(chainOf(second), "1:two");
}

TEST_F(DataTest, RemoveTakesTheEntryOutAndLeavesTheObject) {
  const AcDbObjectId dictId = subDictionary("Vexa");
  RbChain chain;
  chain.real(40, 1);
  const AcDbObjectId a = putXrecord(dictId, "a", *chain);
  const AcDbObjectId b = putXrecord(dictId, "b", *chain);

  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
  // Taking out an entry changes the dictionary itself, so an object open for reading refuses it.
  // The entry has to survive, because the removal further down still finds it.
  EXPECT_EQ(dict->remove("a"), Acad::eNotOpenForWrite);
  dict->close();
  transcript().clear();

  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId removed;
  // This form also hands back the id of the removed object. It is the way to reach the object
  // later, as the dictionary no longer leads to it.
  EXPECT_EQ(dict->remove("A", removed), Acad::eOk);
  EXPECT_EQ(removed, a);
  EXPECT_EQ(dict->remove("a"), Acad::eKeyNotFound);
  EXPECT_EQ(dict->remove(b), Acad::eOk);
  EXPECT_EQ(dict->remove(b), Acad::eKeyNotFound);
  EXPECT_EQ(dict->numEntries(), 0u);
  dict->close();
  EXPECT_FALSE(a.isErased());
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenObject(object, a, AcDb::kForRead), Acad::eOk);
  // The detached object can still be opened by its id but has lost its owner. Code that wants it
  // gone has to erase it as a separate step.
  EXPECT_TRUE(object->ownerId().isNull());
  object->close();
}

TEST_F(DataTest, ErasedEntriesAreSkippedAndComeBack) {
  const AcDbObjectId dictId = subDictionary("Vexa");
  RbChain chain;
  chain.str(1, "x");
  const AcDbObjectId id = putXrecord(dictId, "gone", *chain);
  change<AcDbXrecord>(id, [](auto& r) { r.erase(); });
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
  EXPECT_FALSE(dict->has("gone"));
  EXPECT_EQ(dict->numEntries(), 0u);
  dict->close();
  AcDbObject* object = nullptr;
  // The last argument allows an erased object to be opened, and erase(false) then brings it back.
  // No setAt follows, so the key reappears because the dictionary had kept the entry and merely
  // passed over it while its object was erased.
  ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite, true), Acad::eOk);
  object->erase(false);
  object->close();
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(dict->has("gone"));
  dict->close();
}

TEST_F(DataTest, ExtendedDataRoundTripsPerApplication) {
  // Both names are registered before any data is set, since setXData refuses an application it
  // does not know with eRegappIdNotFound.
  ASSERT_EQ(acdbRegApp("VEXAMETRIC"), RTNORM);
  ASSERT_EQ(acdbRegApp("OTHER"), RTNORM);
  const AcDbObjectId id = appendPoint(0, 0, 0);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
  RbChain data;
  // Each group 1001 begins the block of one application, so a single call can store several. The
  // second name is written "other" although "OTHER" was registered: the lookup ignores case, and
  // the spelling in the chain is what comes back.
  data.str(1001, "VEXAMETRIC")
      .str(1000, "Punkt 7")
      .real(1040, 0.125)
      .point(1010, 7, 8, 9)
      .i16(1070, 3)
      .i32(1071, -100000)
      .str(1001, "other")
      .str(1000, "second");
  ASSERT_EQ(entity->setXData(data.get()), Acad::eOk);
  entity->close();

  ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
  // Asking by name gives that application's block with its leading group 1001, and nothing of the
  // other one. The chain is a copy that the caller releases.
  resbuf* mine = entity->xData("vexametric");
  EXPECT_EQ(describeChain(mine), "1001:VEXAMETRIC 1000:Punkt 7 1040:0.125 1010:(7,8,9) 1070:3 1071:-100000");
  acutRelRb(mine);
  resbuf* all = entity->xData();
  EXPECT_EQ(describeChain(all),
            "1001:VEXAMETRIC 1000:Punkt 7 1040:0.125 1010:(7,8,9) 1070:3 1071:-100000 1001:other 1000:second");
  acutRelRb(all);
  EXPECT_EQ(entity->xData("MISSING"), nullptr);
  entity->close();

  // One application's block replaces only its own data; an empty block removes it.
  ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
  RbChain replace;
  replace.str(1001, "VEXAMETRIC").str(1000, "new");
  // The chain names one application, so the block of "other" stays as it is, and the replaced
  // block keeps its place in front. All the earlier values of VEXAMETRIC are gone: blocks are
  // replaced as a whole, not merged.
  ASSERT_EQ(entity->setXData(replace.get()), Acad::eOk);
  all = entity->xData();
  EXPECT_EQ(describeChain(all), "1001:VEXAMETRIC 1000:new 1001:other 1000:second");
  acutRelRb(all);
  RbChain remove;
  remove.str(1001, "OTHER");
  ASSERT_EQ(entity->setXData(remove.get()), Acad::eOk);
  all = entity->xData();
  EXPECT_EQ(describeChain(all), "1001:VEXAMETRIC 1000:new");
  acutRelRb(all);
  entity->close();
}

TEST_F(DataTest, ExtendedDataRefusals) {
  ASSERT_EQ(acdbRegApp("VEXAMETRIC"), RTNORM);
  const AcDbObjectId id = appendPoint(0, 0, 0);
  struct Case {
    const char* name;
    void (*build)(RbChain&);
    Acad::ErrorStatus expected;
  };
  const Case cases[] = {
      {"unregistered application", [](RbChain& c) { c.str(1001, "NOBODY").str(1000, "x"); }, Acad::eRegappIdNotFound},
      {"no application first", [](RbChain& c) { c.str(1000, "x"); }, Acad::eInvalidXData},
      {"not an extended-data group", [](RbChain& c) { c.str(1001, "VEXAMETRIC").real(40, 1); }, Acad::eInvalidXData},
  };
  for (const Case& c : cases) {
    RbChain chain;
    c.build(chain);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(entity->setXData(chain.get()), c.expected) << c.name;
    // A refusal concerns the complete chain. In the last case the leading group 1001 is valid and
    // the group 40 after it is not, yet no part is kept.
    EXPECT_EQ(entity->xData(), nullptr) << c.name << ": nothing stored";
    entity->close();
  }
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
  RbChain chain;
  chain.str(1001, "VEXAMETRIC").str(1000, "x");
  // The name is registered and the groups are valid, which leaves the read mode as the reason for
  // this refusal.
  EXPECT_EQ(entity->setXData(chain.get()), Acad::eNotOpenForWrite);
  entity->close();
}

TEST_F(DataTest, AppendingStringsOneAtATimeKeepsOneApplicationGroup) {
  // The way the plug-ins add strings: read, walk to the end, append, set.
  const AcDbObjectId id = appendPoint(0, 0, 0);
  for (const char* text : {"first", "second"}) {
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
    resbuf* chain = object->xData("VEXA_TEST");
    resbuf* last = chain;
    // The first pass finds no data, so it registers the application and starts a chain with the
    // name. The second pass gets the stored chain and walks to its last node. Either way, last is
    // not null when the string is hung on.
    if (!chain) {
      acdbRegApp("VEXA_TEST");
      chain = last = acutNewRb(AcDb::kDxfRegAppName);
      // The name is copied into allocated memory because acutRelRb frees the strings of a chain; a
      // pointer to the literal must not end up there.
      acutNewString("VEXA_TEST", chain->resval.rstring);
    } else
      while (last->rbnext) last = last->rbnext;
    last->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
    acutNewString(text, last->rbnext->resval.rstring);
    // The chain read back already starts with its group 1001, so setting it replaces the block and
    // adds no second one. The caller still owns the chain afterwards and releases it.
    EXPECT_EQ(object->setXData(chain), Acad::eOk);
    acutRelRb(chain);
    object->close();
  }
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
  resbuf* chain = object->xData();
  EXPECT_EQ(describeChain(chain), "1001:VEXA_TEST 1000:first 1000:second");
  acutRelRb(chain);
  object->close();
}

TEST_F(DataTest, ExtensionDictionaries) {
  const AcDbObjectId id = appendPoint(0, 0, 0);
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(object->createExtensionDictionary(), Acad::eOk);
  const AcDbObjectId dictId = object->extensionDictionary();
  object->close();
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(dict->ownerId(), id);
  dict->close();

  RbChain chain;
  chain.i16(70, 1);
  // putXrecord opens the dictionary by its id for writing, which is why the entity and the
  // dictionary were closed first. It works here as with any other dictionary.
  const AcDbObjectId record = putXrecord(dictId, "Flags", *chain);
  ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(object->releaseExtensionDictionary(), Acad::eContainerNotEmpty);
  object->close();
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
  // Removing the entry is enough to make the dictionary count as empty; the record is detached,
  // not erased. Releasing then erases the dictionary and clears the entity's reference to it.
  dict->remove(record);
  dict->close();
  ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(object->releaseExtensionDictionary(), Acad::eOk);
  EXPECT_TRUE(object->extensionDictionary().isNull());
  object->close();
  EXPECT_TRUE(dictId.isErased());

  auto* loose = new AcDbPoint();
  // An extension dictionary is an object of the drawing, so a point that was not added to one
  // cannot have it. The point still belongs to the test, which deletes it.
  EXPECT_EQ(loose->createExtensionDictionary(), Acad::eNotInDatabase);
  delete loose;
}

TEST_F(DataTest, ResultBufferTypes) {
  resbuf* rb = acutNewRb(RTSTR);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->restype, RTSTR);
  EXPECT_EQ(rb->resval.rstring, nullptr);
  EXPECT_EQ(rb->rbnext, nullptr);
  EXPECT_EQ(acutRelRb(rb), RTNORM);
  // A number that is no usable type gives null instead of a node, so callers passing a computed
  // type have to check the result.
  EXPECT_EQ(acutNewRb(70000), nullptr);
  // The codes are compared with plain numbers on purpose: a changed constant would go unnoticed in
  // code that uses the names on both sides.
  EXPECT_EQ(RTNORM, 5100);
  EXPECT_EQ(RTNONE, 5000);
  EXPECT_EQ(RTERROR, -5001);
  EXPECT_EQ(RTCAN, -5002);
  EXPECT_EQ(RTKWORD, -5005);
  EXPECT_EQ(RTREAL, 5001);
  EXPECT_EQ(RTSHORT, 5003);
  EXPECT_EQ(RTSTR, 5005);
  EXPECT_EQ(RT3DPOINT, 5009);
}

}  // namespace
