#pragma once
// The pair match data base: which photo pairs, by pair name
// (VxOrientAutoKorrelPairBase::GetPairName), were found to match (their
// relative orientation succeeded) and which were not, so that a repeated
// automatic orientation skips pairs it examined before. Kept in the text
// files "Match.korrel" and "NotMatch.korrel" (one name per line, LF) in the
// folder "korrel" of the first photo of a run.
//
//   VxKorrelPairMatchDataBase& db = GetGlobalKorrelPairMatchDataBase();
//   db.CreateDataBase(firstPhoto);                  // paths, then Load
//   if (db.Match(photo1, photo2) == VxKorrelPairMatchDataBase::MatchNotListed) ...
//   db.AddToMatch(photo1, photo2);                  // set and one appended line
//   db.Save();                                      // both files rewritten
//
// A name added is appended to its file at once; Save rewrites both files
// from the sets (sorted, without repeats). The match set never shrinks; a
// pair in both sets answers MatchNo. Empty names, and names with a CR or LF
// (which would not read back as they were), are never added. Every
// operation holds the instance's mutex, so threads may share one instance;
// two processes on one folder may lose each other's lines at Save (the
// last writer wins), which costs a new correlation, never a broken file.

#include <mutex>
#include <set>
#include <string>

class VxPhoto;

class VxKorrelPairMatchDataBase {
 public:
  enum eMatchType : int {
    MatchNotListed = 0,
    MatchNo = 1,
    MatchYes = 2,
  };

  VxKorrelPairMatchDataBase() = default;
  VxKorrelPairMatchDataBase(const VxKorrelPairMatchDataBase& other);
  VxKorrelPairMatchDataBase& operator=(const VxKorrelPairMatchDataBase& other);
  virtual ~VxKorrelPairMatchDataBase();

  // Sets the two file paths from the photo's image folder (a null photo
  // clears them) and loads. Makes no folder.
  void CreateDataBase(const VxPhoto* photo);
  // Clears both sets and reads both files: every non-empty line, without
  // its line end (LF, CR LF), is one name.
  void Load();
  // Rewrites both files from the sets (each file replaced whole, or left
  // as it was when it cannot be written).
  void Save();

  void AddToMatch(const std::string& pairName);
  void AddToMatch(const VxPhoto* photo1, const VxPhoto* photo2);
  void AddToNoMatch(const std::string& pairName);
  void AddToNoMatch(const VxPhoto* photo1, const VxPhoto* photo2);
  // Erases the name from the non-match set; its file keeps the line until
  // the next Save.
  void RemoveFromNoMatch(const std::string& pairName);
  void RemoveFromNoMatch(const VxPhoto* photo1, const VxPhoto* photo2);

  eMatchType Match(const std::string& pairName) const;
  eMatchType Match(const VxPhoto* photo1, const VxPhoto* photo2) const;

  std::string GetMatchPath() const;
  std::string GetNoMatchPath() const;
  std::set<std::string> GetMatchNames() const;
  std::set<std::string> GetNoMatchNames() const;

 private:
  void Add(std::set<std::string>& names, const std::string& path, const std::string& pairName);

  mutable std::mutex m_Mutex;
  std::set<std::string> m_NoMatch;
  std::set<std::string> m_Match;
  std::string m_NoMatchPath;
  std::string m_MatchPath;
};

// The process-wide instance.
VxKorrelPairMatchDataBase& GetGlobalKorrelPairMatchDataBase();
