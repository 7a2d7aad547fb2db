/*
 * Defines the interface's virtual destructor, so documents can be deleted through it.
 */
#include "gui/common/VxFrameworkDocument.h"

VxFrameworkDocument::~VxFrameworkDocument() = default;
