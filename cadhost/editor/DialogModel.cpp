/*
 * Keeps a dialog's fields as named pairs of functions and sends each read or write through them,
 * so the values themselves live with whoever supplied the functions.
 */
#include "cadhost/editor/DialogModel.h"

namespace cadhost {

void DialogModel::addField(std::string name, Getter get, Setter set) {
  // A replaced field keeps its place in the order.
  for (Field& f : mFields)
    if (f.name == name) {
      f.get = std::move(get);
      f.set = std::move(set);
      return;
    }
  mFields.push_back({std::move(name), std::move(get), std::move(set)});
}

const DialogModel::Field* DialogModel::find(std::string_view name) const noexcept {
  for (const Field& f : mFields)
    if (f.name == name) return &f;
  return nullptr;
}

std::string DialogModel::field(std::string_view name) const {
  const Field* f = find(name);
  // A field without a getter reads as empty.
  return f && f->get ? f->get() : std::string();
}

bool DialogModel::setField(std::string_view name, std::string_view value) {
  const Field* f = find(name);
  // A field without a setter refuses every value.
  return f && f->set && f->set(value);
}

std::vector<std::string> DialogModel::fieldNames() const {
  std::vector<std::string> names;
  for (const Field& f : mFields) names.push_back(f.name);
  return names;
}

}  // namespace cadhost
