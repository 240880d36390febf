#include "platform/services/Mailer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "platform/window/WindowImpl.h"

namespace {
QString XdgEmail() {
  return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}
}  // namespace

bool TMailer::IsMAPIAvailable() const {
  return !XdgEmail().isEmpty();
}

bool TMailer::SendDocuments(HWND, const char* paths, const char* names) {
  QString program = XdgEmail();
  if (program.isEmpty() || !paths || !*paths) return false;
  QStringList args;
  QStringList titles = FromBytes(names ? names : "").split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (!titles.isEmpty()) args << QStringLiteral("--subject") << titles.first();
  for (const QString& p : FromBytes(paths).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    args << QStringLiteral("--attach") << p;
  QProcess process;
  process.setProgram(program);  // started directly, never through a shell
  process.setArguments(args);
  process.start();
  if (!process.waitForStarted(5000)) return false;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished(1000);
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
