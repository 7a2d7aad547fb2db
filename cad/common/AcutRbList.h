#pragma once
// Chains of the host's result buffers, linked through their next pointers.
// The functions return null for null arguments.

#include "cadhost/arx/adsdef.h"

// Links add behind the last buffer of chain (chain may be null: the result
// is add); last, when given, gets the result's last buffer. Returns the head.
resbuf* AcutRbAppend(resbuf* chain, resbuf* add, resbuf** last = nullptr);
// The first buffer of the type; previous, when given, gets its predecessor
// (null for the head).
resbuf* AcutRbFindType(resbuf* chain, int type, resbuf** previous = nullptr);
resbuf* AcutRbFindTypeAt(resbuf** chain, int type);
// Puts the whole chain insert in front of *chain (which may be empty).
// Returns the buffer that now follows the inserted chain, or the inserted
// chain's last buffer when *chain was empty.
resbuf* AcutRbInsertFront(resbuf** chain, resbuf* insert);
// A new buffer with every field zero (type 0, value 0, no successor).
resbuf* AcutRbNew();
// Takes a later buffer (not the head) out of the chain and clears its next
// pointer; returns it. Null, and the chain unchanged, for the head or a
// buffer the chain does not hold.
resbuf* AcutRbUnlink(resbuf* chain, resbuf* rb);
// Unlinks the buffer from source and, when a target is given, links it
// behind the target's last buffer; returns it (null when it could not be
// unlinked).
resbuf* AcutRbMoveToEnd(resbuf* target, resbuf* source, resbuf* rb);
