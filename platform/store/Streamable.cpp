/*
 * Keeps one process-wide table of class entries by name, with every access under its mutex.
 * Entries are immutable and shared, so one that a lookup returned stays usable after it is
 * replaced or removed.
 */
#include "platform/store/Streamable.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const TStreamableClass>> byName;
};

// Built on first use, so registrars in any static initialiser find it.
Registry& TheRegistry() {
  // A static registrar's constructor completes after this object's, so at exit the registrar is
  // destroyed first and still finds the table.
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterStreamableClass(TStreamableClass entry) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> l(r.mutex);
  std::string name = entry.Name;
  r.byName[name] = std::make_shared<const TStreamableClass>(std::move(entry));
}

void UnregisterStreamableClass(const std::string& name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> l(r.mutex);
  r.byName.erase(name);
}

std::shared_ptr<const TStreamableClass> FindStreamableClass(const std::string& name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> l(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

// Scans in name order for the exact type; a base class's entry does not match a derived object.
std::shared_ptr<const TStreamableClass> FindStreamableClass(const std::type_info& type) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> l(r.mutex);
  for (auto& [name, entry] : r.byName)
    if (entry->Type == std::type_index(type)) return entry;
  return nullptr;
}

TStreamableRegistrar::TStreamableRegistrar(TStreamableClass entry) : name_(entry.Name) {
  RegisterStreamableClass(std::move(entry));
}

TStreamableRegistrar::~TStreamableRegistrar() {
  UnregisterStreamableClass(name_);
}
