/*
 * Points the TAVREL_REGISTRY environment variable at a file in a new temporary directory and puts
 * the former state back on destruction. The variable belongs to the whole process, so objects that
 * overlap must be destroyed in reverse order. The file does not exist until something writes it.
 */
#include "TempRegistry.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempRegistry::TempRegistry() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-reg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  path_ = dir_ + "/registry.reg";
  if (const char* old = getenv("TAVREL_REGISTRY")) {
    saved_ = old;
    hadSaved_ = true;
  }
  setenv("TAVREL_REGISTRY", path_.c_str(), 1);
}

TempRegistry::~TempRegistry() {
  if (hadSaved_)
    setenv("TAVREL_REGISTRY", saved_.c_str(), 1);
  else
    unsetenv("TAVREL_REGISTRY");
  std::error_code ec;
  // Owner rights come back first, because a directory without them could not be emptied.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(dir_, ec);
}

std::string TempRegistry::Read() const {
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void TempRegistry::Write(const std::string& text) const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out << text;
}
