#pragma once
// The model of a plug-in dialog: its class name ("CDlgMeasureAnyCylorBox")
// and its fields by name. Each field has a getter and a setter; the setter
// runs the dialog's rules (a changed height moves the top), so a script's
// "@dialog" token and the Qt view change the dialog the same way. The
// plug-in derives from it or fills it with fields; the view shows them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

class DialogModel {
 public:
  using Getter = std::function<std::string()>;
  // False when the dialog refuses the value (nothing changes then).
  using Setter = std::function<bool(std::string_view value)>;

  explicit DialogModel(std::string className) : mClassName(std::move(className)) {}
  virtual ~DialogModel() = default;
  DialogModel(const DialogModel&) = delete;
  DialogModel& operator=(const DialogModel&) = delete;

  const std::string& className() const noexcept { return mClassName; }

  // Adds a field (a name given twice replaces the first).
  void addField(std::string name, Getter get, Setter set);
  bool hasField(std::string_view name) const noexcept { return find(name) != nullptr; }
  // The field's text, "" for an unknown field.
  std::string field(std::string_view name) const;
  // Runs the field's setter; false for an unknown field or a refused value.
  bool setField(std::string_view name, std::string_view value);
  std::vector<std::string> fieldNames() const;

 private:
  struct Field {
    std::string name;
    Getter get;
    Setter set;
  };
  const Field* find(std::string_view name) const noexcept;

  std::string mClassName;
  std::vector<Field> mFields;  // in the order they were added
};

}  // namespace cadhost
