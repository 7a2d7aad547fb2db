/*
 * Turns DDEML-style calls into named messages between endpoints, and arriving messages back into
 * calls of an instance's callback. An instance owns an epoll descriptor, a client endpoint made on
 * first use, one endpoint per registered service, and the conversations. These point at the
 * endpoints without owning them, so a conversation must be dropped before its endpoint. DdeConnect
 * and DdeClientTransaction send requests that OnServerRequest answers through Serve; posts go to
 * OnServerPost or OnClientPost, depending on the side. Conversation numbers are unique in the
 * process, so a handle finds its instance by itself.
 */
#include "platform/ipc/VxDdeml.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "platform/ipc/VxIpcEndpoint.h"
#include "platform/ipc/VxIpcFolder.h"

// The lines between client and server (fields after the name):
//   XTYP_CONNECT <client conversation> <service> <topic>   request; DDE_ACK <server conversation> | DDE_NACK
//   XTYP_REQUEST|ADVSTART|ADVSTOP|POKE|EXECUTE <server conversation> <item> <format> <bytes>
//                                                           request; DDE_ACK <bytes> | DDE_NACK
//   DDE_ASYNC <transaction> <type> <server conversation> <item> <format> <bytes>      post
//   XTYP_XACT_COMPLETE <client conversation> <transaction> <0|1> <item> <format> <bytes>  post
//   XTYP_ADVDATA <client conversation> <item> <format> <bytes>                        post
//   XTYP_DISCONNECT <receiver's conversation>                                          post

struct VxDdeDataBlock {
  // An HDDEDATA points at this block. Blocks from DdeCreateDataHandle are on the heap and end with
  // DdeFreeDataHandle; the ones passed into a callback by Serve and OnClientPost are locals and
  // end when the call returns, so a callback must neither keep nor free them.
  std::string bytes;
  HSZ item = nullptr;
  UINT format = CF_TEXT;
};

