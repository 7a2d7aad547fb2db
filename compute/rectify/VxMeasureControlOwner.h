#pragma once
// VxMeasureControlOwner: the control of one interactive task on a measuring
// control stack, from the task's push to its pop. Only the owner that pushed
// a control removes it, and it removes that control and no other: a task
// whose control was popped meanwhile (a terminate handler, the user closing
// the task) removes nothing, and one whose control is covered by another
// task's control does not pop that other control.
//
// The pushed control carries a token in its object id (unique per push), so
// the owner recognises its control even when another control now lives at
// the same address. A copy of an owner owns nothing: copying a task never
// duplicates or steals its control.
//
// The stack must outlive the owner, or the owner must be released first.

class VxMeasureControl;
class VxMeasureControlStack;

class VxMeasureControlOwner {
 public:
  VxMeasureControlOwner() = default;
  VxMeasureControlOwner(const VxMeasureControlOwner&) {}
  // Keeps its own control.
  VxMeasureControlOwner& operator=(const VxMeasureControlOwner&) { return *this; }
  // Remove().
  ~VxMeasureControlOwner();

  // Removes a control pushed before, then pushes control over the stack's
  // top (SetControl with push) and owns it.
  void Push(VxMeasureControlStack* stack, const VxMeasureControl& control);
  // Removes the owned control: as the top by PopControl(deleteMeasureLists)
  // (the uncovered task is told); below another task's control, it is
  // taken out quietly (its links point to a task that ends). Nothing when
  // the control is gone already.
  void Remove(bool deleteMeasureLists = true);
  // Forgets the control without touching the stack (the stack is going).
  void Release();

  // The owned control while it is on the stack; null otherwise.
  VxMeasureControl* GetControl() const;
  bool IsOnStack() const { return GetControl() != nullptr; }

 private:
  VxMeasureControlStack* m_pStack = nullptr;
  unsigned int m_nToken = 0;
};
