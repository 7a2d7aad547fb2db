#pragma once
// The DDE classes of the measuring GUI: string handles, data blocks, a
// pointer list, the server side (service, topic, item) and the client side
// (conversation, transactions, advise loops), over the system's own DDE
// library (platform/ipc/VxDdeml.h).
//
// Two process-wide instances, made on first use and released with their
// last user: the server instance (services, topics, items) and the client
// instance (conversations, transactions). Their callbacks run on the GUI
// thread: each instance's descriptor is watched by the Qt event loop.
// GUI thread only; nothing is locked.

#include "core/base/Link.h"
#include "core/base/String.h"
#include "platform/ipc/VxDdeml.h"

#include <cstdint>
#include <functional>

// A list of untyped pointers with a cursor. Insert puts an element at the
// cursor (index 0 while there is none) and moves the cursor one place up,
// so a run of inserts without First stores the first element last and the
// later ones in insertion order before it. The destructor frees the memory
// of elements still in it (owners whose elements need their own clean-up
// remove them first; users that do not own them empty the list first).
class DdePtrList {
 public:
  explicit DdePtrList(unsigned int size = 16);
  ~DdePtrList();
  DdePtrList(const DdePtrList&) = delete;
  DdePtrList& operator=(const DdePtrList&) = delete;

  void Insert(void* element);
  void* First();
  // The next element, or null (the cursor stays) on the last one.
  void* Next();
  int IndexOf(const void* element) const;
  void* RemoveAt(unsigned int index);
  void* Remove(const void* element);
  void* At(unsigned int index) const { return index < m_nCount ? m_pItems[index] : nullptr; }
  unsigned int Count() const { return m_nCount; }
  // Empties the list without touching the elements.
  void Clear();

 private:
  void** m_pItems = nullptr;
  unsigned int m_nCapacity = 0;
  unsigned int m_nCount = 0;
  int m_nCursor = -1;
};

// A text with its string handle in an instance; equal when the handles
// compare equal (without case).
class DdeString : public String {
 public:
  DdeString(DWORD instance, const char* text);
  DdeString(const DdeString& other);
  DdeString& operator=(const DdeString&) = delete;
  ~DdeString() override;
  HSZ Handle() const { return m_hsz; }
  bool operator==(const DdeString& other) const { return DdeCmpStringHandles(m_hsz, other.m_hsz) == 0; }
  bool Is(HSZ hsz) const { return DdeCmpStringHandles(m_hsz, hsz) == 0; }

 private:
  HSZ m_hsz = nullptr;
  DWORD m_nInstance = 0;
};

// One data block: its bytes, count and clipboard format, over a data handle
// (accessed while the block lives) or over bytes of its own.
class DdeData {
 public:
  DdeData();
  DdeData(const void* bytes, DWORD size, UINT format);
  // The text's characters with the terminating zero, format text.
  explicit DdeData(const String& text);
  // Over a received handle, in the given format.
  DdeData(HDDEDATA handle, UINT format);
  DdeData(const DdeData& other);
  DdeData& operator=(const DdeData& other);
  ~DdeData();

  HDDEDATA Handle() const { return m_hData; }
  const unsigned char* Bytes() const;
  DWORD Size() const { return m_nSize; }
  UINT Format() const { return m_nFormat; }
  // The bytes as text, up to the first zero.
  String Text() const;

 private:
  void Release();
  HDDEDATA m_hData = nullptr;
  const unsigned char* m_pAccess = nullptr;
  std::string m_Own;
  DWORD m_nSize = 0;
  UINT m_nFormat = CF_TEXT;
};

// ---------------------------------------------------------------------------
// Server side

class DdeItem {
 public:
  explicit DdeItem(const char* name);
  DdeItem(const DdeItem& other) = default;
  const DdeString& Name() const { return m_Name; }
  unsigned short m_nAdviseCount = 0;

 private:
  DdeString m_Name;
};

class DdeTopic {
 public:
  using RequestLink = std::function<DdeData*(unsigned int format)>;

  explicit DdeTopic(const char* name);
  virtual ~DdeTopic();
  DdeTopic(const DdeTopic&) = delete;
  DdeTopic& operator=(const DdeTopic&) = delete;

  virtual int OnConnect(int conversation);
  virtual int OnDisconnect(int conversation);
  // The block to send, or null.
  virtual DdeData* OnRequest(unsigned int format);
  virtual int OnPoke(DdeData* data);
  virtual int OnExecute(String* command);

