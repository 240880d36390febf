#pragma once
// Streamable classes and their registry: every class that persistent object streams carry registers
// its name, a builder that makes an empty object, its record reader and writer and its class version.
// A stream finds the class by name when reading and by the object's own class when writing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

class ipstream;
class opstream;

// Base of every object a stream can carry.
class TStreamableBase {
 public:
  virtual ~TStreamableBase() = default;
};

// Tag of the constructors the registry's builders use: the object then gets its record from a stream.
struct TStreamableInit {};
inline constexpr TStreamableInit streamableInit{};

struct TStreamableClass {
  std::string Name;
  std::type_index Type;
  std::function<std::unique_ptr<TStreamableBase>()> Build;
  std::function<void(TStreamableBase&, ipstream&, uint32_t classVersion)> Read;
  std::function<void(const TStreamableBase&, opstream&)> Write;
  uint32_t Version = 0;

  // T is built with T(streamableInit); S gives static Read(T&, ipstream&, uint32_t),
  // Write(const T&, opstream&) and ClassVersion.
  template <class T, class S>
  static TStreamableClass Make(const char* name) {
    return TStreamableClass{
        name,
        std::type_index(typeid(T)),
        [] { return std::unique_ptr<TStreamableBase>(new T(streamableInit)); },
        [](TStreamableBase& o, ipstream& is, uint32_t v) { S::Read(static_cast<T&>(o), is, v); },
        [](const TStreamableBase& o, opstream& os) { S::Write(static_cast<const T&>(o), os); },
        S::ClassVersion};
  }
};

// The registry. A name registered again replaces the earlier entry.
void RegisterStreamableClass(TStreamableClass entry);
void UnregisterStreamableClass(const std::string& name);
std::shared_ptr<const TStreamableClass> FindStreamableClass(const std::string& name);
std::shared_ptr<const TStreamableClass> FindStreamableClass(const std::type_info& type);

// Registers a class for the lifetime of the registrar (a static object registers it at program start
// and removes it at program end). A registrar only runs when its object file is linked in.
class TStreamableRegistrar {
 public:
  explicit TStreamableRegistrar(TStreamableClass entry);
  ~TStreamableRegistrar();
  TStreamableRegistrar(const TStreamableRegistrar&) = delete;
  TStreamableRegistrar& operator=(const TStreamableRegistrar&) = delete;

 private:
  std::string name_;
};
