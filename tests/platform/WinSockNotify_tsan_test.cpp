// Notifications of WSAAsyncSelect arrive as window messages on the user-interface thread.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/Application.h"
#include "platform/window/Window.h"
#include "support/ScriptServer.h"
#include "support/WinSockFixture.h"

namespace {

// The response table and WSAAsyncSelect must both use this number, or the notifications never
// reach EvSocket.
constexpr UINT WM_SOCKET = WM_USER + 255;

// Keeps each notification in order of arrival. The handler runs on the thread that pumps, which is
// also the one that reads the list, so no lock is needed.
class TNotifyWindow : public TWindow {
 public:
  using TWindow::TWindow;
  LRESULT EvSocket(WPARAM w, LPARAM l) {
    // The socket comes in WPARAM; LPARAM holds the event in its low word and the error in its high
    // word.
    events.push_back({SOCKET(w), WSAGETSELECTEVENT(l), WSAGETSELECTERROR(l)});
    return 0;
  }
  struct Event {
    SOCKET s;
    WORD event, error;
  };
  std::vector<Event> events;
  bool Has(WORD event) const {
    for (auto& e : events)
      if (e.event == event) return true;
    return false;
  }
  int Count(WORD event) const {
    int n = 0;
    for (auto& e : events) n += e.event == event;
    return n;
  }
  DECLARE_RESPONSE_TABLE(TNotifyWindow);
};
DEFINE_RESPONSE_TABLE1(TNotifyWindow, TWindow)
EV_MESSAGE(WM_SOCKET, EvSocket), END_RESPONSE_TABLE;

class WinSockNotifyTest : public WinSockFixture {
 protected:
  void SetUp() override {
    WinSockFixture::SetUp();
    win_ = new TNotifyWindow(nullptr, "sockets");
    app_.SetMainWindow(win_);
    ASSERT_TRUE(win_->Create());
  }
  TApplication app_{"Test"};
  TNotifyWindow* win_ = nullptr;
};

TEST_F(WinSockNotifyTest, ConnectReadAndCloseArriveAsMessages) {
  // One byte from the client brings both the five-byte reply and the close, so a single send leads
  // to FD_READ and then FD_CLOSE.
  ScriptServer server([](const std::string& in, size_t) {
    return ScriptServer::Reply{in.size(), "reply", {}, ScriptServer::After::Close};
  });
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  // Must come before connect: it makes the socket non-blocking, so connect returns at once and its
  // outcome arrives as FD_CONNECT.
  ASSERT_EQ(WSAAsyncSelect(s, win_->GetHandle(), WM_SOCKET, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE), 0);
  sockaddr_in sa = LoopbackAddress(server.Port());
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);  // non-blocking now
  ASSERT_TRUE(PumpMessages([&] { return win_->Has(FD_CONNECT); }, 5000));
  EXPECT_EQ(win_->events[0].s, s);
  EXPECT_EQ(win_->events[0].error, 0);
  EXPECT_EQ(send(s, "x", 1, 0), 1);
  ASSERT_TRUE(PumpMessages([&] { return win_->Has(FD_READ); }, 5000));
  char buf[16];
  // Takes the whole reply; with no data left there is no second FD_READ, as the count below
  // checks.
  EXPECT_EQ(recv(s, buf, sizeof buf, 0), 5);
  ASSERT_TRUE(PumpMessages([&] { return win_->Has(FD_CLOSE); }, 5000));
  EXPECT_EQ(win_->Count(FD_READ), 1);  // posted again only after a recv that left data
  EXPECT_EQ(win_->Count(FD_CLOSE), 1);

  uint32_t blocking = 0;
  EXPECT_EQ(ioctlsocket(s, FIONBIO, &blocking), SOCKET_ERROR);  // not while notifications are on
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  // An event mask of 0 ends the notifications, after which the same ioctlsocket call succeeds.
  EXPECT_EQ(WSAAsyncSelect(s, win_->GetHandle(), WM_SOCKET, 0), 0);
  EXPECT_EQ(ioctlsocket(s, FIONBIO, &blocking), 0);
  closesocket(s);
}

TEST_F(WinSockNotifyTest, RefusedConnectCarriesItsErrorInTheHighWord) {
  uint16_t freePort;
  {
    // The server lives only in this block: it obtains a port and gives it up again, leaving a
    // number on which nothing listens.
    ScriptServer gone([](const std::string&, size_t) { return ScriptServer::Reply{}; });
    freePort = gone.Port();
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(WSAAsyncSelect(s, win_->GetHandle(), WM_SOCKET, FD_CONNECT | FD_CLOSE), 0);
  sockaddr_in sa = LoopbackAddress(freePort);
  // The result is not checked here, since the refusal is expected in the message.
  connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  ASSERT_TRUE(PumpMessages([&] { return win_->Has(FD_CONNECT); }, 5000));
  EXPECT_EQ(win_->events[0].error, WSAECONNREFUSED);
  closesocket(s);
  // Handles what is still queued while the window exists.
  PumpPendingMessages();
}

}  // namespace
