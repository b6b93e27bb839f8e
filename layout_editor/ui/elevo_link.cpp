/*
 * Starts elevo and reports later writes to the file it was opened on. open() runs the starter and
 * moves the watch to the new path only if that succeeds. A change signal starts the settle timer,
 * whose timeout renews the watch before it emits fileChanged.
 */
#include "layout_editor/ui/elevo_link.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace trazo {
namespace {

constexpr int kSettleMilliseconds = 300;

}  // namespace

QString StartDetached(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // The last argument is taken to be a file path, and its folder becomes the working directory.
  if (!arguments.isEmpty()) process.setWorkingDirectory(QFileInfo(arguments.back()).absolutePath());
  return process.startDetached() ? QString() : process.errorString();
}

QString ElevoProgram() {
  const QString beside = QStandardPaths::findExecutable("elevo", {QCoreApplication::applicationDirPath()});
  return beside.isEmpty() ? "elevo" : beside;
}

ElevoLink::ElevoLink(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMilliseconds);
  // Starting a running timer begins its interval again: signals at 0, 100 and 200 ms give one
  // report at 500 ms.
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
  connect(&settle_, &QTimer::timeout, this, [this] {
    rewatch();
    emit fileChanged(watched_);
  });
}

QString ElevoLink::open(const QString& gtk) {
  const QString error = starter_(ElevoProgram(), {gtk});
  if (!error.isEmpty()) return error;
  if (!watched_.isEmpty() && watched_ != gtk) watcher_.removePath(watched_);
  watched_ = gtk;
  rewatch();
  return {};
}

void ElevoLink::rewatch() {
  // A file replaced by a rename is a new file: the watch on the old one has ended.
  if (!watcher_.files().contains(watched_) && QFileInfo::exists(watched_)) watcher_.addPath(watched_);
}

}  // namespace trazo
