#pragma once
// A typed slot for an operation that another part of the GUI provides. The
// framework calls operations of windows and dialogs that are built in other
// libraries or later modules through these slots: the module that provides
// the operation fills the slot at start-up (VxRegisterGuiModules), and until
// then the slot answers with its neutral result and logs once, at level 2,
// that the operation (in words) is not available in this version. Command updates test
// IsSet, so a menu entry whose slot is empty stays disabled.
//
// Slots are filled on the GUI thread (at start-up, before worker threads
// run); a filled slot may be called from any thread its operation allows.

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class VxLauncherBase {
 public:
  explicit VxLauncherBase(const char* name);
  virtual ~VxLauncherBase();
  VxLauncherBase(const VxLauncherBase&) = delete;
  VxLauncherBase& operator=(const VxLauncherBase&) = delete;

  const char* Name() const { return m_pName; }
  virtual bool IsSet() const = 0;
  virtual void Reset() = 0;

  // The names of every slot that exists now, in creation order.
  static std::vector<std::string> AllNames();
  // Empties every slot (tests, and hosts that unload a module).
  static void ResetAll();

 protected:
  // Logs "In dieser Version nicht verfügbar: <the operation in words>" the
  // first time an empty slot is called; a slot that asks a question stays
  // silent.
  void ReportEmpty() const;

 public:
  // The operation of the slot named name in words for the user (known
  // false for a name without one); null for a question.
  static const char* DescriptionOf(const char* name, bool& known);

 private:
  const char* m_pName;
  mutable std::atomic<bool> m_bReported{false};
};

template <class Signature>
class VxLauncher;

template <class R, class... Args>
class VxLauncher<R(Args...)> : public VxLauncherBase {
 public:
  using Function = std::function<R(Args...)>;

  explicit VxLauncher(const char* name, R neutral = R()) : VxLauncherBase(name), m_Neutral(neutral) {}

  void Set(Function function) { m_Function = std::move(function); }
  void Reset() override { m_Function = nullptr; }
  bool IsSet() const override { return static_cast<bool>(m_Function); }
  const R& Neutral() const { return m_Neutral; }

  R operator()(Args... args) const {
    if (!m_Function) {
      ReportEmpty();
      return m_Neutral;
    }
    return m_Function(std::forward<Args>(args)...);
  }

 private:
  Function m_Function;
  R m_Neutral;
};

template <class... Args>
class VxLauncher<void(Args...)> : public VxLauncherBase {
 public:
  using Function = std::function<void(Args...)>;

  explicit VxLauncher(const char* name) : VxLauncherBase(name) {}

  void Set(Function function) { m_Function = std::move(function); }
  void Reset() override { m_Function = nullptr; }
  bool IsSet() const override { return static_cast<bool>(m_Function); }

  void operator()(Args... args) const {
    if (!m_Function) {
      ReportEmpty();
      return;
    }
    m_Function(std::forward<Args>(args)...);
  }

 private:
  Function m_Function;
};
