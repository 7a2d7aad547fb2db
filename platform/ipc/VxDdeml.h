#pragma once
// A small dynamic data exchange library over the message channel: the
// calls, types and numbers of the Windows DDE management library (DDEML)
// that this system uses, so the DDE classes above it keep their shape.
//
// A server instance offers each registered service name as the endpoint
// "DDE.<SERVICE>" (the name in capitals: string handles compare without
// case); a client connects to it. Every transaction of a conversation is a
// request of the transaction's name ("XTYP_REQUEST", "XTYP_ADVSTART", ...)
// answered with the server callback's result; asynchronous transactions
// and advised data travel as posts. Only processes of this system on the
// same machine and desktop session take part; Windows programs do not.
//
// Threads: an instance belongs to the thread that initialised it; its
// callback runs there, inside DdeProcessPending or inside a synchronous
// transaction that waits (a server of the same thread answers meanwhile).
// DdeDescriptor becomes readable when the instance has work: a GUI watches
// it and calls DdeProcessPending.

#include <cstddef>
#include <cstdint>
#include <string>

using DWORD = std::uint32_t;
using UINT = unsigned int;
using HSZ = struct VxDdeStringHandle*;
using HCONV = struct VxDdeConversationHandle*;
using HDDEDATA = struct VxDdeDataBlock*;
using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                 std::uintptr_t data1, std::uintptr_t data2);

// Transaction types (the class bits and the type number as in DDEML).
inline constexpr UINT XTYPF_NOBLOCK = 0x0002;
inline constexpr UINT XTYP_ADVDATA = 0x4010;
inline constexpr UINT XTYP_ADVREQ = 0x2022;
inline constexpr UINT XTYP_ADVSTART = 0x1030;
inline constexpr UINT XTYP_ADVSTOP = 0x8040;
inline constexpr UINT XTYP_EXECUTE = 0x4050;
inline constexpr UINT XTYP_CONNECT = 0x1062;
inline constexpr UINT XTYP_CONNECT_CONFIRM = 0x8072;
inline constexpr UINT XTYP_XACT_COMPLETE = 0x8080;
inline constexpr UINT XTYP_POKE = 0x4090;
inline constexpr UINT XTYP_REGISTER = 0x80A2;
inline constexpr UINT XTYP_REQUEST = 0x20B0;
inline constexpr UINT XTYP_DISCONNECT = 0x80C2;
inline constexpr UINT XTYP_UNREGISTER = 0x80D2;
inline constexpr UINT XTYP_WILDCONNECT = 0x20E2;
inline constexpr UINT XTYP_MASK = 0x00F0;

inline constexpr UINT DDE_FACK = 0x8000;
inline constexpr UINT DDE_FNOTPROCESSED = 0x0000;

inline constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;
inline constexpr DWORD CBF_FAIL_ALLSVRXACTIONS = 0x0003F000;
inline constexpr DWORD CBF_SKIP_REGISTRATIONS = 0x00080000;
inline constexpr DWORD CBF_SKIP_UNREGISTRATIONS = 0x00100000;

inline constexpr UINT DNS_REGISTER = 0x0001;
inline constexpr UINT DNS_UNREGISTER = 0x0002;

inline constexpr DWORD TIMEOUT_ASYNC = 0xFFFFFFFF;
inline constexpr int CP_WINANSI = 1004;

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;

inline constexpr UINT DMLERR_NO_ERROR = 0;
inline constexpr UINT DMLERR_ADVACKTIMEOUT = 0x4000;
inline constexpr UINT DMLERR_BUSY = 0x4001;
inline constexpr UINT DMLERR_DATAACKTIMEOUT = 0x4002;
inline constexpr UINT DMLERR_DLL_NOT_INITIALIZED = 0x4003;
inline constexpr UINT DMLERR_EXECACKTIMEOUT = 0x4005;
inline constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
inline constexpr UINT DMLERR_NOTPROCESSED = 0x4009;
inline constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400A;
inline constexpr UINT DMLERR_POKEACKTIMEOUT = 0x400B;
inline constexpr UINT DMLERR_POSTMSG_FAILED = 0x400C;
inline constexpr UINT DMLERR_SERVER_DIED = 0x400E;
inline constexpr UINT DMLERR_SYS_ERROR = 0x400F;
inline constexpr UINT DMLERR_UNADVACKTIMEOUT = 0x4010;
inline constexpr UINT DMLERR_UNFOUND_QUEUE_ID = 0x4011;

