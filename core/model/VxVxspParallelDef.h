#pragma once
// Definition of a plane rectification by lines measured in the photo: the
// lines join pairs of measured image points, constraints relate pairs of
// lines (parallel, perpendicular, equal length).

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"

class VxReaderObject;
class VxPoint;
class VxPointList;
class VxLine3d;

class VxVxspDefLine : public VxFlag, public VxListnode {
 public:
  VxVxspDefLine(unsigned int p1, unsigned int p2);
  VxVxspDefLine(const VxVxspDefLine& other);
  explicit VxVxspDefLine(VxReaderObject* reader);
  VxVxspDefLine& operator=(const VxVxspDefLine& other);
  ~VxVxspDefLine() override = default;

  bool HasId(unsigned int id) const { return id == pointId1 || id == pointId2; }
  bool HasBothId(unsigned int a, unsigned int b) const { return HasId(a) && HasId(b); }
  bool HasEitherId(unsigned int a, unsigned int b) const { return HasId(a) || HasId(b); }

  // Id, first point, second point, x-axis flag, length.
  int Read(VxReaderObject* reader);
  std::ostream& Write(std::ostream& os) const;

  VxVxspDefLine* Next() const { return static_cast<VxVxspDefLine*>(VxListnode::Next()); }
  VxVxspDefLine* Previous() const { return static_cast<VxVxspDefLine*>(VxListnode::Previous()); }

  unsigned int pointId1 = 0;
  unsigned int pointId2 = 0;
  double length = 0.0;    // 0: no length given
  int xAxis = 0;          // non-zero: the line gives the X direction
  double residual = 0.0;  // given length minus rectified length (parallel-line rectification)
  double reserved2 = 0.0;
};

class VxVxspDefLineConstraint : public VxFlag, public VxListnode {
 public:
  enum ConstraintType : int { None = 0, Parallel = 1, Perpendicular = 2, EqualLength = 3 };

  VxVxspDefLineConstraint(unsigned int l1, unsigned int l2, ConstraintType t, double v);
  VxVxspDefLineConstraint(const VxVxspDefLineConstraint& other);
  explicit VxVxspDefLineConstraint(VxReaderObject* reader);
  VxVxspDefLineConstraint& operator=(const VxVxspDefLineConstraint& other);
  ~VxVxspDefLineConstraint() override = default;

  ConstraintType Constraint() const { return constraint; }
  bool IsValid() const { return constraint != None; }
  bool IsParallel() const { return constraint == Parallel; }
  bool IsConstraint(ConstraintType t) const { return t == None || t == constraint; }
  bool HasId(unsigned int id) const { return id == lineId1 || id == lineId2; }
  bool HasBothId(unsigned int a, unsigned int b) const { return HasId(a) && HasId(b); }
  bool HasEitherId(unsigned int a, unsigned int b) const { return HasId(a) || HasId(b); }

  // First line, second line, relation, value.
  int Read(VxReaderObject* reader);
  std::ostream& Write(std::ostream& os) const;

  VxVxspDefLineConstraint* Next() const { return static_cast<VxVxspDefLineConstraint*>(VxListnode::Next()); }
  VxVxspDefLineConstraint* Previous() const { return static_cast<VxVxspDefLineConstraint*>(VxListnode::Previous()); }

  unsigned int lineId1 = 0;
  unsigned int lineId2 = 0;
  ConstraintType constraint = None;
  double value = 0.0;
};

// The texts by which the user interface offers the relations; "" for 0 and
// unknown values.
const char* VxVxspConstraintText(VxVxspDefLineConstraint::ConstraintType t);

class VxVxspDefLineList : public TVxListHeader<VxVxspDefLine>, public LinkHdl {
 public:
  VxVxspDefLineList() = default;
  VxVxspDefLineList(const VxVxspDefLineList& other) : TVxListHeader<VxVxspDefLine>(other), LinkHdl() {}
  using TVxListHeader<VxVxspDefLine>::operator=;
  VxVxspDefLine* AddObject(VxReaderObject* reader);
  int LnkAddObject(void* reader);
};

class VxVxspDefLineConstraintList : public TVxListHeader<VxVxspDefLineConstraint>, public LinkHdl {
 public:
  VxVxspDefLineConstraintList() = default;
  VxVxspDefLineConstraintList(const VxVxspDefLineConstraintList& other)
      : TVxListHeader<VxVxspDefLineConstraint>(other), LinkHdl() {}
  using TVxListHeader<VxVxspDefLineConstraint>::operator=;
  VxVxspDefLineConstraint* AddObject(VxReaderObject* reader);
  int LnkAddObject(void* reader);
};

class VxVxspParallelDef : public LinkHdl {
 public:
  using ConstraintType = VxVxspDefLineConstraint::ConstraintType;

  explicit VxVxspParallelDef(VxPointList* list = nullptr);
  VxVxspParallelDef(const VxVxspParallelDef& other);
  // A true assignment: the own lines and constraints are replaced.
  VxVxspParallelDef& operator=(const VxVxspParallelDef& other);
  virtual ~VxVxspParallelDef();

  VxPointList* GetPointList() const { return pointList; }
  void SetPointList(VxPointList* list) { pointList = list; }
  VxVxspDefLineList& GetDefLines() { return defLines; }
  const VxVxspDefLineList& GetDefLines() const { return defLines; }
  VxVxspDefLineConstraintList& GetConstraints() { return constraints; }
  const VxVxspDefLineConstraintList& GetConstraints() const { return constraints; }

  bool HasData() const { return defLines.Count() > 0; }
  void Clear();

  bool GetLine(VxPoint& a, VxPoint& b, const VxVxspDefLine* line) const;
  bool GetLine(VxLine3d& out, const VxVxspDefLine* line) const;
  // The segment joining the middles of the two related lines.
  bool GetConstraintLine(VxPoint& a, VxPoint& b, const VxVxspDefLineConstraint* c) const;

  bool HasDefLineFromBikos(unsigned int p1, unsigned int p2, bool both) const;
  bool HasDefLineWithLastBikos() const;
  bool IsDefLineValid(unsigned int p1, unsigned int p2) const;
  VxVxspDefLine* MakeDefLine(unsigned int p1, unsigned int p2);
  VxVxspDefLine* MakeDefLineFromLastTwoBikos();

  bool HasConstraintDef(unsigned int l1, unsigned int l2, bool both, ConstraintType t) const;
  bool HasConstraintDefFromLastTwoLines(ConstraintType t) const;
  bool IsConstraintDefValid(unsigned int l1, unsigned int l2, ConstraintType t) const;
  VxVxspDefLineConstraint* MakeConstraintDef(unsigned int l1, unsigned int l2, ConstraintType t);
  VxVxspDefLineConstraint* MakeConstraintDefFromLastTwoDefLines(ConstraintType t);
  // Two trailing parallel constraints become the sides of a rectangle.
  bool MakeLastTwoParallelConstraintsPerpendicular();

  bool HasXAxisDef() const;
  // Removes lines whose points are missing, then constraints whose lines are.
  void CheckAndRepair();

  // The block of DEFLINE and CONSTRAINT entries.
  int Read(VxReaderObject* reader);
  std::ostream& Write(std::ostream& os) const;

 private:
  VxVxspDefLineConstraint* AppendConstraint(unsigned int l1, unsigned int l2, ConstraintType t);

  VxPointList* pointList = nullptr;
  VxVxspDefLineList defLines;
  VxVxspDefLineConstraintList constraints;
};
