#pragma once
// A registry file of the test's own: a fresh temporary directory, TAVREL_REGISTRY pointing into it
// for the life of the object, everything removed afterwards.
#include <string>

class TempRegistry {
 public:
  TempRegistry();
  ~TempRegistry();
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

  const std::string& Dir() const { return dir_; }
  const std::string& Path() const { return path_; }
  std::string Read() const;                   // the file's bytes, "" when it does not exist
  void Write(const std::string& text) const;  // replaces the file's bytes

 private:
  std::string dir_, path_, saved_;
  bool hadSaved_ = false;
};
