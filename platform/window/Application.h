#pragma once
// The framework's application object over Qt's. One Qt application lives for the whole process;
// program objects come and go (a restart builds a fresh one). Run() is InitApplication,
// InitInstance (which calls InitMainWindow, then creates and shows the main window), the message
// loop and TermInstance; it returns the status given to PostQuitMessage. An exception that escapes a
// handler ends the loop and leaves Run().
//
// The message-loop lock: the user-interface thread holds one recursive mutex while it delivers any
// message or Qt event, so a modal dialog opened from a handler keeps holding it. Other threads take
// it with WaitForAny, together with their stop events. InitApplication and InitInstance,
// TermInstance and the destructor (the main window and its children deleted) hold it too; a
// derived application that frees windows in its own destructor takes it there (GetMutex).
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Threads.h"
#include "platform/window/Window.h"

// The class library's exception with a message text.
class TXBase : public std::exception {
 public:
  explicit TXBase(std::string why) : why_(std::move(why)) {}
  const std::string& why() const { return why_; }
  const char* what() const noexcept override { return why_.c_str(); }

 private:
  std::string why_;
};
class TXOwl : public TXBase {
 public:
  using TXBase::TXBase;
};

class TDocManager;

class TApplication : public TEventHandler {
 public:
  explicit TApplication(const char* name = nullptr);
  ~TApplication() override;  // deletes the main window object
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  const char* GetName() const { return name_.c_str(); }
  void SetName(const char* name);
  virtual int Run();
  // The closing check of the main window: the main window (and through it its children) agree.
  virtual bool CanClose();
  // Sees every message the loop takes (posted messages and input) before it is dispatched; true
  // when it handled the message.
  virtual bool ProcessAppMsg(MSG& msg);

  TWindow* GetMainWindow() const { return mainWindow_; }
  TWindow* SetMainWindow(TWindow* window);  // returns the previous one
  TMutex* GetMutex();
  void EnableMultiThreading(bool) {}  // the lock is always on
  bool IsRunning() const { return running_; }
  // The document manager (owned by the caller): its commands follow the application's own.
  TDocManager* GetDocManager() const { return docManager_; }
  void SetDocManager(TDocManager* manager) { docManager_ = manager; }
  bool Find(TEventInfo& info) override;

  int nCmdShow = SW_SHOWNORMAL;  // how InitInstance shows the main window
  // The program's arguments (SetProgramArguments), the program name first.
  const std::vector<std::string>& GetArgs() const;

 protected:
  virtual void InitApplication() {}
  virtual void InitInstance();
  virtual void InitMainWindow();  // default: a plain top-level window titled with the name
  virtual int TermInstance(int status) { return status; }
  virtual int MessageLoop();

 private:
  std::string name_;
  TWindow* mainWindow_ = nullptr;
  TDocManager* docManager_ = nullptr;
  bool running_ = false;
};

TApplication* GetApplicationObject();  // the current application object, or null
TMutex& GetMessageLoopMutex();
// Ends the message loop with the exit code (any thread; it is a message).
void PostQuitMessage(int exitCode);

// The process's arguments, as main() got them; the Qt application is built with them.
void SetProgramArguments(int argc, char** argv);
void SetProgramArguments(const std::vector<std::string>& args);  // tests
std::string GetProgramFileName();                                // the executable's full path
std::string GetProgramDirectory();                               // its directory, ending with "/"

// Tests: runs the loop (posted messages, timers, paints, input) until `until` is true or the time
// is over; answers `until`'s last value (true with no predicate). A handler's exception is rethrown.
bool PumpMessages(const std::function<bool()>& until, DWORD timeoutMs);
// Tests: delivers everything already waiting, without waiting for more.
void PumpPendingMessages();
// True once a quit message was taken since the application object was built (tests).
bool QuitMessageSeen(int* exitCode = nullptr);
