#pragma once
// trazo's way to elevo, the height editor: elevo started as a program of its own on the track's
// .GTK (it reads no other form), and the file watched afterwards, because elevo writes the
// heights into it while trazo still holds the track.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace trazo {

// Starts a program detached from this one, with its arguments and no shell: an empty text, or
// why it could not start.
using ProgramStarter = std::function<QString(const QString& program, const QStringList& arguments)>;
QString StartDetached(const QString& program, const QStringList& arguments);

// elevo beside this program, or else "elevo" for the search along the PATH.
QString ElevoProgram();

class ElevoLink : public QObject {
  Q_OBJECT
 public:
  explicit ElevoLink(QObject* parent = nullptr);

  void setStarter(ProgramStarter starter) { starter_ = std::move(starter); }
  // Starts elevo on `gtk` and watches the file from then on (only that one). An empty text, or
  // why elevo could not start.
  QString open(const QString& gtk);

 signals:
  // The watched file was written by someone (trazo itself included); once per burst of writes.
  void fileChanged(const QString& path);

 private:
  void rewatch();

  ProgramStarter starter_ = StartDetached;
  QFileSystemWatcher watcher_;
  QTimer settle_;  // a write through a temporary file and a rename comes as several signals
  QString watched_;
};

}  // namespace trazo
