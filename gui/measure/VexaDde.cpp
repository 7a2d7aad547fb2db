/*
 * Runs DDE conversations in both roles, as a server offering services with topics and items, and
 * as a client connecting to such services. Each role shares one DDE instance, which the first
 * service or conversation sets up and the last one closes. A socket notifier feeds pending DDE
 * traffic into the role's callback, which finds the object concerned through the shared list and
 * calls its handlers. Objects therefore enter these lists in their constructors and leave them in
 * their destructors. The lists hold bare pointers, so ownership rests with the classes around
 * them.
 */
#include "gui/measure/VexaDde.h"

#include <QSocketNotifier>

#include <cstring>
#include <memory>
#include <string>

namespace {

// One of the two process-wide instances.
struct SharedInstance {
  DWORD id = 0;
  // Number of living users; setup runs at 0 to 1 and teardown at 1 to 0.
  unsigned short uses = 0;
  UINT setup = DMLERR_NO_ERROR;
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<DdePtrList> list;

  // Later users get the stored result of the first setup, so a failure is reported to all who
  // share it. The list is made even then, because the constructors insert themselves without
  // checking for it.
  UINT Acquire(PFNCALLBACK callback, DWORD flags) {
    if (uses++ == 0) {
      id = 0;
      setup = DdeInitialize(&id, callback, flags, 0);
      list = std::make_unique<DdePtrList>(16);
      if (setup == DMLERR_NO_ERROR) {
        notifier = std::make_unique<QSocketNotifier>(DdeDescriptor(id), QSocketNotifier::Read);
        // Captured by value, so the handler keeps the id it was made for and does not read the
        // member, which Release sets to 0.
        const DWORD watched = id;
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [watched] { DdeProcessPending(watched); });
      }
    }
    return setup;
  }
  void Release() {
    if (uses == 0 || --uses != 0) return;
    // The notifier watches the instance's descriptor, so it has to go before the instance is
    // closed.
    notifier.reset();
    if (id != 0) DdeUninitialize(id);
    id = 0;
    // Emptied before it is destroyed, since the DdePtrList destructor frees whatever is still
    // listed.
    if (list) list->Clear();
    list.reset();
  }
};

SharedInstance& ServerInstance() {
  static SharedInstance instance;
  return instance;
}

SharedInstance& ClientInstance() {
  static SharedInstance instance;
  return instance;
}

// These names must match the comparisons in SystemAnswer; a name without a branch there yields an
// empty text and so no answer.
const char* const kSystemItems[] = {"Topics", "SysItems", "Status", "Formats", "Help"};

