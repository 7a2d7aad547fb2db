#pragma once
// The host application services: the working drawing.

#include "cadhost/arx/dbdatabase.h"

class AcDbHostApplicationServices {
 public:
  virtual ~AcDbHostApplicationServices() = default;
  // The drawing database calls work on: the current document's drawing
  // unless setWorkingDatabase chose another one.
  virtual AcDbDatabase* workingDatabase() const = 0;
  virtual void setWorkingDatabase(AcDbDatabase* database) = 0;
};

// The running host's services, null without a host.
AcDbHostApplicationServices* acdbHostApplicationServices();