namespace {

// A non-null result of a transaction that carries no data.
HDDEDATA const kTrueMarker = reinterpret_cast<HDDEDATA>(std::uintptr_t{1});

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which a plain char above 127 can have.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// ---- process-wide tables of strings and formats
struct Atoms {
  // Guards every member below. It is not recursive, so Atom and VxDdeStringText must not be called
  // while it is held.
  std::mutex mutex;
  std::map<std::string, std::uintptr_t> byKey;  // capitals
  std::map<std::uintptr_t, std::string> text;   // first spelling
  // Starts at 1 because the number itself becomes the handle, and 0 would be a null HSZ.
  std::uintptr_t next = 1;
  std::map<std::string, UINT> formats;
  std::map<UINT, std::string> formatNames;
  UINT nextFormat = 0xC000;
};

Atoms& AtomTable() {
  static Atoms atoms;
  return atoms;
}

// Finds or creates the handle of a text. If "Quotes" comes first and gets 1, a later "QUOTES" also
// gives 1 and the stored text stays "Quotes". Equal handles therefore mean equal texts without
// case, which lets the rest of the code compare services, topics and items as plain pointers.
HSZ Atom(std::string_view text) {
  Atoms& a = AtomTable();
  std::lock_guard<std::mutex> lock(a.mutex);
  const std::string key = Upper(text);
  auto it = a.byKey.find(key);
  if (it == a.byKey.end()) {
    it = a.byKey.emplace(key, a.next++).first;
    a.text[it->second] = std::string(text);
  }
  return reinterpret_cast<HSZ>(it->second);
}

// Names the five transactions a client may start; another type gives an empty name, which
// DdeClientTransaction takes as a bad parameter. Clearing XTYPF_NOBLOCK first makes 0x1032 count
// as XTYP_ADVSTART (0x1030); none of the five has that bit in its own number.
std::string_view TypeName(UINT type) {
  switch (type & ~XTYPF_NOBLOCK) {
    case XTYP_REQUEST: return "XTYP_REQUEST";
    case XTYP_ADVSTART: return "XTYP_ADVSTART";
    case XTYP_ADVSTOP: return "XTYP_ADVSTOP";
    case XTYP_POKE: return "XTYP_POKE";
    case XTYP_EXECUTE: return "XTYP_EXECUTE";
    default: return {};
  }
}

// The inverse of TypeName, built on it so that the two cannot disagree. 0 means that the message
// is not a transaction.
UINT TypeOfName(std::string_view name) {
  for (UINT t : {XTYP_REQUEST, XTYP_ADVSTART, XTYP_ADVSTOP, XTYP_POKE, XTYP_EXECUTE})
    if (TypeName(t) == name) return t;
  return 0;
}

// Picks the error for a request that got no answer in time, so DdeGetLastError tells which kind of
// transaction was waiting.
UINT TimeoutError(UINT type) {
  switch (type & ~XTYPF_NOBLOCK) {
    case XTYP_REQUEST: return DMLERR_DATAACKTIMEOUT;
    case XTYP_ADVSTART: return DMLERR_ADVACKTIMEOUT;
    case XTYP_ADVSTOP: return DMLERR_UNADVACKTIMEOUT;
    case XTYP_POKE: return DMLERR_POKEACKTIMEOUT;
    case XTYP_EXECUTE: return DMLERR_EXECACKTIMEOUT;
    default: return DMLERR_NOTPROCESSED;
  }
}

// Accepts plain decimal digits only: "65" gives 65, while "", "-1" and " 7" are refused. After a
// failure value may hold a partial result ("12x" leaves 12), so callers use it only when this
// returns true.
bool ReadNumber(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// Shared by both sides of the conversations of all instances. It starts at 1 because the number is
// cast to an HCONV, where 0 would be null.
std::uint64_t g_nextConversation = 1;
DWORD g_nextInstance = 1;
DWORD g_nextTransaction = 1;

struct Instance;

// One end of a conversation. When client and server live in the same process there are two of
// these, each with its own number.
struct Conversation {
  std::uint64_t id = 0;
  Instance* instance = nullptr;
  bool client = false;
  VxIpcEndpoint* endpoint = nullptr;
  // Messages that name this conversation are accepted only from this peer, so a number alone does
  // not give another connection access to it.
  VxIpcPeer peer = 0;
  // Outgoing messages carry this number, not id. If a client takes 5 and the server answers with
  // 6, the client's end has id 5 and remote 6, the server's end id 6 and remote 5.
  std::uint64_t remote = 0;  // the other side's conversation
  HSZ service = nullptr;
  HSZ topic = nullptr;
  // One item advised in two formats makes two entries, each stopped separately; starting the same
  // pair again changes nothing.
  std::set<std::pair<HSZ, UINT>> advised;  // server side: item and format
};

// Stays at one address for its whole life, held by a unique_ptr in Instances(), because the
// endpoint handlers capture this.
struct Instance {
  DWORD id = 0;
  PFNCALLBACK callback = nullptr;
  DWORD flags = 0;
  UINT lastError = DMLERR_NO_ERROR;
  int epoll = -1;
  std::unique_ptr<VxIpcEndpoint> clientEndpoint;
  std::map<HSZ, std::unique_ptr<VxIpcEndpoint>> services;
  std::map<std::uint64_t, Conversation> conversations;

  ~Instance() {
    if (epoll >= 0) ::close(epoll);
  }

  // Passes the conversation as its number cast to a handle, not as an address. With no callback
  // set the result is null, which the callers read as a refusal.
  HDDEDATA Call(UINT type, UINT format, Conversation* c, HSZ h1, HSZ h2, HDDEDATA data, std::uintptr_t d1 = 0,
                std::uintptr_t d2 = 0) {
    if (!callback) return nullptr;
    return callback(type, format, c ? reinterpret_cast<HCONV>(c->id) : nullptr, h1, h2, data, d1, d2);
  }

  // Level-triggered: the epoll descriptor stays readable as long as an endpoint has unread input,
  // so work left over is reported again.
  void Watch(VxIpcEndpoint& endpoint) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = endpoint.Descriptor();
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, endpoint.Descriptor(), &ev);
  }
  // Needs the endpoint's descriptor, so it must run before the endpoint is destroyed.
  void Unwatch(VxIpcEndpoint& endpoint) { ::epoll_ctl(epoll, EPOLL_CTL_DEL, endpoint.Descriptor(), nullptr); }

  VxIpcEndpoint& ClientEndpoint();
  void ServeOn(VxIpcEndpoint& endpoint);
  VxIpcMessage OnServerRequest(VxIpcEndpoint& endpoint, const VxIpcReceived& received);
  void OnServerPost(const VxIpcReceived& received);
  void OnClientPost(const VxIpcReceived& received);
  // The answer of a server transaction: the data (or a marker) or null.
  HDDEDATA Serve(Conversation& c, UINT type, HSZ item, UINT format, const std::string& bytes);
  void Forget(std::uint64_t conversation, bool tellPeer);
};