// Handles the connect types by service and topic name, because no conversation exists yet. The
// other types are resolved by conversation handle to the entry that XTYP_CONNECT_CONFIRM stored. A
// null return refuses the request or says there is nothing to give back.
HDDEDATA ServerCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, std::uintptr_t,
                        std::uintptr_t) {
  DdePtrList* services = DdeService::Services();
  if (!services) return nullptr;
  const auto findService = [&](HSZ name) -> DdeService* {
    for (unsigned int i = 0; i < services->Count(); ++i) {
      auto* s = static_cast<DdeService*>(services->At(i));
      if (s->Name().Is(name)) return s;
    }
    return nullptr;
  };
  switch (type) {
    case XTYP_CONNECT: {
      DdeService* service = findService(hsz2);
      // hsz2 names the service and hsz1 the topic; both must be known for the connection to be
      // accepted.
      return service && service->FindTopic(hsz1) ? reinterpret_cast<HDDEDATA>(std::uintptr_t{1}) : nullptr;
    }
    // A null name matches everything. The answer is a row of service and topic handles closed by a
    // null pair: one service with two matching topics gives 2 × 2 + 2 = 6 handles.
    case XTYP_WILDCONNECT: {
      std::vector<HSZ> pairs;
      for (unsigned int i = 0; i < services->Count(); ++i) {
        auto* s = static_cast<DdeService*>(services->At(i));
        if (hsz2 && !s->Name().Is(hsz2)) continue;
        for (unsigned int t = 0; t < s->m_Topics.Count(); ++t) {
          auto* topic = static_cast<DdeTopic*>(s->m_Topics.At(t));
          if (hsz1 && !topic->Name().Is(hsz1)) continue;
          pairs.push_back(s->Name().Handle());
          pairs.push_back(topic->Name().Handle());
        }
      }
      if (pairs.empty()) return nullptr;
      pairs.push_back(nullptr);
      pairs.push_back(nullptr);
      return DdeCreateDataHandle(DdeService::Instance(), pairs.data(), static_cast<DWORD>(pairs.size() * sizeof(HSZ)),
                                 0, nullptr, format, 0);
    }
    case XTYP_CONNECT_CONFIRM: {
      DdeService* service = findService(hsz2);
      DdeTopic* topic = service ? service->FindTopic(hsz1) : nullptr;
      if (!topic) return nullptr;
      topic->OnConnect(static_cast<int>(reinterpret_cast<std::uintptr_t>(conv)));
      // This entry ties the handle to its topic. Without it, later transactions of the
      // conversation would find nothing and be refused.
      service->m_Conversations.Insert(new DdeService::ConversationEntry{conv, topic});
      return nullptr;
    }
    default: break;
  }
  DdeService* service = nullptr;
  DdeService::ConversationEntry* entry = nullptr;
  for (unsigned int i = 0; i < services->Count() && !entry; ++i) {
    auto* s = static_cast<DdeService*>(services->At(i));
    for (unsigned int c = 0; c < s->m_Conversations.Count(); ++c) {
      auto* e = static_cast<DdeService::ConversationEntry*>(s->m_Conversations.At(c));
      if (e->handle == conv) {
        service = s;
        entry = e;
        break;
      }
    }
  }
  if (!entry) return nullptr;
  DdeTopic* topic = entry->topic;
  const auto ack = [](bool good) { return reinterpret_cast<HDDEDATA>(std::uintptr_t{good ? DDE_FACK : 0u}); };
  if (type == XTYP_DISCONNECT) {
    topic->OnDisconnect(static_cast<int>(reinterpret_cast<std::uintptr_t>(conv)));
    // Remove only takes the pointer out of the list and hands it back, so the entry is deleted
    // here.
    delete static_cast<DdeService::ConversationEntry*>(service->m_Conversations.Remove(entry));
    return nullptr;
  }
  if (type == XTYP_EXECUTE) {
    // A command belongs to no item, so the name left by an earlier transaction is cleared before
    // the handler runs.
    topic->m_sServedItem = String();
    DdeData block(data, format);
    String command(reinterpret_cast<const char*>(block.Bytes()), static_cast<int>(block.Size()));
    return ack(topic->OnExecute(&command) != 0);
  }
  DdeItem* item = topic->FindItem(hsz2);
  if (!item || !service->SupportsFormat(static_cast<int>(format))) return nullptr;
  // Set before the handlers run: OnRequest and OnPoke are not passed the item, so this member is
  // where its name is kept.
  topic->m_sServedItem = String(item->Name().chars());
  switch (type) {
    case XTYP_ADVSTART: ++item->m_nAdviseCount; return reinterpret_cast<HDDEDATA>(std::uintptr_t{1});
    case XTYP_ADVSTOP:
      // A stop without a matching start must not wrap the count below zero.
      if (item->m_nAdviseCount) --item->m_nAdviseCount;
      return reinterpret_cast<HDDEDATA>(std::uintptr_t{1});
    case XTYP_REQUEST:
    case XTYP_ADVREQ: {
      // The system topic is answered from the service's own state and never reaches OnRequest. The
      // length includes the closing zero, so "Ready\r\n" is sent as 8 bytes.
      if (topic->IsSystemTopic()) {
        const String text = service->SystemAnswer(topic->m_sServedItem);
        if (text.empty()) return nullptr;
        return DdeCreateDataHandle(DdeService::Instance(), text.chars(), text.length() + 1, 0, hsz2, CF_TEXT, 0);
      }
      // The bytes are copied into a DDE handle; the block itself is not deleted here and stays
      // with the handler's side.
      DdeData* block = topic->OnRequest(format);
      if (!block) return nullptr;
      return DdeCreateDataHandle(DdeService::Instance(), block->Bytes(), block->Size(), 0, hsz2, block->Format(), 0);
    }
    case XTYP_POKE: {
      if (topic->IsSystemTopic()) return nullptr;
      DdeData block(data, format);
      return ack(topic->OnPoke(&block) != 0);
    }
    default: return nullptr;
  }
}

