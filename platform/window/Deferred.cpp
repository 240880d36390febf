/*
 * Queues a function on the application object; without either, nothing happens.
 */
#include "platform/window/Deferred.h"

#include <QCoreApplication>
#include <QMetaObject>

void PostDeferred(std::function<void()> fn) {
  if (!fn || !qApp) return;
  QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}
