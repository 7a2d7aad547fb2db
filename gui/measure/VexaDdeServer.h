#pragma once
// The measuring program's DDE service and its counterpart client.
//
// VexaDdeServer offers every measured point under the service
// "VEXAMETRIC10", topic "COORD", item "3D": the text "X%04d" of the point id
// (cut to five characters), then X, Y and Z as "%e" in the C locale, ending
// with CR LF. Advised clients get each new point.
//
// VexaDdeClient keeps a hot link on "3D" of another program's service
// (by default "MOBI") and turns each advised text into a point.

#include "core/base/Link.h"
#include "core/model/VxPoint.h"
#include "gui/measure/VexaDde.h"

class VexaDdeServer {
 public:
  explicit VexaDdeServer(const char* service = "VEXAMETRIC10");
  virtual ~VexaDdeServer();
  VexaDdeServer(const VexaDdeServer&) = delete;
  VexaDdeServer& operator=(const VexaDdeServer&) = delete;

  // Stores the point and sends it to every advised client.
  void SendDDE(const VxPoint& point);
  // The answer of a request of "3D" (the format is not used).
  DdeData* GetSendCoord(unsigned long format);
  // False when the service could not be set up (its name is taken by a
  // running program): then nothing is offered.
  bool IsOffered() const { return m_bOffered; }
  DdeService& Service() { return m_Service; }

  // The answer line of a point.
  static String AnswerText(const VxPoint& point);

 private:
  DdeService m_Service;
  DdeTopic m_Topic;
  DdeData m_Answer;
  String m_sAnswer;
  VxPoint m_Point;
  bool m_bOffered = false;
};

class VexaDdeClient : public LinkHdl {
 public:
  explicit VexaDdeClient(const char* service = "MOBI");
  virtual ~VexaDdeClient();
  VexaDdeClient(const VexaDdeClient&) = delete;
  VexaDdeClient& operator=(const VexaDdeClient&) = delete;

  // Calls the notify link with the client as argument.
  virtual int Notify();

  bool IsConnected() const { return m_pConversation != nullptr; }
  VxPoint GetReceivedCoord() const { return m_Point; }
  // The data handler of the hot link.
  int ReceiveCoord(const DdeData* data);
  int LnkHdlReceiveCoord(void* data) { return ReceiveCoord(static_cast<const DdeData*>(data)); }
  void SetNotifyLink(const Link& link) { m_NotifyLink = link; }

  // Id and coordinates of an advised text: split at blanks and semicolons
  // (runs count once, at most five tokens); the id is the first token after
  // its first two characters (0 for a shorter token), X, Y and Z tokens 2
  // to 4.
  static VxPoint ParseCoord(const char* text);

 private:
  DdeConversation* m_pConversation = nullptr;
  DdeHotLink* m_pHotLink = nullptr;  // owned by the conversation
  VxPoint m_Point;
  Link m_NotifyLink;
};
