/*
 * Turns status codes into their enumerator names through one constant table. Both the name lookup
 * and the exported table read it, and the text function builds on the lookup, so a status added to
 * the enumeration needs its entry here to be known to all three.
 */
#include "cadhost/arx/acadstrc.h"

#include <algorithm>
#include <iterator>

namespace {
// Builds code and text from the same word, so a name cannot drift from its enumerator.
#define CADHOST_STATUS(name) \
  { Acad::name, #name }
constexpr Acad::ErrorStatusEntry kStatuses[] = {
    CADHOST_STATUS(eOk),
    CADHOST_STATUS(eNotImplementedYet),
    CADHOST_STATUS(eNotApplicable),
    CADHOST_STATUS(eInvalidInput),
    CADHOST_STATUS(eKeyNotFound),
    CADHOST_STATUS(eNoDatabase),
    CADHOST_STATUS(eNullObjectId),
    CADHOST_STATUS(eNullObjectPointer),
    CADHOST_STATUS(eNullEntityPointer),
    CADHOST_STATUS(eUnknownHandle),
    CADHOST_STATUS(eWasErased),
    CADHOST_STATUS(eWasOpenForRead),
    CADHOST_STATUS(eWasOpenForWrite),
    CADHOST_STATUS(eNotOpenForWrite),
    CADHOST_STATUS(eNotOpenForRead),
    CADHOST_STATUS(eAtMaxReaders),
    CADHOST_STATUS(eOnLockedLayer),
    CADHOST_STATUS(eNotThatKindOfClass),
    CADHOST_STATUS(eNotAnEntity),
    CADHOST_STATUS(eAlreadyInDb),
    CADHOST_STATUS(eNotInDatabase),
    CADHOST_STATUS(eWrongDatabase),
    CADHOST_STATUS(eDuplicateRecordName),
    CADHOST_STATUS(eRegappIdNotFound),
    CADHOST_STATUS(eContainerNotEmpty),
    CADHOST_STATUS(eLockViolation),
    CADHOST_STATUS(eFileAccessErr),
    CADHOST_STATUS(eCannotScaleNonUniformly),
    CADHOST_STATUS(eInvalidXData),
    CADHOST_STATUS(eDuplicateKey),
    CADHOST_STATUS(eGeneralModelingFailure),
};
#undef CADHOST_STATUS

// Checked at compile time: an entry placed out of code order, say 1001 ahead of 124, stops the
// build. This upholds the ascending order errorStatusTable promises.
static_assert(std::is_sorted(std::begin(kStatuses), std::end(kStatuses),
                             [](const auto& a, const auto& b) { return a.code < b.code; }));
}  // namespace

const char* Acad::errorStatusName(int code) {
  for (const auto& entry : kStatuses)
    if (entry.code == code) return entry.name;
  return nullptr;
}

// The caller gets a pointer to the static table itself, valid for the whole run and not to be
// freed.
const Acad::ErrorStatusEntry* Acad::errorStatusTable(int& count) {
  count = static_cast<int>(std::size(kStatuses));
  return kStatuses;
}

const char* acadErrorStatusText(Acad::ErrorStatus status) {
  // The lookup's null for an unlisted code, such as 4, is replaced here, so callers can print the
  // result unchecked.
  const char* name = Acad::errorStatusName(status);
  return name ? name : "Unknown Error";
}
