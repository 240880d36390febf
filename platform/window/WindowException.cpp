#include "platform/window/WindowException.h"

namespace {

// Only the first "%s" is replaced; the title is taken as text, never as a format.
std::string Format(const TWindow* window, const char* format) {
  std::string text = format ? format : "";
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, window ? window->GetCaption() : std::string());
  return text;
}

}  // namespace

TXWindow::TXWindow(TWindow* window, const char* format) : TXOwl(Format(window, format)), window_(window) {}