  void AddItem(const DdeItem& item);
  DdeItem* FindItem(HSZ name);
  DdeItem* FirstItem() { return static_cast<DdeItem*>(m_Items.At(0)); }
  DdePtrList& Items() { return m_Items; }
  // Installs the link and returns the one before.
  RequestLink SetRequestLink(RequestLink link);
  void SetConnectLink(const Link& link) { m_ConnectLink = link; }
  void SetDisconnectLink(const Link& link) { m_DisconnectLink = link; }
  void SetPokeLink(const Link& link) { m_PokeLink = link; }
  void SetExecuteLink(const Link& link) { m_ExecuteLink = link; }
  bool IsSystemTopic() const;
  // Sends the item to every advised client when it is the topic's first
  // item and someone advises it.
  void PostAdvise(const String& item);

  const DdeString& Name() const { return m_Name; }
  String m_sServedItem;

 private:
  DdeString m_Name;
  DdePtrList m_Items;
  Link m_ConnectLink, m_DisconnectLink, m_PokeLink, m_ExecuteLink;
  RequestLink m_RequestLink;
};

class DdeService {
  // First: the instance exists before the names are made.
  UINT m_nSetupError = 0;

 public:
  explicit DdeService(const char* name);
  virtual ~DdeService();
  DdeService(const DdeService&) = delete;
  DdeService& operator=(const DdeService&) = delete;

  virtual int IsBusy() { return 0; }
  virtual String GetHelpText() { return String(); }

  void AddTopic(DdeTopic* topic);
  void RemoveTopic(DdeTopic* topic);
  DdeTopic* FindTopic(HSZ name);
  void AddFormat(int format);
  bool SupportsFormat(int format) const;
  const DdeString& Name() const { return m_Name; }
  // 0 when the set-up succeeded.
  UINT SetupError() const { return m_nSetupError; }

  // The answer text of a system-topic item; empty for none.
  String SystemAnswer(const String& item);

  // The server instance's services, for its callback.
  static DdePtrList* Services();
  static DWORD Instance();

  struct ConversationEntry {
    HCONV handle;
    DdeTopic* topic;
  };
  DdePtrList m_Topics;
  DdePtrList m_Formats;  // the numbers as pointers
  DdePtrList m_Conversations;

 private:
  DdeString m_Name;
  DdeTopic* m_pSystemTopic = nullptr;
};

// ---------------------------------------------------------------------------
// Client side

class DdeTransaction;

class DdeConversation {
 public:
  DdeConversation(const char* service, const char* topic);
  ~DdeConversation();
  DdeConversation(const DdeConversation&) = delete;
  DdeConversation& operator=(const DdeConversation&) = delete;

  UINT GetLastError() const { return m_nLastError; }
  HCONV Handle() const { return m_hConv; }
  bool IsConnected() const { return m_hConv != nullptr; }
  void Reconnect();
  const DdeString& Service() const { return m_Service; }
  const DdeString& Topic() const { return m_Topic; }

  DdePtrList m_Transactions;
  UINT m_nLastError = 0;

  static DdePtrList* Conversations();
  static DWORD Instance();

 private:
  DdeString m_Service;
  DdeString m_Topic;
  HCONV m_hConv = nullptr;
};

class DdeTransaction {
 public:
  DdeTransaction(DdeConversation* conversation, const char* item, DWORD timeout);
  virtual ~DdeTransaction();
  DdeTransaction(const DdeTransaction&) = delete;
  DdeTransaction& operator=(const DdeTransaction&) = delete;

  virtual int OnData(DdeData* data) { return m_DataLink.Call(data); }
  virtual int OnComplete() { return m_CompleteLink.Call(this); }

  void Execute();
  void SetData(const DdeData& data) { m_Data = data; }
  void SetType(UINT type) { m_nType = type; }
  UINT Type() const { return m_nType; }
  const DdeString& Item() const { return m_Item; }
  DdeConversation* Conversation() const { return m_pConversation; }
  bool IsPending() const { return m_bPending; }
  DWORD PendingId() const { return m_nPendingId; }
  void Completed() { m_bPending = false; }

 protected:
  DdeConversation* m_pConversation;
  DdeData m_Data;
  DdeString m_Item;
  UINT m_nType = 0;
  DWORD m_nPendingId = 0;
  DWORD m_nTimeout;
  Link m_DataLink;
  Link m_CompleteLink;
  bool m_bPending = false;
};

// An advise loop.
class DdeLink : public DdeTransaction {
 public:
  using DdeTransaction::DdeTransaction;
  virtual int OnAdviseWithoutData() { return m_NoDataLink.Call(this); }

 protected:
  Link m_NoDataLink;
};

// An advise loop whose changes arrive with their data.
class DdeHotLink : public DdeLink {
 public:
  DdeHotLink(DdeConversation* conversation, const char* item, DWORD timeout);
  // Installs the data link and returns the one before.
  Link SetReceiveLink(const Link& link);
};
