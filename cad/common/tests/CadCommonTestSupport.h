#pragma once
// What the shared CAD classes' tests share: a test host whose transcript
// can be read from a mark on, and entities appended without the classes
// under test.

#include <string>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

namespace cadcommontest {

// The transcript written since the last call (or since the host started).
class Printed {
 public:
  explicit Printed(cadhost::TestHost& host) : mHost(host), mMark(host.Transcript().size()) {}
  std::string take() {
    const std::string all = mHost.Transcript();
    std::string text = all.substr(mMark);
    mMark = all.size();
    return text;
  }

 private:
  cadhost::TestHost& mHost;
  std::size_t mMark;
};

inline AcDbObjectId appendToModelSpace(AcDbEntity* entity) {
  AcDbBlockTableRecord* space = nullptr;
  acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite);
  AcDbObjectId id;
  space->appendAcDbEntity(id, entity);
  space->close();
  entity->close();
  return id;
}

// A layer of the working drawing with the given state; its id.
inline AcDbObjectId addLayer(const char* name, bool frozen = false, bool off = false, bool locked = false) {
  AcDbLayerTable* table = nullptr;
  acdbHostApplicationServices()->workingDatabase()->getLayerTable(table, AcDb::kForWrite);
  AcDbLayerTableRecord* layer = new AcDbLayerTableRecord;
  layer->setName(name);
  layer->setIsFrozen(frozen);
  layer->setIsOff(off);
  layer->setIsLocked(locked);
  AcDbObjectId id;
  table->add(id, layer);
  layer->close();
  table->close();
  return id;
}

inline resbuf* textBuffer(int type, const char* text) {
  resbuf* rb = acutNewRb(type);
  acutNewString(text, rb->resval.rstring);
  return rb;
}

}  // namespace cadcommontest
