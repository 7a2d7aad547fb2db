#pragma once
// The free functions of the command-line interface that the plug-ins call:
// result buffers, printing, alerts, system variables and application
// registration. Without a running host (cadhost::Host) the functions that
// need one fail (RTERROR) and printing goes to standard output.

#include "cadhost/arx/adsdef.h"

// A new buffer of the type with a zero value and no successor; null when the
// type is out of range.
resbuf* acutNewRb(int type);
// Frees the chain from rb on, with its strings and binary chunks. RTNORM.
int acutRelRb(resbuf* rb);
// dest := a malloc'ed copy of src (null for a null source). RTNORM, or
// RTERROR when src is null.
int acutNewString(const ACHAR* src, ACHAR*& dest);
// Frees a string from acutNewString or from a getter such as
// AcDbEntity::layer().
void acutDelString(ACHAR*& str);

// Prints on the host's command line (the transcript); numbers in the C
// locale. Returns the number of bytes printed.
[[gnu::format(printf, 1, 2)]] int acutPrintf(const ACHAR* format, ...);
// An alert box; the host writes "[ALERT] text" to the transcript. RTNORM.
int acedAlert(const ACHAR* text);

// System variables: the value into result (a caller's buffer; a string value
// is malloc'ed and the caller frees it). RTNORM, or RTERROR for an unknown
// name or a null buffer.
int acedGetVar(const ACHAR* name, resbuf* result);
// RTNORM, or RTERROR for an unknown or read-only name, a value of the wrong
// type or a value the variable refuses (CLAYER of a missing layer).
int acedSetVar(const ACHAR* name, const resbuf* value);

// Registers the application name in the working drawing. RTNORM when the
// name was added, RTERROR when it was already registered, is empty or there
// is no drawing.
int acdbRegApp(const ACHAR* appName);
