#pragma once
// The files a person opened last, newest first, for an editor's File > Open Recent. The list is
// kept in the settings it is given, so that it outlives the program; without settings it lasts
// as long as the program runs (tests, screenshot runs).

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QSettings;

namespace editor {

class RecentFiles {
 public:
  // The list lives under `key` of `settings` (nullptr: in memory), at most `limit` files long.
  explicit RecentFiles(QSettings* settings, QString key = "recentFiles", int limit = 8);

  QStringList files() const;
  // Puts a file first (by its absolute path), once.
  void add(const QString& path);
  void remove(const QString& path);
  void clear();

  // Fills `menu` with one entry per file, "&1 name" with the path as tool tip (or "No recent
  // files"), then "Clear the list"; choosing a file calls `open` with its path.
  void fillMenu(QMenu* menu, const std::function<void(const QString&)>& open);

 private:
  void keep(QStringList files);

  QSettings* settings_;
  QString key_;
  int limit_;
  QStringList files_;  // without settings
};

}  // namespace editor