std::map<DWORD, std::unique_ptr<Instance>>& Instances() {
  static std::map<DWORD, std::unique_ptr<Instance>> instances;
  return instances;
}

Instance* FindInstance(DWORD id) {
  auto it = Instances().find(id);
  return it == Instances().end() ? nullptr : it->second.get();
}

// Searches every instance, since callers hold only the handle. The pointer stays valid while other
// conversations come and go, because map nodes do not move, but it dies when this conversation is
// erased.
Conversation* FindConversation(HCONV handle, Instance** owner = nullptr) {
  const auto id = reinterpret_cast<std::uintptr_t>(handle);
  for (auto& [instanceId, instance] : Instances()) {
    auto it = instance->conversations.find(id);
    if (it != instance->conversations.end()) {
      if (owner) *owner = instance.get();
      return &it->second;
    }
  }
  return nullptr;
}

// Made on the first connect, so an instance that only serves never has one. The process id and
// instance id keep the name unique: instance 1 of process 4242 uses "DDE.client-4242-1".
VxIpcEndpoint& Instance::ClientEndpoint() {
  if (!clientEndpoint) {
    clientEndpoint =
        std::make_unique<VxIpcEndpoint>("DDE.client-" + std::to_string(::getpid()) + "-" + std::to_string(id));
    clientEndpoint->SetPostHandler([this](const VxIpcReceived& r) { OnClientPost(r); });
    Watch(*clientEndpoint);
  }
  return *clientEndpoint;
}

// The request handler also captures the endpoint, because a new conversation must remember which
// one it came in on in order to post back later.
void Instance::ServeOn(VxIpcEndpoint& endpoint) {
  endpoint.SetRequestHandler([this, &endpoint](const VxIpcReceived& r) { return OnServerRequest(endpoint, r); });
  endpoint.SetPostHandler([this](const VxIpcReceived& r) { OnServerPost(r); });
}

// Runs one transaction for both the synchronous and the asynchronous path. Null means refused,
// kTrueMarker accepted without data, and another value is a block that the caller must free.
HDDEDATA Instance::Serve(Conversation& c, UINT type, HSZ item, UINT format, const std::string& bytes) {
  if (type == XTYP_EXECUTE || type == XTYP_POKE) {
    VxDdeDataBlock block{bytes, item, format};
    const HDDEDATA result = Call(type, format, &c, c.topic, item, &block);
    // For these two types the callback returns flag bits rather than a data handle, so the value
    // is tested as a number and never dereferenced: 0x8000 is accepted, 0 refused.
    return reinterpret_cast<std::uintptr_t>(result) & DDE_FACK ? kTrueMarker : nullptr;
  }
  if (type == XTYP_ADVSTART) {
    if (!Call(type, format, &c, c.topic, item, nullptr)) return nullptr;
    // Recorded only after the callback has agreed, so DdePostAdvise never asks for an item the
    // server refused.
    c.advised.insert({item, format});
    return kTrueMarker;
  }
  if (type == XTYP_ADVSTOP) {
    auto it = c.advised.find({item, format});
    if (it == c.advised.end()) return nullptr;
    // Removed before the callback runs, so an advise posted from inside it no longer includes this
    // item. The callback's result does not matter here: a stop cannot be refused.
    c.advised.erase(it);
    Call(type, format, &c, c.topic, item, nullptr);
    return kTrueMarker;
  }
  if (type == XTYP_REQUEST) return Call(type, format, &c, c.topic, item, nullptr);
  return nullptr;
}

