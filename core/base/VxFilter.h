#pragma once
// Predicate objects over VxObject, combined into trees that select elements
// of a list. A tree lives on the heap and owns its operands: deleting the
// root deletes the whole tree. Filters are neither copied nor assigned, so
// two filters never own the same operand.

class VxObject;

class VxFilter {
 public:
  VxFilter() = default;
  VxFilter(const VxFilter&) = delete;
  VxFilter& operator=(const VxFilter&) = delete;
  virtual ~VxFilter() = default;

  // Nonzero when object passes. Does not change the filter.
  virtual unsigned int Test(const VxObject* object) const = 0;
};

// Passes everything.
class VxTrueFilter : public VxFilter {
 public:
  unsigned int Test(const VxObject* object) const override;
};

// Passes nothing.
class VxFalseFilter : public VxFilter {
 public:
  unsigned int Test(const VxObject* object) const override;
};

// Passes what the function passes; the function's value is returned as it is.
class VxTestFilter : public VxFilter {
 public:
  using TestFunction = unsigned int (*)(const VxObject*);
  explicit VxTestFilter(TestFunction function) : m_pFunction(function) {}
  unsigned int Test(const VxObject* object) const override;

 private:
  TestFunction m_pFunction;
};

// 1 when the operand fails, else 0. Owns the operand.
class VxNotFilter : public VxFilter {
 public:
  explicit VxNotFilter(const VxFilter* operand) : m_pOperand(operand) {}
  ~VxNotFilter() override;
  unsigned int Test(const VxObject* object) const override;

 private:
  const VxFilter* m_pOperand;
};

// Two owned operands, tested left to right with short-circuit. Tests as "or".
class VxBinaryFilter : public VxFilter {
 public:
  VxBinaryFilter(const VxFilter* first, const VxFilter* second) : m_pFirst(first), m_pSecond(second) {}
  ~VxBinaryFilter() override;
  unsigned int Test(const VxObject* object) const override;

 protected:
  const VxFilter* m_pFirst;
  const VxFilter* m_pSecond;
};

// 1 when the first operand passes, otherwise 1 when the second passes, else 0.
class VxOrFilter : public VxBinaryFilter {
 public:
  using VxBinaryFilter::VxBinaryFilter;
  unsigned int Test(const VxObject* object) const override;
};

// 1 when the first operand passes and then the second passes, else 0.
class VxAndFilter : public VxBinaryFilter {
 public:
  using VxBinaryFilter::VxBinaryFilter;
  unsigned int Test(const VxObject* object) const override;
};
