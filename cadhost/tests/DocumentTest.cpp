// The host's document: the document manager, locks and "[NOLOCK]", the
// open-object report, the transcript, printing and system variables.
#include "CadHostTestSupport.h"

#include <clocale>

#include "cadhost/db/SystemVariables.h"

namespace {

using DocumentTest = CadHostTest;

// Follows one drawing through the document manager and the application services, first without a
// file name, then with one, and at last beside a second database that has no document.
TEST_F(DocumentTest, DocumentManagerAndServicesReachTheOneDocument) {
  ASSERT_NE(acDocManager, nullptr);
  AcApDocument* doc = acDocManager->curDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->database(), &db());
  EXPECT_EQ(acDocManager->document(&db()), doc);
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), &db());
  // A drawing without a file has an empty name in the document, not a null pointer, while the
  // database answers the same question with an error status.
  EXPECT_STREQ(doc->fileName(), "");
  const ACHAR* name = nullptr;
  EXPECT_EQ(db().getFilename(name), Acad::eNotApplicable);

  host->replaceDrawing(std::make_unique<AcDbDatabase>(), "/tmp/site/plan.dxf");
  // The document is asked for again after the drawing was replaced, instead of using the earlier
  // pointer. Its title is the last part of the path.
  EXPECT_STREQ(acDocManager->curDoc()->fileName(), "/tmp/site/plan.dxf");
  EXPECT_STREQ(acDocManager->curDoc()->docTitle(), "plan.dxf");
  EXPECT_EQ(db().getFilename(name), Acad::eOk);
  EXPECT_STREQ(name, "/tmp/site/plan.dxf");

  AcDbDatabase side;
  EXPECT_EQ(acDocManager->document(&side), nullptr);
  acdbHostApplicationServices()->setWorkingDatabase(&side);
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), &side);
  // The working database is set back before side goes out of scope; otherwise the services would
  // keep a pointer to a destroyed database.
  acdbHostApplicationServices()->setWorkingDatabase(&db());
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), &db());
}

TEST_F(DocumentTest, NoHostNoServices) {
  // Without a host the global pointers are null, and the functions that need a drawing return
  // RTERROR instead of following them.
  host.reset();
  EXPECT_EQ(acDocManager, nullptr);
  EXPECT_EQ(acdbHostApplicationServices(), nullptr);
  resbuf value{};
  EXPECT_EQ(acedGetVar("CLAYER", &value), RTERROR);
  EXPECT_EQ(acdbRegApp("VEXA"), RTERROR);
  // The old host had to go before this one could be made, because a second one beside a living
  // host throws std::logic_error, as the next line shows.
  host = std::make_unique<cadhost::Host>();
  EXPECT_THROW(cadhost::Host second, std::logic_error);
}

TEST_F(DocumentTest, LocksNestAndCount) {
  AcApDocument* doc = acDocManager->curDoc();
  EXPECT_EQ(doc->myLockMode(), AcAp::kNotLocked);
  EXPECT_EQ(acDocManager->lockDocument(doc, AcAp::kWrite), Acad::eOk);
  // A read lock on top of a write lock raises the count to 2 but does not weaken the mode. The
  // first unlock takes away the inner lock, so the write lock is still held; the third has nothing
  // to release and leaves the count at 0.
  EXPECT_EQ(acDocManager->lockDocument(doc, AcAp::kRead), Acad::eOk);
  EXPECT_EQ(host->lockCount(), 2);
  EXPECT_EQ(doc->myLockMode(), AcAp::kWrite);
  EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eOk);
  EXPECT_TRUE(host->holdsWriteLock());
  EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eOk);
  EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eLockViolation);
  EXPECT_EQ(acDocManager->lockDocument(nullptr), Acad::eInvalidInput);
  EXPECT_EQ(host->lockCount(), 0);
}

