#pragma once
// Extended entity data of one registered application on one object: a
// group 1001 with the application name, then one group 1000 string per
// AddString, in call order. The object is not owned; the caller holds it
// open for write while strings are added.

#include <string>

#include "cadhost/arx/dbmain.h"

class VxAcDbXData {
 public:
  // The name is cut to at most 149 characters; null leaves it empty.
  VxAcDbXData(AcDbObject* object, const char* applicationName);
  virtual ~VxAcDbXData() = default;

  // The object's extended data of the application, owned by the caller
  // (free it with acutRelRb); null without an object or data.
  resbuf* GetXData() const;
  // Appends one group 1000 string (registering the application and
  // starting the chain when the object has no data of it yet); false only
  // without an object.
  bool AddString(const char* text);

  const std::string& GetApplicationName() const noexcept { return mApplication; }

 private:
  AcDbObject* mObject;
  std::string mApplication;
};
