#pragma once
// The one undo command of trazo: a change of the layout's words (model/layout_edits.h) on Qt's
// undo stack, with the selection before and after it. Undo reverts the words it replaced, so
// nothing is computed again, and gives back the selection the edit was made on.

#include <QUndoCommand>
#include <QUndoStack>
#include <functional>

#include "layout_editor/model/layout_edits.h"
#include "layout_editor/model/section_selection.h"

namespace trazo {

class LayoutCommand : public QUndoCommand {
 public:
  // The selection an edit was made on, and the one it leaves.
  struct Selections {
    SectionSelection before;
    SectionSelection after;
  };
  // layout outlives the command; applied runs after every undo and redo with the selection that
  // goes with the words now. drag numbers the mouse drag the change belongs to (0: none): the
  // changes of one drag merge into one step.
  LayoutCommand(TrackLayout* layout, const QString& text, LayoutChange change, Selections selections,
                std::function<void(const SectionSelection&)> applied, int drag = 0);

  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;
  int drag() const { return drag_; }
  // The next undo is the last: the stack then deletes the step.
  void dropOnUndo() { drop_ = true; }

 private:
  TrackLayout* layout_;
  LayoutChange change_;
  Selections selections_;
  std::function<void(const SectionSelection&)> applied_;
  int drag_;
  bool drop_ = false;
};

// Takes what drag `drag` changed back and its step off the stack, as if the drag had never been
// made (no step to redo); false when the last step done is not that drag's.
bool DropDrag(QUndoStack* stack, int drag);

}  // namespace trazo
