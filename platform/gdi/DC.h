#pragma once
// Device contexts. Every context draws into an image: a window's back buffer (TWindowDC,
// TClientDC, TPaintDC) or an off-screen buffer. A context on a window may be used from any
// thread that holds the message-loop lock; when it ends, the layer shows the buffer on the
// user-interface thread. The drawing operations live with the GDI objects.
#include <memory>

#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"

class QPainter;
class QImage;
class TWindow;

class TDC {
 public:
  virtual ~TDC();
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;
  bool IsValid() const;

  // Layer internals (platform/ only).
  QPainter* GetPainter() const;
  QImage* GetImage() const;

 protected:
  TDC();
  bool Begin(QImage* image);
  void End();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// The whole window's buffer (client area; the layer draws no non-client parts).
class TWindowDC : public TDC {
 public:
  explicit TWindowDC(HWND hwnd);
  ~TWindowDC() override;

 protected:
  HWND hwnd_;
};

class TClientDC : public TWindowDC {
 public:
  explicit TClientDC(HWND hwnd) : TWindowDC(hwnd) {}
};

// The context of a WM_PAINT: the part to paint and whether it was erased.
class TPaintDC : public TDC {
 public:
  explicit TPaintDC(TWindow& window);
  ~TPaintDC() override;
  struct {
    TRect rcPaint;
    bool fErase = false;
  } Ps;

 private:
  TWindow& window_;
};
