#pragma once
// An X server of the test's own (Xvfb on a free display, from :19 up) for running the real program
// on a real desktop, with real input through xdotool and screenshots through ImageMagick. Tests
// skip when one of the three tools is not installed.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TXvfbSession {
 public:
  // The tools missing on this machine ("" when all are there).
  static std::string MissingTools();

  TXvfbSession(int width = 1280, int height = 1024, int firstDisplay = 19);
  ~TXvfbSession();
  TXvfbSession(const TXvfbSession&) = delete;
  TXvfbSession& operator=(const TXvfbSession&) = delete;

  bool Running() const { return pid_ > 0; }
  std::string Display() const { return ":" + std::to_string(display_); }

  // xdotool with these arguments on this display; true when it succeeded.
  bool XDoTool(const std::vector<std::string>& args) const;
  bool Click(int x, int y) const;
  bool Key(const std::string& keys) const;  // e.g. "Return", "ctrl+a"
  bool Type(const std::string& text) const;
  // The whole screen to a PNG file, and its pixels (row by row, 3 bytes each).
  bool Screenshot(const std::string& pngPath) const;
  bool Pixels(std::vector<uint8_t>& rgb) const;
  // A screenshot of the whole screen into shot, then the pixel's colour as "srgb(r,g,b)".
  std::string Pixel(const std::string& shot, int x, int y) const;

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  int display_ = -1;
  pid_t pid_ = -1;
};

// Polls without a message loop (for tests with no application of their own).
bool Poll(const std::function<bool()>& pred, int timeoutMs);

// Runs a program (no shell) with an environment entry added, waits for it; its exit status (-1 when
// it could not run); its standard output into out when given.
int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* out);

// The bounding box of the solid blocks (12 x 12 pixels or more) of exactly one colour in a
// screen's pixels; false when none.
struct TBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom inclusive
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
};
bool FindColour(const std::vector<uint8_t>& rgb, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                TBox& box);
