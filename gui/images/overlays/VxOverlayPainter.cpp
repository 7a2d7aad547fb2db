/*
 * Holds the out-of-line virtual destructor of the abstract painter base.
 */
#include "gui/images/overlays/VxOverlayPainter.h"

VxOverlayPainter::~VxOverlayPainter() = default;
