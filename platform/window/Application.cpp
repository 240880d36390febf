/*
 * Runs the program's life on one Qt application, which is built with the first application object
 * and kept for later ones. Events for the user-interface thread are delivered under the loop
 * mutex. An exception from a handler is stored, since it must not pass through Qt's event loop,
 * and is thrown again from Run() or the pump functions once Qt has returned.
 */
#include "platform/window/Application.h"

#include <unistd.h>

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <chrono>

#include "platform/docview/DocManager.h"
#include "platform/window/WindowImpl.h"

namespace {

TMutex g_loopMutex;
TApplication* g_app = nullptr;
std::exception_ptr g_pending;  // user-interface thread

std::vector<std::string> g_args{"tavrel"};
// Qt keeps using the count and the pointer array after construction, so both live as long as the
// process.
int g_qtArgc = 1;
std::vector<char*> g_qtArgv;

class TQtApplication : public QApplication {
 public:
  TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* e) override {
    // Only deliveries on the application's own thread take the lock and store exceptions.
    if (QThread::currentThread() != thread()) return QApplication::notify(receiver, e);
    TMutex::Lock lock(g_loopMutex);
    try {
      return QApplication::notify(receiver, e);
    } catch (...) {
      StoreHandlerException();
      return false;
    }
  }
};

void EnsureQtApplication() {
  if (qApp) return;
  // Static because g_qtArgv points into these strings.
  static std::vector<std::string> argvCopy;
  argvCopy = g_args;
  g_qtArgv.clear();
  for (auto& a : argvCopy) g_qtArgv.push_back(a.data());
  g_qtArgv.push_back(nullptr);
  g_qtArgc = int(argvCopy.size());
  new TQtApplication(g_qtArgc, g_qtArgv.data());
  g_args.assign(g_qtArgv.begin(), g_qtArgv.begin() + g_qtArgc);  // without the options Qt took
  QApplication::setQuitOnLastWindowClosed(false);
  MessageQueue::Start();
}

// Processing events by hand does not carry out deleteLater() requests, so they are sent
// explicitly.
void FlushDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RethrowPending() {
  if (!g_pending) return;
  std::exception_ptr e = g_pending;
  // Cleared before the throw, so the exception surfaces only once.
  g_pending = nullptr;
  std::rethrow_exception(e);
}

}  // namespace

// Call it from a catch block. The first exception is kept and later ones are dropped until it is
// rethrown. Without a running loop it just waits for the next RethrowPending().
void StoreHandlerException() {
  if (!g_pending) g_pending = std::current_exception();
  if (g_app && g_app->IsRunning()) QCoreApplication::exit(-1);
}

TApplication* GetApplicationObject() {
  return g_app;
}
TMutex& GetMessageLoopMutex() {
  return g_loopMutex;
}

TApplication::TApplication(const char* name) : name_(name ? name : "") {
  EnsureQtApplication();
  // A restarted program must not inherit the quit or the exception of the one before.
  MessageQueue::ResetQuit();
  g_pending = nullptr;
  g_app = this;
  if (!name_.empty()) QApplication::setApplicationName(FromBytes(name_));
}

TApplication::~TApplication() {
  TMutex::Lock lock(g_loopMutex);
  TWindow* w = mainWindow_;
  // Cleared first, so that code run by the window's destructor does not get the dying window from
  // GetMainWindow().
  mainWindow_ = nullptr;
  delete w;
  MessageQueue::DropApplicationMessages();
  FlushDeferredDeletes();
  // A newer application object may already have taken this place.
  if (g_app == this) g_app = nullptr;
}

void TApplication::SetName(const char* name) {
  name_ = name ? name : "";
}

// The previous window is not deleted; it passes to the caller.
TWindow* TApplication::SetMainWindow(TWindow* window) {
  TWindow* old = mainWindow_;
  mainWindow_ = window;
  return old;
}

