#pragma once
// The range-and-traces dialog shared by the four coefficient tools: a range of sections, a source
// trace (copy only) and the traces that receive the result. It never blocks the main window; its
// "OK" only signals, the main window's timer runs the tool and then closes the dialog.

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace elevo {

class ToolsDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxTraces = 16;

  explicit ToolsDialog(QWidget* parent = nullptr);

  // Configures the dialog for a tool: caption, trace count NT, section count NS and whether the
  // source list takes part. Range fields and check boxes start afresh unless the dialog is open.
  void prepare(const QString& caption, int nt, int ns, bool with_source);

  QString fromText() const;
  QString toText() const;
  // Source trace, 1-based.
  int sourceTrace() const;
  // Receiving traces: element t - 1 for trace t.
  std::array<bool, kMaxTraces> targets() const;

  // Controls, for the window's tests.
  QComboBox* sourceList() const { return source_; }
  QLineEdit* fromField() const { return from_; }
  QLineEdit* toField() const { return to_; }
  QCheckBox* traceBox(int t) const { return boxes_[t - 1]; }
  QPushButton* allSectorsButton() const { return all_sectors_; }
  QPushButton* selectAllButton() const { return select_all_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 signals:
  // "OK" was pressed; the dialog stays open until the task has run.
  void confirmed();

 private:
  void sourceChosen(int index);
  void resetRange();

  int nt_ = 0;
  int ns_ = 0;
  QComboBox* source_;
  QLineEdit* from_;
  QLineEdit* to_;
  std::array<QCheckBox*, kMaxTraces> boxes_{};
  QPushButton* all_sectors_;
  QPushButton* select_all_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace elevo
