#pragma once
// The owner of the serial and tablet digitizers of the measuring object. The
// framework creates one at start-up through its slot and deletes it at the
// end, before the measuring object: the destructor stops the reader thread,
// waits for it and takes the manager's digitizers out of the measuring
// object.

class VxTabletManagerBase {
 public:
  virtual ~VxTabletManagerBase();
};