// Answers connects and synchronous transactions. A malformed message, an unknown conversation and
// a refusal by the callback all give the same DDE_NACK, so the client cannot tell them apart.
VxIpcMessage Instance::OnServerRequest(VxIpcEndpoint& endpoint, const VxIpcReceived& received) {
  const VxIpcMessage& m = received.message;
  const VxIpcMessage nack{"DDE_NACK", {}};
  std::uint64_t number = 0;
  if (m.name == "XTYP_CONNECT") {
    if (m.fields.size() != 3 || !ReadNumber(m.fields[0], number)) return nack;
    const HSZ service = Atom(m.fields[1]);
    const HSZ topic = Atom(m.fields[2]);
    // The callback gets the topic first and the service second, and no conversation handle,
    // because none exists until it agrees.
    if (!services.count(service) || !Call(XTYP_CONNECT, 0, nullptr, topic, service, nullptr)) return nack;
    Conversation c;
    c.id = g_nextConversation++;
    c.instance = this;
    c.endpoint = &endpoint;
    c.peer = received.peer;
    c.remote = number;
    c.service = service;
    c.topic = topic;
    // Stored before the confirm call, so the handle the callback receives can already be looked
    // up.
    Conversation& stored = conversations[c.id] = c;
    Call(XTYP_CONNECT_CONFIRM, 0, &stored, topic, service, nullptr);
    return {"DDE_ACK", {std::to_string(c.id)}};
  }
  const UINT type = TypeOfName(m.name);
  std::uint64_t format = 0;
  if (type == 0 || m.fields.size() != 4 || !ReadNumber(m.fields[0], number) || !ReadNumber(m.fields[2], format))
    return nack;
  auto it = conversations.find(number);
  if (it == conversations.end() || it->second.peer != received.peer) return nack;
  const HDDEDATA result = Serve(it->second, type, Atom(m.fields[1]), static_cast<UINT>(format), m.fields[3]);
  if (!result) return nack;
  // The single field is present even without data, because the client accepts an acknowledgement
  // only with exactly one field.
  VxIpcMessage ack{"DDE_ACK", {std::string()}};
  // The marker is not a real address and must not be dereferenced. A real block was handed over by
  // the callback, so it is freed here once its bytes are copied.
  if (result != kTrueMarker) {
    ack.fields[0] = result->bytes;
    DdeFreeDataHandle(result);
  }
  return ack;
}

// Handles what needs no direct answer: a client's disconnect and asynchronous transactions.
// Malformed messages and those from the wrong peer are dropped silently.
void Instance::OnServerPost(const VxIpcReceived& received) {
  const VxIpcMessage& m = received.message;
  std::uint64_t number = 0;
  if (m.name == "XTYP_DISCONNECT") {
    if (m.fields.size() != 1 || !ReadNumber(m.fields[0], number)) return;
    auto it = conversations.find(number);
    if (it == conversations.end() || it->second.peer != received.peer) return;
    // Called while the conversation still exists, so the callback can use its handle; it is erased
    // only afterwards. No message goes back, because the other side has already ended it.
    Call(XTYP_DISCONNECT, 0, &it->second, nullptr, nullptr, nullptr);
    conversations.erase(number);
    return;
  }
  if (m.name != "DDE_ASYNC" || m.fields.size() != 6) return;
  std::uint64_t transaction = 0, typeNumber = 0, format = 0;
  if (!ReadNumber(m.fields[0], transaction) || !ReadNumber(m.fields[1], typeNumber) ||
      !ReadNumber(m.fields[2], number) || !ReadNumber(m.fields[4], format))
    return;
  auto it = conversations.find(number);
  if (it == conversations.end() || it->second.peer != received.peer) return;
  Conversation& c = it->second;
  const HDDEDATA result =
      Serve(c, static_cast<UINT>(typeNumber), Atom(m.fields[3]), static_cast<UINT>(format), m.fields[5]);
  // Sent for refusals too, with "0", so the client learns the outcome either way. The transaction
  // number, item and format are echoed because the client keeps no list of open transactions.
  VxIpcMessage done{"XTYP_XACT_COMPLETE",
                    {std::to_string(c.remote), std::to_string(transaction), result ? "1" : "0", m.fields[3],
                     m.fields[4], std::string()}};
  if (result && result != kTrueMarker) {
    done.fields[5] = result->bytes;
    DdeFreeDataHandle(result);
  }
  c.endpoint->Post(c.peer, done);
}

