/*
 * Offers the latest measured point as a line of text over DDE and, on the client side, turns such
 * lines from another program back into a point. SendDDE stores the point before it advises, and
 * the request link builds the text from that stored point. On the client the hot link feeds
 * ReceiveCoord, which parses, stores and then notifies.
 */
#include "gui/measure/VexaDdeServer.h"

#include "core/base/VxCLocale.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxPrompts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

VexaDdeServer::VexaDdeServer(const char* service) : m_Service(service), m_Topic("COORD") {
  if (m_Service.SetupError() != 0) {
    // Another program offers the service already (a second start): it keeps it.
    VxApplicationLogger::Log(2, "Can\u00b4t open DDE Server %s", service);
    return;
  }
  m_Topic.SetRequestLink([this](unsigned int format) { return GetSendCoord(format); });
  m_Topic.AddItem(DdeItem("3D"));
  m_Service.AddTopic(&m_Topic);
  m_bOffered = true;
}

// Members are destroyed in reverse order, so m_Topic goes before m_Service; it has to leave the
// service while both still exist.
VexaDdeServer::~VexaDdeServer() { m_Service.RemoveTopic(&m_Topic); }

void VexaDdeServer::SendDDE(const VxPoint& point) {
  m_Point = point;
  if (m_bOffered) m_Topic.PostAdvise("3D");
}

String VexaDdeServer::AnswerText(const VxPoint& point) {
  char label[32];
  std::snprintf(label, sizeof label, "X%04d", static_cast<int>(point.GetId()));
  // Ids above 9999 are cut: 12345 gives X12345 and then X1234. Up to four digits this overwrites
  // only the terminating zero.
  label[5] = '\0';
  VxCLocale c(LC_NUMERIC);
  std::vector<char> line(std::snprintf(nullptr, 0, "%s %e %e %e", label, point.X, point.Y, point.Z) + 3);
  std::snprintf(line.data(), line.size(), "%s %e %e %e", label, point.X, point.Y, point.Z);
  return String((std::string(line.data()) + "\r\n").c_str());
}

DdeData* VexaDdeServer::GetSendCoord(unsigned long) {
  m_sAnswer = AnswerText(m_Point);
  m_Answer = DdeData(m_sAnswer);
  return &m_Answer;
}

// ---------------------------------------------------------------------------

VexaDdeClient::VexaDdeClient(const char* service) {
  m_pConversation = new DdeConversation(service, "COORD");
  if (m_pConversation->GetLastError() != 0 || !m_pConversation->IsConnected()) {
    VxPrompts::Message(QString::fromUtf8("Can\u00b4t connect to DDE Server %1").arg(QString::fromUtf8(service)));
    delete m_pConversation;
    m_pConversation = nullptr;
    return;
  }
  m_pHotLink = new DdeHotLink(m_pConversation, "3D", 0);
  // Must be in place before Execute starts the loop, or the first data would find no handler.
  m_pHotLink->SetReceiveLink(Link(this, &VexaDdeClient::LnkHdlReceiveCoord));
  m_pHotLink->Execute();
  if (m_pConversation->GetLastError() != 0)
    VxPrompts::Message(QString::fromUtf8("DDE Server %1 don\u00b4t accept Item %2")
                           .arg(QString::fromUtf8(service), QStringLiteral("3D")));
}

VexaDdeClient::~VexaDdeClient() { delete m_pConversation; }

int VexaDdeClient::Notify() { return m_NotifyLink.Call(this); }

VxPoint VexaDdeClient::ParseCoord(const char* text) {
  std::vector<std::string> tokens;
  std::string current;
  for (const char* p = text ? text : ""; *p && tokens.size() < 5; ++p) {
    if (*p == ' ' || *p == ';') {
      if (!current.empty()) tokens.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  // The last token has no separator after it. It may still hold the line's CR LF, at which strtod
  // stops.
  if (!current.empty() && tokens.size() < 5) tokens.push_back(current);
  VxPoint point;
  // For X0012 the number starts at the third character: 012, read in base ten as 12.
  if (!tokens.empty() && tokens[0].size() > 2)
    point.SetId(static_cast<unsigned int>(std::strtol(tokens[0].c_str() + 2, nullptr, 10)));
  VxCLocale c(LC_NUMERIC);
  double* coords[] = {&point.X, &point.Y, &point.Z};
  for (std::size_t i = 1; i <= 3 && i < tokens.size(); ++i) *coords[i - 1] = std::strtod(tokens[i].c_str(), nullptr);
  return point;
}

int VexaDdeClient::ReceiveCoord(const DdeData* data) {
  if (!data) return 0;
  const VxPoint parsed = ParseCoord(data->Text().chars());
  // Only id and coordinates are replaced; m_Point keeps its other attributes.
  m_Point.SetId(parsed.GetId());
  m_Point.X = parsed.X;
  m_Point.Y = parsed.Y;
  m_Point.Z = parsed.Z;
  return Notify();
}
