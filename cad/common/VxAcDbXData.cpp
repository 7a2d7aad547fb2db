/*
 * Reads and extends one application's extended data on an object. AddString fetches the chain,
 * adds a string at its end and writes the whole chain back, so earlier strings are kept in order.
 */
#include "cad/common/VxAcDbXData.h"

#include "cadhost/arx/acutads.h"
#include "core/base/VxFormatText.h"

namespace {
constexpr std::size_t kMaxApplicationName = 149;
}

VxAcDbXData::VxAcDbXData(AcDbObject* object, const char* applicationName) : mObject(object) {
  if (applicationName) {
    mApplication = applicationName;
    VxUtf8Cut(mApplication, kMaxApplicationName);
  }
}

resbuf* VxAcDbXData::GetXData() const { return mObject ? mObject->xData(mApplication.c_str()) : nullptr; }

bool VxAcDbXData::AddString(const char* text) {
  if (!mObject) return false;
  resbuf* chain = mObject->xData(mApplication.c_str());
  resbuf* last = chain;
  if (chain) {
    while (last->rbnext) last = last->rbnext;
  } else {
    // Without data yet, the chain has to start with the application name group that the strings
    // belong to.
    acdbRegApp(mApplication.c_str());
    chain = last = acutNewRb(AcDb::kDxfRegAppName);
    acutNewString(mApplication.c_str(), chain->resval.rstring);
  }
  last->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
  acutNewString(text ? text : "", last->rbnext->resval.rstring);
  mObject->setXData(chain);
  // The chain from xData or acutNewRb belongs to this method and is released after the write.
  acutRelRb(chain);
  return true;
}
