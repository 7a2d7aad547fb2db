#pragma once
// The editor's command-line input: prompts, keywords, entity picks,
// selection sets, transient graphics and point conversions.
//
// Every prompt takes the next token of the current document's input queue
// (cadhost/editor/InputQueue.h; scripts, typed text, sendStringToExecute and
// measured points all feed it). Result codes: RTNORM a value, RTNONE Enter,
// RTCAN cancel ("@esc", or an empty queue without a window), RTKWORD a
// keyword (read it with acedGetInput), RTERROR a failure. Points given and
// returned by the prompts are UCS points; numbers are read in the C locale.
//
// Keywords (acedInitGet): "local1 local2 _ global1 global2"; without "_" the
// local names are the global ones. A typed keyword matches without case, in
// full or by its capital letters ("Linienzug" by "L"); "_name" matches a
// global name. The prompts hand back the keyword as listed, the global one
// when the list has global names. Input that fits neither the prompt nor a
// keyword prints "Ungültige Eingabe." and asks again.

#include <cstddef>

#include "cadhost/arx/adsdef.h"

// acedInitGet flags (they hold for the next prompt only).
constexpr int RSG_NONULL = 0x0001;  // Enter is refused
constexpr int RSG_NOZERO = 0x0002;  // zero is refused
constexpr int RSG_NONEG = 0x0004;   // negative values are refused
constexpr int RSG_NOLIM = 0x0008;   // accepted, no limits here
constexpr int RSG_GETZ = 0x0010;    // accepted, points are 3D anyway
constexpr int RSG_DASH = 0x0020;    // accepted, no display here
constexpr int RSG_2D = 0x0040;      // accepted, a typed z is kept
constexpr int RSG_OTHER = 0x0080;   // any other input comes back as RTKWORD

// Sets flags and keywords for the next prompt. RTNORM.
int acedInitGet(int flags, const ACHAR* keywordList = nullptr);

// A point; base (UCS, or null) is the rubber band's start, logged as
// "rubberband x,y,z" in the transient graphics log. RTNORM, RTNONE, RTKWORD
// or RTCAN.
int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result);
// A real number. RTNORM, RTNONE, RTKWORD or RTCAN.
int acedGetReal(const ACHAR* prompt, ads_real* result);
// A keyword of the acedInitGet list into result (bufLen bytes, cut on a
// character boundary). RTNORM, RTNONE (Enter, result ""), RTCAN; RTERROR for
// a null or zero-size buffer.
int acedGetKword(const ACHAR* prompt, ACHAR* result, std::size_t bufLen);
template <std::size_t N>
int acedGetKword(const ACHAR* prompt, ACHAR (&result)[N]) {
  return acedGetKword(prompt, result, N);
}
// The keyword (or, with RSG_OTHER, the text) of the last RTKWORD. RTNORM;
// RTERROR when there is none or the buffer is null.
int acedGetInput(ACHAR* result, std::size_t bufLen);
template <std::size_t N>
int acedGetInput(ACHAR (&result)[N]) {
  return acedGetInput(result, N);
}

// One entity: "@pick <handle>", "@pick x,y,z" or a typed point picks the
// model-space entity nearest the point within the pick aperture (the lower
// handle on a tie). entity gets its name, point the pick point (UCS; for a
// handle the entity's point nearest the UCS origin). RTNORM; RTERROR when
// the pick hits nothing; RTNONE (Enter), RTKWORD, RTCAN. prompt null:
// "Objekt wählen: ".
int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point);

// A selection set. mode null: interactive ("Objekte wählen: "): "@select
// <handles…>", "@select all" or "@select type=3DFACE,POLYLINE" answers at
// once; picks add one model-space entity each until Enter. mode "X" (or
// "_X"): every entity of the drawing's model and paper space. filter:
// group 0 (entity types, comma-separated, '*' and '?' wildcards) and group
// 8 (layer names) must all match. RTNORM; RTERROR when nothing is
// selected, for an unknown mode or an unsupported filter group; RTCAN.
int acedSSGet(const ACHAR* mode, const void* point1, const void* point2, const resbuf* filter, ads_name set);
// RTNORM, RTERROR for an unknown set.
int acedSSLength(const ads_name set, Adesk::Int32* length);
// The entity at index; RTERROR for an unknown set or an index out of range.
int acedSSName(const ads_name set, Adesk::Int32 index, ads_name entity);
// Frees the set; RTERROR for an unknown one.
int acedSSFree(const ads_name set);

// Transient graphics: both only write a line to the editor's transient
// graphics log (a vector from to, UCS, in colour; -1 complementing ink).
int acedGrDraw(const ads_point from, const ads_point to, int color, int highlight);
// Mode 3 highlights the entity, 4 unhighlights it; 1 and 2 are logged only.
// A null entity means the whole drawing. RTNORM; RTERROR for an unknown
// entity.
int acedRedraw(const ads_name entity, int mode);

// Point conversion between coordinate systems: a resbuf RTSHORT 0 WCS,
// 1 UCS, 2 the current view (DCS); RTENAME the entity's coordinate system
// (ECS); RT3DPOINT the ECS of that normal. With displacement the point is a
// vector (no translation). RTNORM; RTERROR for other codes.
int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement, ads_point result);
// A UCS point (or vector) into the ECS of the normal (a world vector).
int acdbUcs2Ecs(const ads_point point, ads_point result, const ads_point normal, int displacement);

// The viewports of the current layout: per viewport its number (RTSHORT),
// lower left and upper right corner (RTPOINT, fractions of the window).
// The caller frees the list with acutRelRb. RTNORM.
int acedVports(resbuf** list);

// LISP functions of a module. A "(name …)" token at the command line sends
// the defining module kInvkSubrMsg with the function code set; the host
// prints "; Ergebnis: <code>" with the module's result (0 kRetOK, 3
// kRetError). A name no loaded module defines is reported like an unknown
// command.
//
// Defines (or redefines) the name with the function code for the module
// whose message or command is running. RTNORM; RTERROR for an empty name.
int acedDefun(const ACHAR* name, int functionCode);
// RTNORM; RTERROR when the name is not defined with that code.
int acedUndef(const ACHAR* name, int functionCode);
// The function for the module's code (kept with the definition; the host
// still sends kInvkSubrMsg). RTNORM; RTERROR when the module defined no such
// code.
int acedRegFunc(int (*function)(), int functionCode);
// The code of the function being invoked; RTERROR outside an invocation.
int acedGetFunCode();
