#pragma once
// Xrecords: objects that hold a result-buffer chain the caller composes.

#include "cadhost/arx/dbmain.h"

class AcDbXrecord : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbXrecord);
  AcDbXrecord() = default;
  ~AcDbXrecord() override;

  // Stores a copy of the chain from rb on; the Xrecord must be open for
  // write (or non-resident).
  Acad::ErrorStatus setFromRbChain(const resbuf& rb, AcDbDatabase* database = nullptr);
  // A copy of the stored chain (null when empty); the caller frees it with acutRelRb.
  Acad::ErrorStatus rbChain(resbuf*& chain, AcDbDatabase* database = nullptr) const;

  AcRxObject* clone() const override;

 private:
  AcDbXrecord(const AcDbXrecord& other);
  friend class cadhost::ObjectAccess;
  resbuf* mChain = nullptr;
};
