#pragma once
// The object that travels with a view update (CVexaDoc::UpdateAllViews):
// its type says what the update is about, the object what it concerns.
// Types in use: 3 with update 1, the photo selected in the project tree;
// 5 with update 0, the end of a thumbnail pass or of building panoramas.

class CVxHint {
 public:
  explicit CVxHint(int hintType = 0, void* object = nullptr) : m_nHintType(hintType), m_pObject(object) {}
  virtual ~CVxHint() = default;

  int GetHintType() const { return m_nHintType; }
  void* GetObject() const { return m_pObject; }

 private:
  int m_nHintType;
  void* m_pObject;
};
