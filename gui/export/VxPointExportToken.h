#pragma once
// One token of a point line format: a value of the point (number, name,
// coordinates, accuracies, residuals, normal, colour, image count), a
// precision for the values that follow, or literal text (code 0).

#include <string>

enum ePtExportToken : int {
  ePtExpText = 0,
  ePtExpPtNr = 1,
  ePtExpName,
  ePtExpCode,
  ePtExpXKoord,
  ePtExpYKoord,
  ePtExpZKoord,
  ePtExpSx,
  ePtExpSy,
  ePtExpSz,
  ePtExpStdAbw,
  ePtExpKlaffungX,
  ePtExpKlaffungY,
  ePtExpKlaffungZ,
  ePtExpRedu1,
  ePtExpRedu2,
  ePtExpRedu3,
  ePtExpNormX,
  ePtExpNormY,
  ePtExpNormZ,
  ePtExpFarbeRGB,
  ePtExpFarbeR,
  ePtExpFarbeG,
  ePtExpFarbeB,
  ePtExpMessungen,  // the last value token (24)
  ePtExpNK0,        // precision tokens: 0 to 8 decimals
  ePtExpNK1,
  ePtExpNK2,
  ePtExpNK3,
  ePtExpNK4,
  ePtExpNK5,
  ePtExpNK6,
  ePtExpNK7,
  ePtExpNK8,  // 33
};

inline constexpr int kPtExpLastCode = ePtExpNK8;

inline bool IsPtExpValueToken(int code) { return code >= ePtExpPtNr && code <= ePtExpMessungen; }
inline bool IsPtExpPrecisionToken(int code) { return code >= ePtExpNK0 && code <= ePtExpNK8; }

class VxPointExportToken {
 public:
  VxPointExportToken() = default;
  explicit VxPointExportToken(ePtExportToken code) : m_eToken(code) {}
  explicit VxPointExportToken(std::string text) : m_Text(std::move(text)) {}
  VxPointExportToken(const VxPointExportToken&) = default;
  VxPointExportToken& operator=(const VxPointExportToken&) = default;
  virtual ~VxPointExportToken() = default;

  ePtExportToken GetToken() const { return m_eToken; }
  // The literal text (code 0); empty for coded tokens.
  const std::string& GetText() const { return m_Text; }

  // Order by code alone; equality needs the same code and the same text.
  bool operator<(const VxPointExportToken& other) const { return m_eToken < other.m_eToken; }
  bool operator<=(const VxPointExportToken& other) const { return m_eToken <= other.m_eToken; }
  bool operator==(const VxPointExportToken& other) const {
    return m_eToken == other.m_eToken && m_Text == other.m_Text;
  }

 private:
  ePtExportToken m_eToken = ePtExpText;
  std::string m_Text;
};