TEST_F(DocumentTest, ChangesOutsideCommandsWithoutLockAreReported) {
  AcApDocument* doc = acDocManager->curDoc();
  struct Case {
    const char* name;
    bool inCommand;
    AcAp::DocLockMode lock;  // kNone: no lock
    bool reported;
  };
  const Case cases[] = {
      {"no command, no lock", false, AcAp::kNone, true},
      {"inside a command", true, AcAp::kNone, false},
      {"under a write lock", false, AcAp::kWrite, false},
      {"under a read lock only", false, AcAp::kRead, true},
  };
  for (const Case& c : cases) {
    transcript().clear();
    if (c.inCommand) host->beginCommand("TEST");
    if (c.lock != AcAp::kNone) acDocManager->lockDocument(doc, c.lock);
    AcDbBlockTableRecord* space = nullptr;
    // Opening for writing is enough to be reported, even if nothing is changed afterwards. A read
    // lock does not prevent it; a write lock or a running command does.
    ASSERT_EQ(acdbOpenObject(space, db().modelSpaceId(), AcDb::kForWrite), Acad::eOk) << c.name;
    space->close();
    EXPECT_EQ(transcript().countLines("[NOLOCK] kForWrite 1F AcDbBlockTableRecord"), c.reported ? 1 : 0)
        << c.name << "\n"
        << transcript().text();
    // Lock and command are undone in reverse order, so the next case starts with neither.
    if (c.lock != AcAp::kNone) acDocManager->unlockDocument(doc);
    if (c.inCommand) host->endCommand();
  }
  // Reads and other drawings never report.
  transcript().clear();
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenObject(object, db().modelSpaceId(), AcDb::kForRead), Acad::eOk);
  object->close();
  AcDbDatabase side;
  // The object belongs to a database that is not the document's, so the document's lock does not
  // matter for it.
  ASSERT_EQ(acdbOpenObject(object, side.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  object->close();
  EXPECT_EQ(transcript().text(), "");
}

TEST_F(DocumentTest, ObjectsLeftOpenAreReportedWhenTheCommandEnds) {
  const AcDbObjectId point = appendPoint(0, 0, 0);
  transcript().clear();
  AcDbObject *kept = nullptr, *read = nullptr;
  {
    // The scope ends the command at the closing brace, and that writes the report. The objects
    // stay open, so both pointers can still be used and closed below. The layer table is listed
    // first although it was opened second, so the lines do not follow the order of opening.
    cadhost::CommandScope command(*host, "LEAKY");
    ASSERT_EQ(acdbOpenObject(kept, point, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(read, db().layerTableId(), AcDb::kForRead), Acad::eOk);
  }
  EXPECT_EQ(transcript().text(), "[OPEN] 2 AcDbLayerTable kForRead\n[OPEN] 20 AcDbPoint kForWrite\n");
  kept->close();
  read->close();
  transcript().clear();
  EXPECT_EQ(host->reportOpenObjects(), 0);
  EXPECT_EQ(transcript().text(), "");
}

TEST_F(DocumentTest, ChangingAClosedObjectIsReported) {
  AcDbPoint* point = nullptr;
  const AcDbObjectId id = appendPoint(1, 2, 3);
  ASSERT_EQ(acdbOpenObject(point, id, AcDb::kForRead), Acad::eOk);
  // The setter checks the open mode itself: it returns an error, keeps the old position and leaves
  // a line in the transcript.
  EXPECT_EQ(point->setPosition(AcGePoint3d(9, 9, 9)), Acad::eNotOpenForWrite);
  EXPECT_EQ(point->position(), AcGePoint3d(1, 2, 3));
  point->close();
  EXPECT_TRUE(transcript().contains("[NOTOPEN] 20 AcDbPoint\n"));
}

TEST_F(DocumentTest, PrintingAndAlertsGoToTheTranscriptInTheCLocale) {
  // A German numeric locale on this thread must not reach the output.
  locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
  // If the system has no German locale, newlocale returns null and the test goes on without
  // switching.
  locale_t previous = german ? uselocale(german) : nullptr;
  // The return value counts bytes: the line break, "Punkt", a blank, "1.500", another blank and
  // the two UTF-8 bytes of the umlaut make 15.
  EXPECT_EQ(acutPrintf("\nPunkt %0.3f %s", 1.5, "ä"), 15);
  if (german) {
    // The previous locale is put back before the German one is freed, because a locale still in
    // use by a thread must not be freed.
    uselocale(previous);
    freelocale(german);
  }
  acedAlert("Failed to get block table!");
  EXPECT_EQ(transcript().text(), "\nPunkt 1.500 ä\n[ALERT] Failed to get block table!\n");
}

TEST_F(DocumentTest, SystemVariables) {
  resbuf value{};
  // Names are found regardless of case. A string value is allocated for the caller and released
  // with std::free, while numbers need no release.
  ASSERT_EQ(acedGetVar("clayer", &value), RTNORM);
  EXPECT_EQ(value.restype, RTSTR);
  EXPECT_STREQ(value.resval.rstring, "0");
  std::free(value.resval.rstring);
  ASSERT_EQ(acedGetVar("TEXTSIZE", &value), RTNORM);
  EXPECT_EQ(value.restype, RTREAL);
  EXPECT_EQ(value.resval.rreal, 2.5);
  ASSERT_EQ(acedGetVar("CVPORT", &value), RTNORM);
  EXPECT_EQ(value.resval.rint, 2);
  EXPECT_EQ(acedGetVar("NOSUCHVAR", &value), RTERROR);

  const AcDbObjectId frozen = addLayer("Frozen");
  change<AcDbLayerTableRecord>(frozen, [](auto& l) { l.setIsFrozen(true); });
  addLayer("Walls");
  struct Case {
    const char* name;
    resbuf value;
    int expected;
  };
  // The buffer points at the literal and does not own it, so it must not be released like a chain
  // from acutNewRb. The const_cast is needed because rstring is not const.
  auto text = [](const char* s) {
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = const_cast<char*>(s);
    return rb;
  };
  auto real = [](double d) {
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = d;
    return rb;
  };
  // The layer must exist and not be frozen, and the value must have the variable's type. A
  // negative text size, the variable CVPORT and an unknown name are refused. The valid values come
  // before the bad ones, so the checks after the loop also show that a refusal keeps the earlier
  // value.
  const Case cases[] = {
      {"CLAYER", text("walls"), RTNORM}, {"CLAYER", text("Missing"), RTERROR}, {"CLAYER", text("Frozen"), RTERROR},
      {"CLAYER", real(1), RTERROR},      {"TEXTSIZE", real(0.35), RTNORM},     {"TEXTSIZE", real(-1), RTERROR},
      {"CVPORT", real(1), RTERROR},      {"NOSUCHVAR", real(1), RTERROR},
  };
  // Setting the layer and the text size changes the drawing, so it is done inside a command as any
  // other change.
  host->beginCommand("SETVAR");
  for (const Case& c : cases) EXPECT_EQ(acedSetVar(c.name, &c.value), c.expected) << c.name;
  host->endCommand();
  ASSERT_EQ(acedGetVar("CLAYER", &value), RTNORM);
  // The value was set as "walls" and comes back in the spelling of the layer itself.
  EXPECT_STREQ(value.resval.rstring, "Walls");
  std::free(value.resval.rstring);
  EXPECT_EQ(db().textsize(), 0.35);
  // New entities take the current layer.
  auto* point = new AcDbPoint();
  // The point has not been added to the drawing, so it took its layer when it was made.
  ACHAR* layer = point->layer();
  EXPECT_STREQ(layer, "Walls");
  acutDelString(layer);
  delete point;
}

TEST_F(DocumentTest, RegisteringApplications) {
  EXPECT_EQ(acdbRegApp("VEXAMETRIC"), RTNORM);
  // Registering a name again is an error even in another case, so RTERROR can simply mean that the
  // application is already there. "ACAD" is refused in the same way without having been registered
  // here, and an empty name is not accepted.
  EXPECT_EQ(acdbRegApp("vexametric"), RTERROR) << "already registered";
  EXPECT_EQ(acdbRegApp("ACAD"), RTERROR);
  EXPECT_EQ(acdbRegApp(""), RTERROR);
  AcDbRegAppTable* table = nullptr;
  ASSERT_EQ(db().getRegAppTable(table), Acad::eOk);
  EXPECT_TRUE(table->has("Vexametric"));
  table->close();
}

}  // namespace
