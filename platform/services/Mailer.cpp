/*
 * Builds an xdg-email command line from the two lists, starts the program and leaves a detached
 * thread to wait for its end and report the result.
 */
#include "platform/services/Mailer.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <thread>
#include <vector>

#include "platform/window/WindowImpl.h"

extern char** environ;

namespace {
QString XdgEmail() {
  return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}
}  // namespace

bool TMailer::IsMAPIAvailable() const {
  return !XdgEmail().isEmpty();
}

bool TMailer::SendDocuments(HWND, const char* paths, const char* names, TEnded ended) {
  QString program = XdgEmail();
  if (program.isEmpty() || !paths || !*paths) return false;
  std::vector<std::string> args{program.toStdString()};
  QStringList titles = FromBytes(names ? names : "").split(QLatin1Char(';'), Qt::SkipEmptyParts);
  // For the names "a.txt;b.txt" the subject is "a.txt"; without names the option is left out.
  if (!titles.isEmpty()) args.insert(args.end(), {"--subject", titles.first().toStdString()});
  for (const QString& p : FromBytes(paths).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    args.insert(args.end(), {"--attach", p.toStdString()});
  // These pointers refer to the strings in args, so args must be complete before this and
  // unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reaped on a thread of its own, so the caller never waits for the mail to be written.
  std::thread([pid, ended = std::move(ended)] {
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ended) ended(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }).detach();
  return true;
}
