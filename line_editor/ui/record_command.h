#pragma once
// The undo command of the line editor: a committed edit of one record, put on Qt's undo stack.
// It holds the record's values before and after (model/record_edit.h) and calls back after an
// undo or redo so that the window shows the record it changed.

#include <QUndoCommand>
#include <functional>

#include "line_editor/model/record_edit.h"

namespace sulcor {

class RecordCommand : public QUndoCommand {
 public:
  // records outlives the command.
  RecordCommand(RecordSet* records, const RecordEdit& edit, std::function<void(std::int32_t number)> applied);

  void undo() override;
  void redo() override;

 private:
  RecordSet* records_;
  RecordEdit edit_;
  std::function<void(std::int32_t)> applied_;
};

}  // namespace sulcor
