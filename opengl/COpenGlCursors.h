#pragma once
// The three cursors of the 3D views, drawn once per process on first use:
// an arrow with two curved rotation arrows (trackball), an arrow with a
// four-way move symbol (pan) and an arrow with a dotted rectangle (select).
// Each view sets them on its own widget.

class QCursor;

enum eGlCursor { GlCursorRotate = 201, GlCursorPan = 202, GlCursorSelect = 203 };

// The cursor of id (one of eGlCursor; any other id gives the arrow). Needs a
// QGuiApplication.
const QCursor& GlGetCursor(int cursorId);