// Takes posts from servers. The client check matters because one number sequence serves both
// sides: a message may not reach a server-side conversation this way.
void Instance::OnClientPost(const VxIpcReceived& received) {
  const VxIpcMessage& m = received.message;
  std::uint64_t number = 0, format = 0;
  if (m.fields.empty() || !ReadNumber(m.fields[0], number)) return;
  auto it = conversations.find(number);
  if (it == conversations.end() || !it->second.client || it->second.peer != received.peer) return;
  Conversation& c = it->second;
  if (m.name == "XTYP_DISCONNECT") {
    // Kept apart from the conversation because the callback may itself disconnect it and leave c
    // dangling; erasing an id that is already gone does nothing.
    const std::uint64_t id = c.id;
    Call(XTYP_DISCONNECT, 0, &c, nullptr, nullptr, nullptr);
    conversations.erase(id);
  } else if (m.name == "XTYP_ADVDATA" && m.fields.size() == 4 && ReadNumber(m.fields[2], format)) {
    VxDdeDataBlock block{m.fields[3], Atom(m.fields[1]), static_cast<UINT>(format)};
    Call(XTYP_ADVDATA, block.format, &c, c.topic, block.item, &block);
  } else if (m.name == "XTYP_XACT_COMPLETE" && m.fields.size() == 6 && ReadNumber(m.fields[4], format)) {
    std::uint64_t transaction = 0;
    if (!ReadNumber(m.fields[1], transaction)) return;
    VxDdeDataBlock block{m.fields[5], Atom(m.fields[3]), static_cast<UINT>(format)};
    // A refused transaction reaches the callback with null data and 0 as its last argument, an
    // accepted one with a block, possibly empty, and 1. The transaction number comes just before,
    // to be matched with the *result of DdeClientTransaction.
    const bool good = m.fields[2] == "1";
    Call(XTYP_XACT_COMPLETE, block.format, &c, c.topic, block.item, good ? &block : nullptr, transaction, good ? 1 : 0);
  }
}

// Drops a conversation without calling this side's callback. The post comes first because it needs
// the endpoint, peer and remote number stored in the entry. An unknown id is ignored.
void Instance::Forget(std::uint64_t id, bool tellPeer) {
  auto it = conversations.find(id);
  if (it == conversations.end()) return;
  Conversation& c = it->second;
  if (tellPeer && c.endpoint) c.endpoint->Post(c.peer, {"XTYP_DISCONNECT", {std::to_string(c.remote)}});
  conversations.erase(it);
}

}  // namespace

// ---------------------------------------------------------------------------

UINT DdeInitialize(DWORD* idInst, PFNCALLBACK callback, DWORD flags, DWORD) {
  // Ids start at 1, so 0 in *idInst means not initialised, and a second call with the same
  // variable is refused. On failure *idInst stays 0.
  if (!idInst || *idInst != 0) return DMLERR_INVALIDPARAMETER;
  auto instance = std::make_unique<Instance>();
  instance->id = g_nextInstance++;
  instance->callback = callback;
  instance->flags = flags;
  instance->epoll = ::epoll_create1(EPOLL_CLOEXEC);
  if (instance->epoll < 0) return DMLERR_SYS_ERROR;
  *idInst = instance->id;
  Instances()[instance->id] = std::move(instance);
  return DMLERR_NO_ERROR;
}

bool DdeUninitialize(DWORD idInst) {
  Instance* instance = FindInstance(idInst);
  if (!instance) return false;
  // The ids are collected first because Forget erases from the map being walked. Peers are told
  // while the endpoints still exist; erasing the instance then destroys them.
  std::vector<std::uint64_t> ids;
  for (const auto& [id, c] : instance->conversations) ids.push_back(id);
  for (std::uint64_t id : ids) instance->Forget(id, true);
  Instances().erase(idInst);
  return true;
}

UINT DdeGetLastError(DWORD idInst) {
  Instance* instance = FindInstance(idInst);
  if (!instance) return DMLERR_DLL_NOT_INITIALIZED;
  // Reading clears the error, so a second call in a row gives DMLERR_NO_ERROR.
  const UINT error = instance->lastError;
  instance->lastError = DMLERR_NO_ERROR;
  return error;
}

int DdeDescriptor(DWORD idInst) {
  Instance* instance = FindInstance(idInst);
  return instance ? instance->epoll : -1;
}

bool DdeProcessPending(DWORD idInst) {
  Instance* instance = FindInstance(idInst);
  if (!instance) return false;
  // Drain the readiness of the aggregate descriptor, then let every endpoint
  // handle what it has (a handler may add or remove endpoints).
  epoll_event events[16];
  while (::epoll_wait(instance->epoll, events, 16, 0) > 0) {
    // The events only say that something is ready; each pass then asks every endpoint. If none of
    // them handled anything the loop ends, so readiness that nobody consumes cannot keep it
    // spinning.
    bool any = false;
    std::vector<VxIpcEndpoint*> endpoints;
    if (instance->clientEndpoint) endpoints.push_back(instance->clientEndpoint.get());
    for (auto& [name, endpoint] : instance->services) endpoints.push_back(endpoint.get());
    for (VxIpcEndpoint* endpoint : endpoints) {
      // An earlier endpoint's callback may have uninitialised the instance, which destroys the
      // remaining endpoints of this list, so the id is looked up again before each one.
      if (!FindInstance(idInst)) return true;  // uninitialised by a callback
      // The call stands before the || so that it runs for every endpoint, even when any is already
      // true.
      any = endpoint->ProcessPending() || any;
    }
    if (!any) return false;
  }
  return true;
}

