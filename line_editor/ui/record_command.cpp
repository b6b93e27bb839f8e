/*
 * Steps one record edit back or forth in the record set, then hands the record's number to the
 * callback.
 */
#include "line_editor/ui/record_command.h"

namespace sulcor {

RecordCommand::RecordCommand(RecordSet* records, const RecordEdit& edit,
                             std::function<void(std::int32_t number)> applied)
    : QUndoCommand(QString("Edit of record %1").arg(edit.number)),
      records_(records),
      edit_(edit),
      applied_(std::move(applied)) {}

void RecordCommand::undo() {
  edit_.Undo(*records_);
  applied_(edit_.number);
}

// QUndoStack::push() calls this at once, so it also runs when the command is first pushed.
void RecordCommand::redo() {
  edit_.Redo(*records_);
  applied_(edit_.number);
}

}  // namespace sulcor
