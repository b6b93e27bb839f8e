#include "layout_editor/ui/layout_command.h"

#include <algorithm>

namespace trazo {
namespace {

constexpr int kDragId = 1;

}  // namespace

LayoutCommand::LayoutCommand(TrackLayout* layout, const QString& text, LayoutChange change, Selections selections,
                             std::function<void(const SectionSelection&)> applied, int drag)
    : QUndoCommand(text),
      layout_(layout),
      change_(std::move(change)),
      selections_(std::move(selections)),
      applied_(std::move(applied)),
      drag_(drag) {}

void LayoutCommand::undo() {
  Revert(*layout_, change_);
  // Qt deletes a step that is obsolete after its undo (and skips the undo of one that is before).
  if (drop_) setObsolete(true);
  applied_(selections_.before);
}

void LayoutCommand::redo() {
  Apply(*layout_, change_);
  applied_(selections_.after);
}

int LayoutCommand::id() const { return drag_ != 0 ? kDragId : -1; }

bool LayoutCommand::mergeWith(const QUndoCommand* other) {
  const auto* later = static_cast<const LayoutCommand*>(other);  // same id: a drag step
  if (later->drag_ != drag_) return false;
  // The stack has redone the later step already: the words the drag began from are those of
  // the layout with both steps reverted. The two may touch different runs of sections, so the
  // merged step holds everything from the first section either touched to the end.
  TrackLayout start = *layout_;
  Revert(start, later->change_);
  Revert(start, change_);
  const auto first = std::ptrdiff_t(std::min(change_.first, later->change_.first));
  change_.first = int(first);
  change_.before.assign(start.sections.begin() + first, start.sections.end());
  change_.after.assign(layout_->sections.begin() + first, layout_->sections.end());
  selections_.after = later->selections_.after;
  // A drag that ends where it began leaves no step behind.
  setObsolete(change_.empty());
  return true;
}

bool DropDrag(QUndoStack* stack, int drag) {
  if (drag == 0 || stack->index() == 0) return false;
  const auto* last = dynamic_cast<const LayoutCommand*>(stack->command(stack->index() - 1));
  if (last == nullptr || last->drag() != drag) return false;
  // The stack hands out its steps as constant only; this one it owns as a changeable object.
  const_cast<LayoutCommand*>(last)->dropOnUndo();
  stack->undo();
  return true;
}

}  // namespace trazo
