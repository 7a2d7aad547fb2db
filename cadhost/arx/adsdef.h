#pragma once
// Result buffers and the result codes of the command-line interface.
//
// A result buffer (resbuf) holds one typed value and the link to the next one;
// chains of them carry extended data, Xrecord contents and system variables.
// The restype is either a result type (RTSHORT, RTSTR, ...) or a drawing
// group code (1 text, 10 point, 40 real, 70 short, 90 long, 1000 to 1071
// extended data). Strings and binary chunks in a buffer are allocated with
// malloc and freed by acutRelRb.

#include "cadhost/arx/adesk.h"

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = Adesk::Int64[2];
using ads_matrix = ads_real[4][4];

// Result types.
constexpr int RTNONE = 5000;     // no value
constexpr int RTREAL = 5001;     // real
constexpr int RTPOINT = 5002;    // 2D point
constexpr int RTSHORT = 5003;    // short integer
constexpr int RTANG = 5004;      // angle
constexpr int RTSTR = 5005;      // string
constexpr int RTENAME = 5006;    // entity name
constexpr int RTPICKS = 5007;    // selection set name
constexpr int RTORINT = 5008;    // orientation
constexpr int RT3DPOINT = 5009;  // 3D point
constexpr int RTLONG = 5010;     // 32-bit integer
constexpr int RTVOID = 5014;     // blank symbol
constexpr int RTLB = 5016;       // list begin
constexpr int RTLE = 5017;       // list end
constexpr int RTDOTE = 5018;     // dotted pair
constexpr int RTNIL = 5019;      // nil
constexpr int RTDXF0 = 5020;     // group code 0
constexpr int RTT = 5021;        // T atom

// Result codes of the command-line functions.
constexpr int RTNORM = 5100;    // the normal result
constexpr int RTERROR = -5001;  // the call failed
constexpr int RTCAN = -5002;    // the user cancelled
constexpr int RTREJ = -5003;    // the request was rejected
constexpr int RTFAIL = -5004;   // the link failed
constexpr int RTKWORD = -5005;  // a keyword was entered

struct ads_binary {
  short clen;
  char* buf;
};

union ads_u_val {
  ads_real rreal;
  ads_real rpoint[3];
  short rint;
  ACHAR* rstring;
  Adesk::Int64 rlname[2];
  Adesk::Int32 rlong;
  Adesk::Int64 mnInt64;
  ads_binary rbinary;
  unsigned char ihandle[8];
};

struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};
