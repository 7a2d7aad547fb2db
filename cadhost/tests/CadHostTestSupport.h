/*
 * Gives tests a fixture that owns a host with its drawing, and tools to fill and inspect that
 * drawing. The fixture's helpers open an object, work on it and close it again before returning,
 * so tests pass ids around and not open pointers. RbChain builds result-buffer input and keeps
 * ownership of it, while describeChain turns a chain into one line of text that a test can
 * compare.
 */
#pragma once
// A host with its drawing for each test, and small helpers that build
// fixtures in code.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ResbufChain.h"

class CadHostTest : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture object for each test, so no drawing contents carry over
  // from one test to the next.
  CadHostTest() : host(std::make_unique<cadhost::Host>()) {}

  AcDbDatabase& db() { return host->drawing(); }
  cadhost::Transcript& transcript() { return host->transcript(); }

  // Appends the entity to the block (model space by default) and closes
  // it; the entity's id.
  AcDbObjectId append(AcDbEntity* entity, AcDbObjectId block = AcDbObjectId::kNull) {
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, block.isNull() ? db().modelSpaceId() : block, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
    // The entity is closed after the append, once it belongs to the drawing; callers must not use
    // their pointer as an open object afterwards.
    entity->close();
    space->close();
    return id;
  }

  AcDbObjectId appendPoint(double x, double y, double z) { return append(new AcDbPoint(AcGePoint3d(x, y, z))); }

  // A new layer, or the null id when the add fails.
  AcDbObjectId addLayer(const char* name, int colour = 7) {
    AcDbLayerTable* table = nullptr;
    EXPECT_EQ(db().getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    AcCmColor c;
    c.setColorIndex(colour);
    layer->setColor(c);
    AcDbObjectId id;
    // A successful add hands the record to the table, so it is closed; after a failed one it still
    // belongs to this function and is deleted.
    if (table->add(id, layer) == Acad::eOk)
      layer->close();
    else
      delete layer;
    table->close();
    return id;
  }

  // Runs the change on the object opened for write, then closes it.
  template <class T, class F>
  Acad::ErrorStatus change(AcDbObjectId id, F f) {
    // The change must not close the object itself, as that happens here after it returns. If the
    // open fails, the change does not run and the caller gets the open's status.
    T* object = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    f(*object);
    object->close();
    return Acad::eOk;
  }

  std::unique_ptr<cadhost::Host> host;
};

// Builds a result-buffer chain; frees what it still holds.
class RbChain {
 public:
  RbChain() = default;
  // A copy would release the same buffers twice, and its tail pointer could still point into the
  // source object.
  RbChain(const RbChain&) = delete;
  RbChain& operator=(const RbChain&) = delete;
  ~RbChain() { acutRelRb(mHead); }

  RbChain& str(int code, const char* text) {
    acutNewString(text, add(code)->resval.rstring);
    return *this;
  }
  RbChain& real(int code, double value) {
    add(code)->resval.rreal = value;
    return *this;
  }
  RbChain& point(int code, double x, double y, double z) {
    resbuf* rb = add(code);
    rb->resval.rpoint[0] = x;
    rb->resval.rpoint[1] = y;
    rb->resval.rpoint[2] = z;
    return *this;
  }
  RbChain& i16(int code, short value) {
    add(code)->resval.rint = value;
    return *this;
  }
  RbChain& i32(int code, Adesk::Int32 value) {
    add(code)->resval.rlong = value;
    return *this;
  }
  // The chain stays owned by this object, so the pointer must not be released by the caller or
  // outlive it; it is null while nothing was added.
  const resbuf* get() const { return mHead; }
  const resbuf& operator*() const { return *mHead; }

 private:
  // The tail holds the address of the link to fill next. It starts at the head, so the first
  // buffer needs no special case: it goes into mHead, the second into the first one's rbnext.
  resbuf* add(int code) {
    resbuf* rb = acutNewRb(code);
    *mTail = rb;
    mTail = &rb->rbnext;
    return rb;
  }
  resbuf* mHead = nullptr;
  resbuf** mTail = &mHead;
};

// "1:abc 40:1.5 10:(1,2,3) 70:5 90:70000" for comparisons.
inline std::string describeChain(const resbuf* rb) {
  std::string out;
  // Holds one entry with its code; snprintf cuts longer text at 127 characters.
  char buf[128];
  for (; rb; rb = rb->rbnext) {
    const int c = rb->restype;
    // The kind of the code decides which member of the value union is read, so a buffer must have
    // been filled through the member that fits its code.
    switch (cadhost::rbKind(c)) {
      case cadhost::RbKind::String:
        std::snprintf(buf, sizeof buf, "%d:%s", c, rb->resval.rstring ? rb->resval.rstring : "(null)");
        break;
      case cadhost::RbKind::Point:
        std::snprintf(buf, sizeof buf, "%d:(%g,%g,%g)", c, rb->resval.rpoint[0], rb->resval.rpoint[1],
                      rb->resval.rpoint[2]);
        break;
      case cadhost::RbKind::Real: std::snprintf(buf, sizeof buf, "%d:%g", c, rb->resval.rreal); break;
      case cadhost::RbKind::Long: std::snprintf(buf, sizeof buf, "%d:%d", c, static_cast<int>(rb->resval.rlong)); break;
      default: std::snprintf(buf, sizeof buf, "%d:%d", c, rb->resval.rint); break;
    }
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}