// ---- instances
// *idInst must be 0; it receives the new instance's id.
UINT DdeInitialize(DWORD* idInst, PFNCALLBACK callback, DWORD flags, DWORD reserved);
bool DdeUninitialize(DWORD idInst);
UINT DdeGetLastError(DWORD idInst);
// Readable when the instance has work; -1 for an unknown instance.
int DdeDescriptor(DWORD idInst);
// Handles what has arrived for the instance; true when a callback ran.
bool DdeProcessPending(DWORD idInst);

// ---- string handles: one handle per text for the whole process, compared
// without case (the first spelling is kept).
HSZ DdeCreateStringHandle(DWORD idInst, const char* text, int codePage);
bool DdeFreeStringHandle(DWORD idInst, HSZ hsz);
// 0 when equal, -1 or 1 by the texts without case; a null handle sorts first.
int DdeCmpStringHandles(HSZ hsz1, HSZ hsz2);
// Copies the text (cut to max - 1 bytes, with its zero) and returns its
// length; with a null buffer only the length.
DWORD DdeQueryString(DWORD idInst, HSZ hsz, char* buffer, DWORD max, int codePage);
std::string VxDdeStringText(HSZ hsz);

// ---- registered clipboard formats (ids from 0xC000, the same id for the
// same name without case); "" and 0 for unknown ones.
UINT VxRegisterClipboardFormat(const char* name);
std::string VxClipboardFormatName(UINT format);

// ---- data handles
HDDEDATA DdeCreateDataHandle(DWORD idInst, const void* bytes, DWORD size, DWORD offset, HSZ item, UINT format,
                             UINT flags);
bool DdeFreeDataHandle(HDDEDATA data);
// The handle's bytes and, when size is given, their count.
unsigned char* DdeAccessData(HDDEDATA data, DWORD* size);
bool DdeUnaccessData(HDDEDATA data);
DWORD DdeGetData(HDDEDATA data, void* buffer, DWORD max, DWORD offset);
UINT VxDdeDataFormat(HDDEDATA data);

// ---- server
// Registers (DNS_REGISTER) or withdraws (DNS_UNREGISTER; a null name: all)
// a service name. False when the name is owned by a live server already or
// cannot stand as an endpoint name.
bool DdeNameService(DWORD idInst, HSZ service, HSZ reserved, UINT command);
// Runs XTYP_ADVREQ for every conversation advised on the topic and item
// and sends each answer to its client.
bool DdePostAdvise(DWORD idInst, HSZ topic, HSZ item);

// ---- client
// A context argument is not supported (DDEML's CONVCONTEXT); pass null.
HCONV DdeConnect(DWORD idInst, HSZ service, HSZ topic, const void* context);
bool DdeDisconnect(HCONV conversation);
// Connects once more to the service and topic of the conversation; the new
// handle, or null.
HCONV DdeReconnect(HCONV conversation);
// Synchronous (time-out in ms): the result of the server (a data handle the
// caller frees for XTYP_REQUEST, a non-null marker for the others), null on
// refusal or time-out. TIMEOUT_ASYNC: a non-null marker when started, the
// id in *result; the end arrives as XTYP_XACT_COMPLETE.
HDDEDATA DdeClientTransaction(const void* bytes, DWORD size, HCONV conversation, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result);
bool DdeAbandonTransaction(DWORD idInst, HCONV conversation, DWORD transaction);
