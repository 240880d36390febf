// The registry file parser on arbitrary bytes: never crashes, and whatever it accepts is written back
// in a form that reads as the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/store/RegistryText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  TRegKeyNode root;
  std::string error;
  if (!ParseRegistryText(text, root, &error)) return 0;
  std::string once = FormatRegistryText(root);
  TRegKeyNode again;
  if (!ParseRegistryText(once, again, &error)) std::abort();
  if (FormatRegistryText(again) != once) std::abort();
  return 0;
}
