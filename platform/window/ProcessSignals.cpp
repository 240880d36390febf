#include "platform/window/ProcessSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>

#include "platform/window/Application.h"

namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_installed = 0;
bool g_ending = false;
QSocketNotifier* g_notifier = nullptr;

void OnSignal(int signal) {
  int saved = errno;
  unsigned char s = static_cast<unsigned char>(signal);
  (void)!::write(g_pipe[1], &s, 1);  // async-signal-safe; a full pipe already holds a wake-up
  errno = saved;
}

// Once the run is ending, no dialog waits for an answer: those open are closed without one, and
// those that open later (the end of a start still under way) close as soon as they show.
void Dismiss(QDialog* dialog) {
  QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
}

class TNoQuestions : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QDialog*>(target); dialog && dialog->isModal()) Dismiss(dialog);
    return false;
  }
};

// On the user-interface thread: the first signal ends the loop; more while it ends change nothing.
void Drain() {
  unsigned char buf[64];
  ssize_t n;
  int last = 0;
  while ((n = ::read(g_pipe[0], buf, sizeof buf)) > 0) last = buf[n - 1];
  if (last == 0 || g_ending) return;
  g_ending = true;
  PostQuitMessage(0);
  QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  app->installEventFilter(new TNoQuestions(app));
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->isModal())
      Dismiss(dialog);
}

// The notifier lives with the Qt application: made when both the pipe and the application exist.
void Watch() {
  if (!g_installed || g_notifier || !QCoreApplication::instance()) return;
  g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(g_notifier, &QSocketNotifier::activated, [] { Drain(); });
  QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { g_notifier = nullptr; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Watch)

void InstallEndSignals() {
  if (g_installed) return;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
  g_installed = 1;
  Watch();
}
