/*
 * Applies a recorded edit to the track in either direction, then reports whether the height range
 * moved so the window can follow. QUndoStack calls redo() during push, so a command's first run
 * happens there.
 */
#include "edit_commands.h"

namespace elevo {
namespace {

constexpr int kDragId = 1;

}  // namespace

CoefficientCommand::CoefficientCommand(Track* track, const QString& text, CoefficientEdit edit, EditApplied applied,
                                       int drag)
    : QUndoCommand(text), track_(track), edit_(std::move(edit)), applied_(std::move(applied)), drag_(drag) {}

void CoefficientCommand::undo() {
  edit_.Undo(*track_);
  applied_(edit_.changesHeightRange());
}

void CoefficientCommand::redo() {
  edit_.Redo(*track_);
  applied_(edit_.changesHeightRange());
}

// An id of -1 keeps the stack from ever offering this command for merging.
int CoefficientCommand::id() const { return drag_ != 0 ? kDragId : -1; }

bool CoefficientCommand::mergeWith(const QUndoCommand* other) {
  const auto* later = static_cast<const CoefficientCommand*>(other);  // same id: a drag step
  // Drags share one id, so the number keeps a second drag a separate undo step.
  if (later->drag_ != drag_) return false;
  edit_.Absorb(later->edit_);
  // A drag that ends where it began leaves no step behind.
  setObsolete(edit_.empty());
  return true;
}

StraightCommand::StraightCommand(Track* track, StraightEdit edit, EditApplied applied)
    : QUndoCommand("Straight line"), track_(track), edit_(edit), applied_(std::move(applied)) {}

void StraightCommand::undo() {
  edit_.Undo(*track_);
  applied_(false);
}

void StraightCommand::redo() {
  edit_.Redo(*track_);
  applied_(false);
}

}  // namespace elevo
