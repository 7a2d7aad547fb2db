#pragma once
// One token of a CAD point label: a value of one or two points (number,
// coordinates in the user or the world coordinate system, accuracies,
// control code, distances), a door or window value of the caller, a
// formatting command (alignment, decimal places), or literal text (code 0).

#include <string>

enum ePtToken : int {
  ePtTokText = 0,
  // One point.
  ePtTokPtNr = 1,
  ePtTokBksX,
  ePtTokBksY,
  ePtTokBksZ,
  ePtTokWksX,
  ePtTokWksY,
  ePtTokWksZ,
  ePtTokDx,
  ePtTokDy,
  ePtTokDz,
  ePtTokDs,
  ePtTokCode123,
  ePtTokCodeXYZ,  // 13
  // The second point, and the two points together.
  ePtTokPtNr2 = 14,
  ePtTokBksX2,
  ePtTokBksY2,
  ePtTokBksZ2,
  ePtTokWksX2,
  ePtTokWksY2,
  ePtTokWksZ2,
  ePtTokDx2,
  ePtTokDy2,
  ePtTokDz2,
  ePtTokDs2,
  ePtTokCode123_2,
  ePtTokCodeXYZ2,
  ePtTokDeltaX,
  ePtTokDeltaY,
  ePtTokDeltaZ,
  ePtTokDeltaS,  // 30
  // Formatting.
  ePtTokWieBKS = 31,
  ePtTokWieAnsicht,
  ePtTokNK0,  // 0 to 8 decimals
  ePtTokNK1,
  ePtTokNK2,
  ePtTokNK3,
  ePtTokNK4,
  ePtTokNK5,
  ePtTokNK6,
  ePtTokNK7,
  ePtTokNK8,  // 41
  // The caller's door and window values.
  ePtTokTuerbreite = 42,
  ePtTokSchwellenhoehe,
  ePtTokTuerhoehe,
  ePtTokTuersturz,
  ePtTokFensterbreite,
  ePtTokFensterbruestung,
  ePtTokFensterhoehe,
  ePtTokFenstersturz,
  ePtTokTuerflaeche,
  ePtTokFensterflaeche,  // 51
};

inline constexpr int kPtTokLastCode = ePtTokFensterflaeche;

inline bool IsPtTokSecondPoint(int code) { return code >= ePtTokPtNr2 && code <= ePtTokDeltaS; }

class VxCadPointTextToken {
 public:
  VxCadPointTextToken() = default;
  explicit VxCadPointTextToken(ePtToken code) : m_eToken(code) {}
  explicit VxCadPointTextToken(std::string text) : m_Text(std::move(text)) {}
  VxCadPointTextToken(const VxCadPointTextToken&) = default;
  VxCadPointTextToken& operator=(const VxCadPointTextToken&) = default;
  virtual ~VxCadPointTextToken() = default;

  ePtToken GetToken() const { return m_eToken; }
  // The literal text (code 0); empty for coded tokens.
  const std::string& GetText() const { return m_Text; }

  // Order by code alone; equality needs the same code and the same text.
  bool operator<(const VxCadPointTextToken& other) const { return m_eToken < other.m_eToken; }
  bool operator<=(const VxCadPointTextToken& other) const { return m_eToken <= other.m_eToken; }
  bool operator==(const VxCadPointTextToken& other) const {
    return m_eToken == other.m_eToken && m_Text == other.m_Text;
  }

 private:
  ePtToken m_eToken = ePtTokText;
  std::string m_Text;
};