// Finds the conversation by its handle, then the transaction: by item name for advise data, by
// pending id for a finished asynchronous call. Received data ends in the transaction's OnData.
HDDEDATA ClientCallback(UINT type, UINT format, HCONV conv, HSZ, HSZ hsz2, HDDEDATA data, std::uintptr_t data1,
                        std::uintptr_t) {
  DdePtrList* conversations = DdeConversation::Conversations();
  if (!conversations) return nullptr;
  DdeConversation* conversation = nullptr;
  for (unsigned int i = 0; i < conversations->Count() && !conversation; ++i) {
    auto* c = static_cast<DdeConversation*>(conversations->At(i));
    if (c->Handle() == conv) conversation = c;
  }
  if (!conversation) return nullptr;
  DdeTransaction* transaction = nullptr;
  if (type == XTYP_ADVDATA) {
    for (unsigned int i = 0; i < conversation->m_Transactions.Count() && !transaction; ++i) {
      auto* t = static_cast<DdeTransaction*>(conversation->m_Transactions.At(i));
      if (t->Item().Is(hsz2)) transaction = t;
    }
  } else if (type == XTYP_XACT_COMPLETE) {
    for (unsigned int i = 0; i < conversation->m_Transactions.Count() && !transaction; ++i) {
      auto* t = static_cast<DdeTransaction*>(conversation->m_Transactions.At(i));
      // Both checks are needed: an id left over from an earlier run must not match a transaction
      // that no longer waits.
      if (t->IsPending() && t->PendingId() == data1) transaction = t;
    }
    if (!transaction) return nullptr;
    transaction->Completed();
    transaction->OnComplete();
    // The completed transaction's own type replaces XTYP_XACT_COMPLETE, so a finished request
    // takes the data branch below. The transaction is still used after OnComplete, which means
    // that handler must not delete it.
    type = transaction->Type() & ~0x030Fu;
  } else if (type == XTYP_DISCONNECT) {
    // The server's end of the conversation is gone; Reconnect tries to get a new handle into the
    // same object.
    conversation->Reconnect();
    return nullptr;
  }
  if (!transaction) return nullptr;
  const HDDEDATA fack = reinterpret_cast<HDDEDATA>(std::uintptr_t{DDE_FACK});
  // An advise without data only announces a change, so links are told through a call of their own
  // instead of OnData.
  if (type == XTYP_ADVDATA && !data) {
    if (auto* link = dynamic_cast<DdeLink*>(transaction)) link->OnAdviseWithoutData();
    return fack;
  }
  if ((type == XTYP_ADVDATA || (type & ~0x030Fu) == (XTYP_REQUEST & ~0x030Fu)) && data) {
    DdeData block(data, format);
    transaction->OnData(&block);
    return fack;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// DdePtrList

DdePtrList::DdePtrList(unsigned int size) : m_nCapacity(size + 1) { m_pItems = new void*[m_nCapacity](); }

// Frees the raw memory of remaining elements without running their destructors. Owners therefore
// remove and delete real objects first, and call Clear on lists whose pointers are not theirs to
// free.
DdePtrList::~DdePtrList() {
  for (unsigned int i = 0; i < m_nCount; ++i) ::operator delete(m_pItems[i]);
  delete[] m_pItems;
}

// Inserts at the cursor and moves it on by one, so this is no plain append. From cursor -1, as
// Clear leaves it, inserting A, B, C gives A, then B A, then B C A: the first element stays last.
void DdePtrList::Insert(void* element) {
  if (m_nCount == m_nCapacity) {
    auto** grown = new void*[m_nCapacity * 2]();
    std::memcpy(grown, m_pItems, m_nCount * sizeof(void*));
    delete[] m_pItems;
    m_pItems = grown;
    m_nCapacity *= 2;
  }
  // RemoveAt leaves the cursor alone, so it can lie beyond the end; limiting it to the count keeps
  // the move within the array.
  const unsigned int at = m_nCursor < 0 ? 0 : std::min<unsigned int>(static_cast<unsigned int>(m_nCursor), m_nCount);
  std::memmove(m_pItems + at + 1, m_pItems + at, (m_nCount - at) * sizeof(void*));
  m_pItems[at] = element;
  ++m_nCount;
  ++m_nCursor;
}

// Sets the cursor to 0 even for an empty list, so the next Insert lands in front.
void* DdePtrList::First() {
  m_nCursor = 0;
  return m_nCount ? m_pItems[0] : nullptr;
}

// At the end the cursor stays on the last element, and further calls keep returning null.
void* DdePtrList::Next() {
  if (m_nCursor < 0 || static_cast<unsigned int>(m_nCursor) + 1 >= m_nCount) return nullptr;
  return m_pItems[++m_nCursor];
}

int DdePtrList::IndexOf(const void* element) const {
  for (unsigned int i = 0; i < m_nCount; ++i)
    if (m_pItems[i] == element) return static_cast<int>(i);
  return -1;
}

// Closes the gap and returns the pointer, which the caller now has to delete if it owns it; an
// index past the end gives null.
void* DdePtrList::RemoveAt(unsigned int index) {
  if (index >= m_nCount) return nullptr;
  void* element = m_pItems[index];
  std::memmove(m_pItems + index, m_pItems + index + 1, (m_nCount - index - 1) * sizeof(void*));
  m_pItems[--m_nCount] = nullptr;
  return element;
}

void* DdePtrList::Remove(const void* element) {
  const int index = IndexOf(element);
  return index < 0 ? nullptr : RemoveAt(static_cast<unsigned int>(index));
}

// Forgets the elements without freeing them and keeps the array for reuse.
void DdePtrList::Clear() {
  for (unsigned int i = 0; i < m_nCount; ++i) m_pItems[i] = nullptr;
  m_nCount = 0;
  m_nCursor = -1;
}

// ---------------------------------------------------------------------------
// Strings and data

DdeString::DdeString(DWORD instance, const char* text)
    : String(text), m_hsz(DdeCreateStringHandle(instance, text, CP_WINANSI)), m_nInstance(instance) {}

// Each copy creates a string handle of its own, because each destructor frees one.
DdeString::DdeString(const DdeString& other)
    : String(other),
      m_hsz(DdeCreateStringHandle(other.m_nInstance, other.chars(), CP_WINANSI)),
      m_nInstance(other.m_nInstance) {}

DdeString::~DdeString() { DdeFreeStringHandle(m_nInstance, m_hsz); }

DdeData::DdeData() = default;

DdeData::DdeData(const void* bytes, DWORD size, UINT format)
    : m_Own(static_cast<const char*>(bytes), size), m_nSize(size), m_nFormat(format) {}

// The closing zero counts as data: "abc" makes 4 bytes.
DdeData::DdeData(const String& text) : m_Own(text.chars(), text.length() + 1), m_nSize(text.length() + 1) {}

// Opens access to a handle owned by someone else; the size comes from DDE, and the access lasts
// until Release.
DdeData::DdeData(HDDEDATA handle, UINT format) : m_hData(handle), m_nFormat(format) {
  if (m_hData) m_pAccess = DdeAccessData(m_hData, &m_nSize);
}

DdeData::DdeData(const DdeData& other) { *this = other; }

// Both objects then refer to the same handle, each with its own access. The self check matters
// because Release would drop the handle before it could be copied.
DdeData& DdeData::operator=(const DdeData& other) {
  if (this == &other) return *this;
  Release();
  m_hData = other.m_hData;
  m_Own = other.m_Own;
  m_nSize = other.m_nSize;
  m_nFormat = other.m_nFormat;
  if (m_hData) m_pAccess = DdeAccessData(m_hData, &m_nSize);
  return *this;
}

DdeData::~DdeData() { Release(); }

// Ends the access but does not free the handle; whoever obtained it does that, as Execute does
// with its answer.
void DdeData::Release() {
  if (m_hData && m_pAccess) DdeUnaccessData(m_hData);
  m_hData = nullptr;
  m_pAccess = nullptr;
}

// Null when access to a handle failed, which Text turns into an empty string.
const unsigned char* DdeData::Bytes() const {
  if (m_hData) return m_pAccess;
  return reinterpret_cast<const unsigned char*>(m_Own.data());
}

// Stops at the first zero byte or at the size, whichever comes first, so data without a closing
// zero is not read past its end.
String DdeData::Text() const {
  const unsigned char* bytes = Bytes();
  if (!bytes) return String();
  DWORD n = 0;
  while (n < m_nSize && bytes[n] != 0) ++n;
  return String(reinterpret_cast<const char*>(bytes), static_cast<int>(n));
}

// ---------------------------------------------------------------------------
// Server side

DdeItem::DdeItem(const char* name) : m_Name(DdeService::Instance(), name) {}

DdeTopic::DdeTopic(const char* name) : m_Name(DdeService::Instance(), name) {}

// The items are the copies made by AddItem, so the topic deletes them itself.
DdeTopic::~DdeTopic() {
  while (m_Items.Count()) delete static_cast<DdeItem*>(m_Items.RemoveAt(0));
}

int DdeTopic::OnConnect(int conversation) {
  return m_ConnectLink.Call(reinterpret_cast<void*>(static_cast<std::intptr_t>(conversation)));
}
int DdeTopic::OnDisconnect(int conversation) {
  return m_DisconnectLink.Call(reinterpret_cast<void*>(static_cast<std::intptr_t>(conversation)));
}
DdeData* DdeTopic::OnRequest(unsigned int format) { return m_RequestLink ? m_RequestLink(format) : nullptr; }
int DdeTopic::OnPoke(DdeData* data) { return m_PokeLink.Call(data); }
int DdeTopic::OnExecute(String* command) { return m_ExecuteLink.Call(command); }

void DdeTopic::AddItem(const DdeItem& item) { m_Items.Insert(new DdeItem(item)); }

DdeItem* DdeTopic::FindItem(HSZ name) {
  for (unsigned int i = 0; i < m_Items.Count(); ++i) {
    auto* item = static_cast<DdeItem*>(m_Items.At(i));
    if (item->Name().Is(name)) return item;
  }
  return nullptr;
}

// Hands back the former handler, so a caller can restore it later.
DdeTopic::RequestLink DdeTopic::SetRequestLink(RequestLink link) {
  RequestLink previous = std::move(m_RequestLink);
  m_RequestLink = std::move(link);
  return previous;
}

bool DdeTopic::IsSystemTopic() const { return std::strcmp(m_Name.chars(), "System") == 0; }

void DdeTopic::PostAdvise(const String& item) {
  DdeItem* first = FirstItem();
  if (!first || std::strcmp(first->Name().chars(), item.chars()) != 0 || first->m_nAdviseCount == 0) return;
  DdePostAdvise(DdeService::Instance(), m_Name.Handle(), first->Name().Handle());
}

DdePtrList* DdeService::Services() { return ServerInstance().list.get(); }
DWORD DdeService::Instance() { return ServerInstance().id; }

// Acquire has to run before m_Name is built, since the string handle needs the instance id;
// m_nSetupError must therefore stay declared ahead of m_Name.
DdeService::DdeService(const char* name)
    : m_nSetupError(ServerInstance().Acquire(&ServerCallback, CBF_SKIP_UNREGISTRATIONS | CBF_SKIP_REGISTRATIONS)),
      m_Name(ServerInstance().id, name) {
  // Listed before the name is registered, so that ServerCallback can find the service as soon as
  // clients can.
  Services()->Insert(this);
  if (m_nSetupError == DMLERR_NO_ERROR && !DdeNameService(Instance(), m_Name.Handle(), nullptr, DNS_REGISTER))
    m_nSetupError = DMLERR_SYS_ERROR;
  AddFormat(CF_TEXT);
  m_pSystemTopic = new DdeTopic("System");
  for (const char* item : kSystemItems) m_pSystemTopic->AddItem(DdeItem(item));
  AddTopic(m_pSystemTopic);
}

// The name is withdrawn first so that no new client connects during teardown. Topics added from
// outside are only forgotten, and the formats are numbers stored as pointers, so both lists are
// cleared before their destructors could free the entries. Only the system topic and the
// conversation entries are deleted.
DdeService::~DdeService() {
  DdeNameService(Instance(), m_Name.Handle(), nullptr, DNS_UNREGISTER);
  Services()->Remove(this);
  m_Topics.Clear();
  m_Formats.Clear();
  delete m_pSystemTopic;
  while (m_Conversations.Count()) delete static_cast<ConversationEntry*>(m_Conversations.RemoveAt(0));
  ServerInstance().Release();
}

DdeTopic* DdeService::FindTopic(HSZ name) {
  for (unsigned int i = 0; i < m_Topics.Count(); ++i) {
    auto* topic = static_cast<DdeTopic*>(m_Topics.At(i));
    if (topic->Name().Is(name)) return topic;
  }
  return nullptr;
}

// A topic of the same name is replaced, not doubled; the replaced one is not deleted.
void DdeService::AddTopic(DdeTopic* topic) {
  if (!topic) return;
  RemoveTopic(topic);
  m_Topics.Insert(topic);
}

// Goes by name, so the listed topic may be a different object from the one passed in.
void DdeService::RemoveTopic(DdeTopic* topic) {
  if (DdeTopic* same = topic ? FindTopic(topic->Name().Handle()) : nullptr) m_Topics.Remove(same);
}

// The format number itself is stored as the pointer value. Removing it first keeps each format
// listed once.
void DdeService::AddFormat(int format) {
  void* key = reinterpret_cast<void*>(static_cast<std::intptr_t>(format));
  m_Formats.Remove(key);
  m_Formats.Insert(key);
}

bool DdeService::SupportsFormat(int format) const {
  return m_Formats.IndexOf(reinterpret_cast<void*>(static_cast<std::intptr_t>(format))) >= 0;
}

// Lists are separated by tabs and closed by a line end; a service that knows only CF_TEXT answers
// "Formats" with "TEXT\r\n". An unknown item gives an empty text, which the callback takes as no
// answer.
String DdeService::SystemAnswer(const String& item) {
  std::string text;
  const auto list = [&](const DdePtrList& entries, auto name) {
    for (unsigned int i = 0; i < entries.Count(); ++i) {
      if (i) text += '\t';
      text += name(entries.At(i));
    }
    text += "\r\n";
  };
  const std::string which = item.chars();
  if (which == "Topics") {
    list(m_Topics, [](void* t) { return std::string(static_cast<DdeTopic*>(t)->Name().chars()); });
  } else if (which == "SysItems") {
    list(m_pSystemTopic->Items(), [](void* i) { return std::string(static_cast<DdeItem*>(i)->Name().chars()); });
  } else if (which == "Status") {
    text = IsBusy() ? "Busy\r\n" : "Ready\r\n";
  } else if (which == "Formats") {
    list(m_Formats, [](void* f) {
      const auto format = static_cast<UINT>(reinterpret_cast<std::intptr_t>(f));
      if (format == CF_TEXT) return std::string("TEXT");
      if (format == CF_BITMAP) return std::string("BITMAP");
      return VxClipboardFormatName(format).substr(0, 128);
    });
  } else if (which == "Help") {
    text = GetHelpText().chars();
  }
  return String(text.c_str());
}

// ---------------------------------------------------------------------------
// Client side

DdePtrList* DdeConversation::Conversations() { return ClientInstance().list.get(); }
DWORD DdeConversation::Instance() { return ClientInstance().id; }

// The object joins the list even if setup or connection failed; m_hConv then holds no conversation
// and m_nLastError tells why.
DdeConversation::DdeConversation(const char* service, const char* topic)
    : m_nLastError(ClientInstance().Acquire(&ClientCallback, CBF_SKIP_UNREGISTRATIONS | CBF_SKIP_REGISTRATIONS |
                                                                 CBF_FAIL_ALLSVRXACTIONS | APPCMD_CLIENTONLY)),
      m_Service(ClientInstance().id, service),
      m_Topic(ClientInstance().id, topic) {
  if (m_nLastError == DMLERR_NO_ERROR) {
    m_hConv = DdeConnect(Instance(), m_Service.Handle(), m_Topic.Handle(), nullptr);
    m_nLastError = DdeGetLastError(Instance());
  }
  Conversations()->Insert(this);
}

// The handle is set to null before the transactions go, so their destructors do not try to abandon
// calls on a closed conversation.
DdeConversation::~DdeConversation() {
  if (m_hConv) DdeDisconnect(m_hConv);
  m_hConv = nullptr;
  Conversations()->Remove(this);
  // The transactions leave the list as they go.
  while (m_Transactions.Count()) delete static_cast<DdeTransaction*>(m_Transactions.At(0));
  ClientInstance().Release();
}

// A conversation that never connected stays without a handle; this does not start a first
// connection.
void DdeConversation::Reconnect() {
  m_hConv = m_hConv ? DdeReconnect(m_hConv) : nullptr;
  m_nLastError = DdeGetLastError(Instance());
}

// Enters itself in the conversation, whose destructor deletes what is still listed. A transaction
// must therefore be created with new or be gone before its conversation.
DdeTransaction::DdeTransaction(DdeConversation* conversation, const char* item, DWORD timeout)
    : m_pConversation(conversation), m_Item(DdeConversation::Instance(), item), m_nTimeout(timeout) {
  if (m_pConversation) m_pConversation->m_Transactions.Insert(this);
}

// A call still running is abandoned, so that no completion arrives for a deleted object.
DdeTransaction::~DdeTransaction() {
  if (!m_pConversation) return;
  if (m_bPending && m_nPendingId && m_pConversation->Handle())
    DdeAbandonTransaction(DdeConversation::Instance(), m_pConversation->Handle(), m_nPendingId);
  m_pConversation->m_Transactions.Remove(this);
}

// With a timeout the call waits for its result; a timeout of 0 starts it asynchronously and leaves
// the rest to ClientCallback. Only execute and poke send data, and execute has no item.
void DdeTransaction::Execute() {
  if (!m_pConversation) return;
  const UINT bare = m_nType;
  HSZ item = bare == XTYP_EXECUTE ? nullptr : m_Item.Handle();
  const bool sendsData = bare == XTYP_EXECUTE || bare == XTYP_POKE;
  const void* bytes = sendsData ? m_Data.Bytes() : nullptr;
  const DWORD size = sendsData ? m_Data.Size() : 0;
  const DWORD instance = DdeConversation::Instance();
  if (m_nTimeout != 0) {
    DWORD result = 0;
    HDDEDATA answer = DdeClientTransaction(bytes, size, m_pConversation->Handle(), item, m_Data.Format(), m_nType,
                                           m_nTimeout, &result);
    if (bare == XTYP_REQUEST && answer) {
      {
        DdeData block(answer, m_Data.Format());
        OnData(&block);
      }
      DdeFreeDataHandle(answer);
    }
  } else {
    // A transaction tracks a single id, so an earlier asynchronous call is given up before a new
    // one starts.
    if (m_nPendingId && m_pConversation->Handle())
      DdeAbandonTransaction(instance, m_pConversation->Handle(), m_nPendingId);
    m_bPending = true;
    DWORD id = 0;
    if (DdeClientTransaction(bytes, size, m_pConversation->Handle(), item, m_Data.Format(), m_nType, TIMEOUT_ASYNC,
                             &id))
      m_nPendingId = id;
    else
      m_bPending = false;
  }
  m_pConversation->m_nLastError = DdeGetLastError(instance);
}

DdeHotLink::DdeHotLink(DdeConversation* conversation, const char* item, DWORD timeout)
    : DdeLink(conversation, item, timeout) {
  // Plain XTYP_ADVSTART asks for the data along with every change; it arrives as XTYP_ADVDATA and
  // is matched by item name.
  m_nType = XTYP_ADVSTART;
}

Link DdeHotLink::SetReceiveLink(const Link& link) {
  Link previous = m_DataLink;
  m_DataLink = link;
  return previous;
}