HSZ DdeCreateStringHandle(DWORD, const char* text, int) { return text ? Atom(text) : nullptr; }

// Nothing is released: texts are shared by the whole process and may still be in use by
// conversations, so the handle keeps working.
bool DdeFreeStringHandle(DWORD, HSZ) { return true; }

int DdeCmpStringHandles(HSZ hsz1, HSZ hsz2) {
  if (hsz1 == hsz2) return 0;
  if (!hsz1) return -1;
  if (!hsz2) return 1;
  const std::string a = Upper(VxDdeStringText(hsz1));
  const std::string b = Upper(VxDdeStringText(hsz2));
  // Equality was settled by the handles above, so only the order is left: "apple" sorts before
  // "Banana" because APPLE is less than BANANA.
  return a < b ? -1 : 1;
}

std::string VxDdeStringText(HSZ hsz) {
  Atoms& a = AtomTable();
  std::lock_guard<std::mutex> lock(a.mutex);
  auto it = a.text.find(reinterpret_cast<std::uintptr_t>(hsz));
  return it == a.text.end() ? std::string() : it->second;
}

DWORD DdeQueryString(DWORD, HSZ hsz, char* buffer, DWORD max, int) {
  const std::string text = VxDdeStringText(hsz);
  if (buffer && max > 0) {
    // One byte is kept for the closing zero: "Quotes" with max 4 gives "Quo" and returns 3. With
    // max 0 nothing is written and the full length is returned.
    const std::size_t n = std::min<std::size_t>(text.size(), max - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
  }
  return static_cast<DWORD>(text.size());
}

// The first registration of a name takes the next id, 0xC000 for the very first; later ones in
// another case get the same id, and the first spelling stays its name.
UINT VxRegisterClipboardFormat(const char* name) {
  if (!name || !*name) return 0;
  Atoms& a = AtomTable();
  std::lock_guard<std::mutex> lock(a.mutex);
  const std::string key = Upper(name);
  auto it = a.formats.find(key);
  if (it != a.formats.end()) return it->second;
  const UINT id = a.nextFormat++;
  a.formats[key] = id;
  a.formatNames[id] = name;
  return id;
}

std::string VxClipboardFormatName(UINT format) {
  Atoms& a = AtomTable();
  std::lock_guard<std::mutex> lock(a.mutex);
  auto it = a.formatNames.find(format);
  return it == a.formatNames.end() ? std::string() : it->second;
}

HDDEDATA DdeCreateDataHandle(DWORD, const void* bytes, DWORD size, DWORD offset, HSZ item, UINT format, UINT) {
  auto* block = new VxDdeDataBlock;
  if (bytes && size > 0) block->bytes.assign(static_cast<const char*>(bytes) + offset, size);
  block->item = item;
  block->format = format;
  return block;
}

bool DdeFreeDataHandle(HDDEDATA data) {
  // kTrueMarker was never allocated, so deleting it would be undefined. The other data functions
  // turn it away for the same reason, which lets callers pass them any transaction result.
  if (!data || data == kTrueMarker) return false;
  delete data;
  return true;
}

// Points into the block itself, so the bytes are usable only until DdeFreeDataHandle.
unsigned char* DdeAccessData(HDDEDATA data, DWORD* size) {
  if (!data || data == kTrueMarker) return nullptr;
  if (size) *size = static_cast<DWORD>(data->bytes.size());
  return reinterpret_cast<unsigned char*>(data->bytes.data());
}

bool DdeUnaccessData(HDDEDATA data) { return data && data != kTrueMarker; }

// Copies a part: with 10 bytes and offset 4, a null buffer returns the 6 left, and a buffer with
// max 4 receives 4. An offset past the end gives 0.
DWORD DdeGetData(HDDEDATA data, void* buffer, DWORD max, DWORD offset) {
  if (!data || data == kTrueMarker || offset > data->bytes.size()) return 0;
  const std::size_t n = data->bytes.size() - offset;
  if (!buffer) return static_cast<DWORD>(n);
  const std::size_t copied = std::min<std::size_t>(n, max);
  std::memcpy(buffer, data->bytes.data() + offset, copied);
  return static_cast<DWORD>(copied);
}

UINT VxDdeDataFormat(HDDEDATA data) { return data && data != kTrueMarker ? data->format : 0; }

bool DdeNameService(DWORD idInst, HSZ service, HSZ, UINT command) {
  Instance* instance = FindInstance(idInst);
  if (!instance) return false;
  if (command & DNS_UNREGISTER) {
    // Names are gathered first because the loop below erases from services.
    std::vector<HSZ> names;
    for (const auto& [name, endpoint] : instance->services)
      if (!service || name == service) names.push_back(name);
    for (HSZ name : names) {
      std::vector<std::uint64_t> ids;
      for (const auto& [id, c] : instance->conversations)
        if (!c.client && c.service == name) ids.push_back(id);
      // The service's conversations go before its endpoint, since each holds a plain pointer to it
      // and the disconnect is still posted through it. Client conversations of the same instance
      // stay.
      for (std::uint64_t id : ids) instance->Forget(id, true);
      instance->Unwatch(*instance->services[name]);
      instance->services.erase(name);
    }
    return true;
  }
  if (!(command & DNS_REGISTER) || !service || (instance->flags & APPCMD_CLIENTONLY)) return false;
  // Registering a name this instance already offers succeeds and leaves its endpoint and
  // conversations untouched.
  if (instance->services.count(service)) return true;
  const std::string endpointName = "DDE." + Upper(VxDdeStringText(service));
  if (!VxIpcIsValidEndpointName(endpointName)) {
    instance->lastError = DMLERR_INVALIDPARAMETER;
    return false;
  }
  auto endpoint = std::make_unique<VxIpcEndpoint>(endpointName);
  if (!endpoint->Listen()) {
    instance->lastError = DMLERR_SYS_ERROR;
    return false;
  }
  // Handlers are set before the endpoint is watched, so no message is processed without them.
  // Moving the unique_ptr afterwards leaves the endpoint at the address they captured.
  instance->ServeOn(*endpoint);
  instance->Watch(*endpoint);
  instance->services[service] = std::move(endpoint);
  return true;
}

bool DdePostAdvise(DWORD idInst, HSZ topic, HSZ item) {
  Instance* instance = FindInstance(idInst);
  if (!instance) return false;
  // A list of ids, not of pointers, because callbacks in the loop may end conversations; each id
  // is looked up again before use. A null topic matches every server conversation.
  std::vector<std::uint64_t> ids;
  for (const auto& [id, c] : instance->conversations)
    if (!c.client && (!topic || c.topic == topic)) ids.push_back(id);
  for (std::uint64_t id : ids) {
    auto it = instance->conversations.find(id);
    if (it == instance->conversations.end()) continue;
    // A copy, so the loop does not depend on the set while callbacks may start or stop advises.
    const std::vector<std::pair<HSZ, UINT>> advised(it->second.advised.begin(), it->second.advised.end());
    for (const auto& [advisedItem, format] : advised) {
      if (item && advisedItem != item) continue;
      Conversation& c = instance->conversations[id];
      const HDDEDATA data = instance->Call(XTYP_ADVREQ, format, &c, c.topic, advisedItem, nullptr, 1);
      // Without a data block nothing is sent for this item and format; the advise itself stays in
      // force.
      if (!data || data == kTrueMarker) continue;
      c.endpoint->Post(c.peer,
                       {"XTYP_ADVDATA",
                        {std::to_string(c.remote), VxDdeStringText(advisedItem), std::to_string(format), data->bytes}});
      DdeFreeDataHandle(data);
    }
  }
  return true;
}

HCONV DdeConnect(DWORD idInst, HSZ service, HSZ topic, const void*) {
  Instance* instance = FindInstance(idInst);
  if (!instance) return nullptr;
  if (!service || !topic) {
    instance->lastError = DMLERR_INVALIDPARAMETER;
    return nullptr;
  }
  VxIpcEndpoint& endpoint = instance->ClientEndpoint();
  const std::string endpointName = "DDE." + Upper(VxDdeStringText(service));
  const VxIpcPeer peer = VxIpcIsValidEndpointName(endpointName) ? endpoint.Connect(endpointName) : 0;
  Conversation c;
  // Taken before the request because the server needs this number to address its posts. A failed
  // connect uses it up, which leaves a harmless gap.
  c.id = g_nextConversation++;
  VxIpcMessage reply;
  std::uint64_t remote = 0;
  // A missing server, a time-out, a refusal and a malformed reply all end here with the same
  // error. The conversation is stored only after a valid acknowledgement, so a failure leaves no
  // entry behind.
  if (peer == 0 ||
      !endpoint.Request(peer,
                        {"XTYP_CONNECT", {std::to_string(c.id), VxDdeStringText(service), VxDdeStringText(topic)}},
                        reply, kVxIpcDefaultTimeout) ||
      reply.name != "DDE_ACK" || reply.fields.size() != 1 || !ReadNumber(reply.fields[0], remote)) {
    instance->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return nullptr;
  }
  c.instance = instance;
  c.client = true;
  c.endpoint = &endpoint;
  c.peer = peer;
  c.remote = remote;
  c.service = service;
  c.topic = topic;
  instance->conversations[c.id] = c;
  return reinterpret_cast<HCONV>(c.id);
}

bool DdeDisconnect(HCONV conversation) {
  Instance* instance = nullptr;
  Conversation* c = FindConversation(conversation, &instance);
  if (!c) return false;
  instance->Forget(c->id, true);
  return true;
}

HCONV DdeReconnect(HCONV conversation) {
  Instance* instance = nullptr;
  Conversation* c = FindConversation(conversation, &instance);
  if (!c || !c->client) return nullptr;
  // Copied out because Forget destroys the conversation c points to. The old handle is gone even
  // when the new connect fails.
  const HSZ service = c->service;
  const HSZ topic = c->topic;
  instance->Forget(c->id, true);
  return DdeConnect(instance->id, service, topic, nullptr);
}

HDDEDATA DdeClientTransaction(const void* bytes, DWORD size, HCONV conversation, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result) {
  Instance* instance = nullptr;
  Conversation* c = FindConversation(conversation, &instance);
  if (!c || !c->client) {
    // Without a client conversation it is unknown which instance the caller means, so the error is
    // set in all of them.
    for (auto& [id, i] : Instances()) i->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return nullptr;
  }
  const std::string_view name = TypeName(type);
  if (name.empty()) {
    instance->lastError = DMLERR_INVALIDPARAMETER;
    return nullptr;
  }
  std::string data;
  if (bytes && size > 0 && size != 0xFFFFFFFF) data.assign(static_cast<const char*>(bytes), size);
  const std::string itemText = VxDdeStringText(item);
  if (timeout == TIMEOUT_ASYNC) {
    // The number goes out with the post and returns in XTYP_XACT_COMPLETE. The marker says only
    // that the post was sent, not that the server agreed.
    const DWORD transaction = g_nextTransaction++;
    const bool posted =
        c->endpoint->Post(c->peer, {"DDE_ASYNC",
                                    {std::to_string(transaction), std::to_string(type & ~XTYPF_NOBLOCK),
                                     std::to_string(c->remote), itemText, std::to_string(format), data}});
    if (!posted) {
      instance->lastError = DMLERR_POSTMSG_FAILED;
      return nullptr;
    }
    if (result) *result = transaction;
    return kTrueMarker;
  }
  VxIpcMessage reply;
  // Copied before the request because callbacks can run while it waits and may end the
  // conversation; c is not used after this.
  const VxIpcPeer peer = c->peer;
  VxIpcEndpoint* endpoint = c->endpoint;
  const bool answered =
      endpoint->Request(peer, {std::string(name), {std::to_string(c->remote), itemText, std::to_string(format), data}},
                        reply, std::chrono::milliseconds(timeout));
  if (!answered) {
    instance->lastError = TimeoutError(type);
    return nullptr;
  }
  // An answer that is not an acknowledgement means that the server refused, as distinct from the
  // time-out above.
  if (reply.name != "DDE_ACK" || reply.fields.size() != 1) {
    instance->lastError = DMLERR_NOTPROCESSED;
    return nullptr;
  }
  if (result) *result = DDE_FACK;
  // Only a request hands back data, as a new block that the caller must free. The others return
  // the marker, for which DdeFreeDataHandle just gives false.
  if ((type & ~XTYPF_NOBLOCK) == XTYP_REQUEST)
    return DdeCreateDataHandle(instance->id, reply.fields[0].data(), static_cast<DWORD>(reply.fields[0].size()), 0,
                               item, format, 0);
  return kTrueMarker;
}

bool DdeAbandonTransaction(DWORD idInst, HCONV, DWORD) { return FindInstance(idInst) != nullptr; }
