/*
 * Each change reads the whole list, edits a copy and passes it to keep(), which cuts it to the
 * limit and stores it in the settings or in files_. The menu is built from a snapshot, so it must
 * be filled again to show later changes.
 */
#include "common/qt/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace editor {

RecentFiles::RecentFiles(QSettings* settings, QString key, int limit)
    : settings_(settings), key_(std::move(key)), limit_(limit) {}

QStringList RecentFiles::files() const {
  // Read each time: another window of the program may have changed the list meanwhile.
  return settings_ != nullptr ? settings_->value(key_).toStringList() : files_;
}

void RecentFiles::keep(QStringList files) {
  while (files.size() > limit_) files.removeLast();
  if (settings_ != nullptr) {
    settings_->setValue(key_, files);
    // Writes the change out now and picks up what other processes stored.
    settings_->sync();
  } else {
    files_ = std::move(files);
  }
}

void RecentFiles::add(const QString& path) {
  // One spelling per file lets removeAll find it: /a/b/../c.txt becomes /a/c.txt.
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QStringList list = files();
  // Removing first moves a known file up: with a, b, c, adding c gives c, a, b.
  list.removeAll(absolute);
  list.prepend(absolute);
  keep(std::move(list));
}

void RecentFiles::remove(const QString& path) {
  QStringList list = files();
  list.removeAll(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  keep(std::move(list));
}

void RecentFiles::clear() { keep({}); }

void RecentFiles::fillMenu(QMenu* menu, const std::function<void(const QString&)>& open) {
  // Also deletes the entries the menu owns, and their connections with them.
  menu->clear();
  const QStringList list = files();
  if (list.isEmpty()) menu->addAction("No recent files")->setEnabled(false);
  for (int i = 0; i < list.size(); ++i) {
    const QString path = list[i];
    QAction* entry = menu->addAction(QString("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
    entry->setToolTip(path);
    entry->setData(path);
    QObject::connect(entry, &QAction::triggered, menu, [open, path] { open(path); });
  }
  menu->addSeparator();
  QAction* clear_list = menu->addAction("&Clear the list");
  clear_list->setObjectName("clearRecent");
  // Captures this, so the list must outlive the menu's entry.
  QObject::connect(clear_list, &QAction::triggered, menu, [this] { clear(); });
  clear_list->setEnabled(!list.isEmpty());
  menu->setToolTipsVisible(true);
}

}  // namespace editor
