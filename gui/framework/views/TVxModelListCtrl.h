/*
 * Keeps a list control in step with a container's element list, in both directions. The base class
 * pulls rows through FirstUserData and GetNextUserData and cell texts through the format table,
 * whose codes the traits interpret. User actions change flags on the elements or delete them, and
 * TellChanged passes flag changes on to the list's other observers. Changes made elsewhere arrive
 * in Notify, which updates single rows where it can and rebuilds otherwise. Until the initial
 * update is done the container is merely remembered and no rows are touched.
 */
#pragma once
// What the mesh and point-cloud lists share: one row per element of the
// container's list, columns by a format table of codes, the rows following
// the list as its observer, and selection, the active check box and
// deletion written back into the elements with the other observers told.
//
// Traits give: Container, Element, List (the container's element list),
// Column(code), Text(element, code), Compare(code, a, b),
// Delete(container, element).

#include "core/base/VxStandardNotifier.h"
#include "core/model/TVxFormatTable.h"
#include "gui/framework/views/VxModelListColumns.h"
#include "mfcutil/lists/CListCtrlEx.h"

#include <QFontMetrics>

// Besides the members named above, Traits must supply the type Code. Element needs Next and the
// flag methods used below, and the list needs First and NotifyChanged and must be something an
// observer can attach to.
template <class Traits>
class TVxModelListCtrl : public CListCtrlEx, public VxObserver {
 public:
  using Container = typename Traits::Container;
  using Element = typename Traits::Element;
  using Code = typename Traits::Code;
  static constexpr int kSelectedFlag = 1;
  static constexpr int kActiveFlag = 2;
  // The column code, not the position, that marks the check box column: a format may place it
  // anywhere, but the traits must use this code for it.
  static constexpr int kActiveColumn = 3;

  explicit TVxModelListCtrl(QWidget* parent = nullptr) : CListCtrlEx(parent) {}

  // Binds the container (null: none) and follows its list.
  void SetContainer(Container* container) {
    m_pContainer = container;
    if (container != nullptr)
      ChangeNotifyParent(&Traits::List(*container));
    else
      RemoveFromNotifyParent();
    if (IsInitialUpdateDone()) RebuildList(0);
  }
  Container* GetContainer() const { return m_pContainer; }
  // The columns up to the terminating 0.
  void SetFormat(const Code* codes) { m_Format.SetTable(codes); }
  const TVxFormatTable<Code>& GetFormat() const { return m_Format; }
  Element* GetElement(int row) const { return static_cast<Element*>(const_cast<void*>(GetItemData(row))); }

 protected:
  void* FirstUserData() override { return m_pContainer != nullptr ? Traits::List(*m_pContainer).First() : nullptr; }
  void* GetNextUserData(void* object) override {
    return object != nullptr ? static_cast<Element*>(object)->Next() : nullptr;
  }
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override {
    const VxModelListColumn info = Traits::Column(m_Format[column]);
    // A text id of 0 means the code has no column, and the outputs stay untouched.
    if (info.text == 0) return 0;
    const QString title = QString::fromStdString(VxModelListText(info.text));
    const QFontMetrics metrics = fontMetrics();
    text = title.toStdString();
    format = info.align;
    // Wide enough for the sample, or the title when there is none, plus room for three letters: 60
    // and 24 pixels give 84.
    width = metrics.horizontalAdvance(info.sample != nullptr ? QString::fromUtf8(info.sample) : title) +
            metrics.horizontalAdvance(QStringLiteral("XXX"));
    return 1;
  }
  int GetUserDataText(std::string& text, void* object, int, int column) override {
    if (object == nullptr || Traits::Column(m_Format[column]).text == 0) return 0;
    text = Traits::Text(*static_cast<Element*>(object), m_Format[column]);
    return 1;
  }
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override {
    auto* element = static_cast<Element*>(const_cast<void*>(object));
    // A single selection is reported at once. In a batch the elements just get their flags, and
    // the closing call with a null object reports the whole list, so selecting 500 rows causes one
    // notification instead of 500.
    if (element != nullptr) {
      if (info == eSelected)
        element->SetFlag(kSelectedFlag);
      else
        element->ClearFlag(kSelectedFlag);
      if (kind == eSingle) TellChanged(element);
    } else if (kind == eBatchEnd) {
      TellChanged(nullptr);
    }
  }
  int DisplayChecked(int row, int column, const VxListDrawItem*) override {
    const Element* element = GetElement(row);
    return element != nullptr && m_Format[column] == kActiveColumn && element->IsFlagSet(kActiveFlag) ? 1 : 0;
  }
  int NotifyCheckboxClicked(int row, int column) override {
    Element* element = GetElement(row);
    if (element == nullptr || m_Format[column] != kActiveColumn) return 0;
    // The flag changes first, so the observers and the redrawn row see the new state. The row is
    // refreshed here because TellChanged addresses the other observers.
    element->ToggleFlag(kActiveFlag);
    TellChanged(element);
    ChangeUserData(element);
    return 1;
  }
  int NotifyRowDeleted(int row) override {
    Element* element = GetElement(row);
    if (element != nullptr && m_pContainer != nullptr) Traits::Delete(*m_pContainer, element);
    return 0;
  }
  int SupportSortAtColumn(int column) override { return Traits::Column(m_Format[column]).sortable ? 1 : 0; }
  int SortCompare(int column, const void* a, const void* b) override {
    if (a == nullptr || b == nullptr) return 0;
    return Traits::Compare(m_Format[column], *static_cast<const Element*>(a), *static_cast<const Element*>(b));
  }

  // The rows follow the list.
  void Notify(VxNotifyEvent* event) override {
    // Handled ahead of the initial update check, since the pointer must be dropped even when there
    // are no rows yet. It is nulled before the rebuild, which then finds no first element and
    // leaves the list empty.
    if (event->GetKind() == eVxNotifyDestroyed) {
      m_pContainer = nullptr;
      RemoveFromNotifyParent();
      if (IsInitialUpdateDone()) RebuildList(0);
      return;
    }
    if (!IsInitialUpdateDone()) return;
    auto* element = static_cast<Element*>(event->GetObject());
    switch (event->GetKind()) {
      case eVxNotifyChanged:
        // A null element means the whole list changed, and one without a row cannot be refreshed
        // singly; both cases rebuild.
        if (element != nullptr && FindItem(element) >= 0)
          ChangeUserData(element);
        else
          RebuildList(0);
        break;
      case eVxNotifyAdded:
        // An element that already has a row is skipped, so a repeated notification adds no second
        // one.
        if (element == nullptr)
          RebuildList(0);
        else if (FindItem(element) < 0)
          AddUserData(element);
        break;
      case eVxNotifySubtracted:
        if (element != nullptr)
          DeleteUserData(element);
        else
          RebuildList(0);
        break;
      default: break;
    }
  }

  // Tells the list's other observers (null element: the whole list).
  void TellChanged(Element* element) {
    // Passing this names the list control as the source of the change.
    if (m_pContainer != nullptr) Traits::List(*m_pContainer).NotifyChanged(element, this);
  }

  // Not owned: it is set by SetContainer and dropped when the list reports its destruction.
  Container* m_pContainer = nullptr;
  TVxFormatTable<Code> m_Format;
};
