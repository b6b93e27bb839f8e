#pragma once
// The undo commands of the height editor: thin wrappers that put the model's edits on Qt's undo
// stack. Each holds the values before and after its change (model/cell_edits.h); after undoing
// or redoing it calls back so that the window shows the result.

#include <QUndoCommand>
#include <functional>

#include "model/cell_edits.h"

namespace elevo {

// What the window does after an edit was undone or redone; the argument tells whether the
// height range moved.
using EditApplied = std::function<void(bool height_range_changed)>;

class CoefficientCommand : public QUndoCommand {
 public:
  // drag is the number of the mouse drag the edit belongs to, 0 for none: the edits of one drag
  // merge into one step.
  CoefficientCommand(Track* track, const QString& text, CoefficientEdit edit, EditApplied applied, int drag = 0);

  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;

 private:
  Track* track_;
  CoefficientEdit edit_;
  EditApplied applied_;
  int drag_;
};

class StraightCommand : public QUndoCommand {
 public:
  StraightCommand(Track* track, StraightEdit edit, EditApplied applied);

  void undo() override;
  void redo() override;

 private:
  Track* track_;
  StraightEdit edit_;
  EditApplied applied_;
};

}  // namespace elevo