TMutex* TApplication::GetMutex() {
  return &g_loopMutex;
}

const std::vector<std::string>& TApplication::GetArgs() const {
  return g_args;
}

bool TApplication::CanClose() {
  return !mainWindow_ || mainWindow_->CanClose();
}

bool TApplication::Find(TEventInfo& info) {
  return docManager_ && docManager_->Find(info);
}

// The target window's PreProcessMsg, then its parents' (a parent that goes meanwhile ends the walk).
bool TApplication::ProcessAppMsg(MSG& msg) {
  HWND h = msg.hwnd;
  while (TWindow* w = GetWindowPtr(h)) {
    // The parent's handle is read before the call below, as the handler may delete w.
    h = w->GetParent() ? w->GetParent()->HWindow : nullptr;
    if (w->PreProcessMsg(msg)) return true;
  }
  return false;
}

void TApplication::InitMainWindow() {
  SetMainWindow(new TWindow(nullptr, GetName()));
}

void TApplication::InitInstance() {
  InitMainWindow();
  if (!mainWindow_) throw TXOwl("the application has no main window");
  mainWindow_->Create();
  mainWindow_->Show(nCmdShow);
}

int TApplication::MessageLoop() {
  int code = 0;
  if (MessageQueue::QuitSeen(&code)) return code;  // the main window went during start-up
  // Lets StoreHandlerException() end the loop; during start-up there is none to end.
  running_ = true;
  code = QApplication::exec();
  running_ = false;
  FlushDeferredDeletes();
  MessageQueue::QuitSeen(&code);
  return code;
}

// Start and end run under the message-loop lock, so that no other thread runs a pass while the
// windows and their buffers are made or freed.
int TApplication::Run() {
  {
    TMutex::Lock lock(g_loopMutex);
    InitApplication();
    InitInstance();
  }
  // Showing the window can already deliver events, so a stored exception is checked for before the
  // loop starts.
  RethrowPending();
  int status = MessageLoop();
  RethrowPending();
  TMutex::Lock lock(g_loopMutex);
  return TermInstance(status);
}

// Program arguments and place

void SetProgramArguments(int argc, char** argv) {
  std::vector<std::string> a;
  for (int i = 0; i < argc && argv && argv[i]; ++i) a.emplace_back(argv[i]);
  SetProgramArguments(a);
}

void SetProgramArguments(const std::vector<std::string>& args) {
  // Qt reads the list only when it is built; a later call changes just what GetArgs() and the
  // program name fallback return.
  g_args = args.empty() ? std::vector<std::string>{"tavrel"} : args;
}

std::string GetProgramFileName() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminator, so the length is passed along.
  if (n > 0) return std::string(buf, size_t(n));
  return g_args.empty() ? std::string() : g_args[0];
}

std::string GetProgramDirectory() {
  std::string f = GetProgramFileName();
  size_t slash = f.rfind('/');
  // "/opt/x/app" gives "/opt/x/"; a name without a slash gives "./".
  return slash == std::string::npos ? std::string("./") : f.substr(0, slash + 1);
}

// Test pumping

bool PumpMessages(const std::function<bool()>& until, DWORD timeoutMs) {
  if (!qApp) return until ? until() : true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  QTimer tick;  // wakes the wait below
  // Without the timer, an idle wait could block past the deadline; with it, the conditions are
  // checked about every 5 ms.
  tick.start(5);
  for (;;) {
    RethrowPending();
    if (until && until()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return until ? until() : true;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    FlushDeferredDeletes();
  }
}

void PumpPendingMessages() {
  if (!qApp) return;
  // Handlers and deletions can post more work, hence several rounds; the limit stops messages that
  // keep reposting themselves from looping forever.
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    FlushDeferredDeletes();
  }
  RethrowPending();
}

bool QuitMessageSeen(int* exitCode) {
  return MessageQueue::QuitSeen(exitCode);
}
