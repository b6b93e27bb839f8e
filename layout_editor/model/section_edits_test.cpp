/*
 * Tests of chaining and of the section edits, made on the example tracks and on one text written
 * here. Most run an edit on an unchanged layout, apply its change through Edited and compare whole
 * layouts word for word, which also covers the sections after the edited one. Tolerances appear
 * where a value is derived from rounded words, and are mostly a few words wide. Rechained is the
 * common yardstick: a layout that an edit leaves must equal itself drawn and numbered from the
 * start. The last tests cover refusals, where the result has no change and its error text must
 * match exactly.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "layout_editor/model/chaining.h"
#include "layout_editor/model/model_test_util.h"
#include "track/gtk_records.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"
#include "track_check/track_check.h"

namespace trazo {
namespace {

using tracktext::Unit;

// Words are 32-bit, so the largest length or coordinate is 2147483647 / 19685, about 109092 m: the
// 109 km of the error messages. One metre either way is 19685 words, and a tolerance of 2 words is
// about a tenth of a millimetre.
constexpr std::int32_t kWordsPerMetre = 19685;

// The layout drawn again from section 0, numbered again.
TrackLayout Rechained(TrackLayout layout) {
  // The start is taken from the layout's own first section, so no outside knowledge of the track's
  // origin is needed. Chain and Renumber are separate steps, and both are needed before the result
  // can be compared with a whole layout, since TraceIdx and WallIdx are part of it.
  std::string error;
  EXPECT_TRUE(Chain(layout, 0, StartOf(layout, 0), &error)) << error;
  Renumber(layout);
  return layout;
}

TEST(Chaining, ExamplesDrawnAgainKeepEveryWord) {
  for (const char* file : {"example.toml", "oval.toml"}) {
    const TrackLayout layout = ExampleLayout(file);
    // An empty layout would equal itself when drawn again, and the test would pass without having
    // checked a word.
    ASSERT_FALSE(layout.sections.empty()) << file;
    const TrackLayout again = Rechained(layout);
    EXPECT_TRUE(again == layout) << file << "\n" << Differences(again, layout);
  }
}

// A hand-written text with a start off the origin and numbers spelt with more digits than their
// words hold: drawn again, it keeps every word; edited here and in its text by hand, both give
// the same words, so saving the edit changes the edited value alone.
TEST(Chaining, DrawsAsTheReaderDraws) {
  // The extra digits are far below one word: 0.0000001 m is about 0.002 of a word, so 200.0000001
  // and 200 give the same length word. A chain drawn from the unrounded numbers could still land
  // on other words than one drawn from the stored ones.
  const std::string text =
      "[track]\ntraces = [-6, -3.0000001, 0, 3, 6]\nstart = { x = 10.3, y = -4.7, heading = 33 }\n"
      "[defaults]\nwalls = [{ at = 8, surface = 10 }]\n"
      "[[section]]\nkind = \"straight\"\nlength = 200.0000001\n"
      "[[section]]\nkind = \"corner\"\nradius = 60.00000001\narc = 180.00000001\n"
      "[[section]]\nkind = \"straight\"\nlength = 183.92304845413258\n"
      "[[section]]\nkind = \"corner\"\nradius = 60\narc = -150\n";
  const auto read = [](const std::string& t) {
    tracktext::TrackText out;
    std::string error;
    EXPECT_TRUE(tracktext::ReadTrackText(t, "t.toml", &out, &error)) << error;
    return out.layout;
  };
  const auto by_hand = [&](const std::string& from, const std::string& to) {
    // The text to replace must occur, or find gives npos and replace throws. Only its first
    // occurrence is changed, so each case passes a string that picks out one place: the long
    // decimals tell the first corner's radius from the 60 of the second.
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    return read(changed);
  };
  const TrackLayout layout = read(text);
  EXPECT_TRUE(Rechained(layout) == layout) << Differences(Rechained(layout), layout);
  struct Case {
    EditResult edit;
    TrackLayout expected;
  };
  // Each case starts from the same layout, so none depends on another. The last one removes the
  // whole corner block from the text, and the sections after it must then be drawn from the end of
  // the first straight.
  const Case cases[] = {
      {SetStraightLength(layout, 0, 210), by_hand("length = 200.0000001", "length = 210")},
      {SetCorner(layout, 1, 65.5, 170), by_hand("radius = 60.00000001\narc = 180.00000001", "radius = 65.5\narc = 170")},
      {SetStraightLength(layout, 2, 100), by_hand("length = 183.92304845413258", "length = 100")},
      {DeleteSection(layout, 1), by_hand("[[section]]\nkind = \"corner\"\nradius = 60.00000001\narc = 180.00000001\n", "")},
  };
  for (const Case& c : cases) {
    const TrackLayout edited = Edited(layout, c.edit);
    EXPECT_TRUE(edited == c.expected) << Differences(edited, c.expected);
  }
}

TEST(Chaining, StartOfFollowsTheEndOfTheSectionBefore) {
  const TrackLayout oval = ExampleLayout("oval.toml");
  const PenPlace start = StartOf(oval, 0);
  EXPECT_NEAR(start.x, 0, 1e-9);
  EXPECT_NEAR(start.y, 0, 1e-9);
  const PenPlace corner = StartOf(oval, 1);
  EXPECT_NEAR(corner.x, 200, 1e-9);
  EXPECT_NEAR(corner.heading, 0, 1e-9);
  // A left half circle of 60 m from (200, 0) ends two radii north, at y = 120. Its heading comes
  // as -180, the same direction as 180, so a comparison with 180 would fail. The millimetre
  // allowed for the position is about 20 words.
  const PenPlace back = StartOf(oval, 2);  // after the half circle of 60 m
  EXPECT_NEAR(back.x, 200, 1e-3);
  EXPECT_NEAR(back.y, 120, 1e-3);
  EXPECT_NEAR(back.heading, -180, 1e-6);
}

// Every edit undone gives back the very words; applied again, the very words of the edit.
TEST(SectionEdits, ApplyAndRevertRestoreTheWords) {
  const TrackLayout example = ExampleLayout("example.toml");
  // Inserts and deletes are tried at the start, inside and at the end, since the start has no
  // section before it and the end has no tail to move. In the braces come straight, length, radius
  // and arc; a corner's length is given as 0 because InsertSection doesn't read it.
  const std::vector<std::function<EditResult(const TrackLayout&)>> edits = {
      [](const TrackLayout& l) { return InsertSection(l, 0, {true, 42.5}); },
      [](const TrackLayout& l) { return InsertSection(l, 3, {false, 0, 80, -35}); },
      [](const TrackLayout& l) { return InsertSection(l, int(l.sections.size()), {true, 10}); },
      [](const TrackLayout& l) { return DeleteSection(l, 0); },
      [](const TrackLayout& l) { return DeleteSection(l, 4); },
      [](const TrackLayout& l) { return DeleteSection(l, int(l.sections.size()) - 1); },
      [](const TrackLayout& l) { return SplitSection(l, 0, 100); },
      [](const TrackLayout& l) { return SplitSection(l, 4, 33.3); },
      [](const TrackLayout& l) { return SetStraightLength(l, 2, 95.25); },
      [](const TrackLayout& l) { return SetCorner(l, 3, 45, 70); },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const EditResult result = edits[i](example);
    // The change is dereferenced below, so a refusal must end the test here.
    ASSERT_TRUE(result.change) << "edit " << i << ": " << result.error;
    EXPECT_FALSE(result.change->empty()) << "edit " << i;
    TrackLayout layout = example;
    Apply(layout, *result.change);
    // Kept so that the second Apply, after the Revert, can be compared with the first. The check
    // that it differs from the example matters too: an edit that did nothing would pass every undo
    // test.
    const TrackLayout after = layout;
    EXPECT_FALSE(after == example) << "edit " << i;
    Revert(layout, *result.change);
    EXPECT_TRUE(layout == example) << "edit " << i;
    Apply(layout, *result.change);
    EXPECT_TRUE(layout == after) << "edit " << i;
    // What an edit leaves is chained and numbered as a whole track would be.
    EXPECT_TRUE(Rechained(after) == after) << "edit " << i << "\n" << Differences(Rechained(after), after);
  }
}

// The tail is checked both ways: moved by the length inserted, then back on the words it had.
TEST(SectionEdits, InsertMovesTheTailAlongAndDeleteTakesItBack) {
  const TrackLayout example = ExampleLayout("example.toml");
  // Section 1 turns left from heading east: a straight of 50 m before it moves everything after
  // it 50 m east.
  const TrackLayout inserted = Edited(example, InsertSection(example, 1, {true, 50}));
  ASSERT_EQ(inserted.sections.size(), example.sections.size() + 1);
  const LayoutSection& added = inserted.sections[1];
  EXPECT_TRUE(added.IsStraight());
  // A new section takes the walls of the one before it, here section 0.
  EXPECT_EQ(added.walls, example.sections[0].walls);
  EXPECT_EQ(added.Orientation, example.sections[0].Orientation);
  for (std::size_t t = 0; t < added.traces.size(); ++t) {
    const LayoutTrace& before = example.sections[0].traces[t];
    // The sum of the four words is the height cubic at its end, u = 1. The new section starts
    // there and stays level, so the road has no step where the two meet.
    EXPECT_EQ(added.traces[t].Alt, before.Alt + before.delta3 + before.delta2 + before.delta1) << "trace " << t;
    // Section 0 ends 250 m east of the origin.
    EXPECT_EQ(added.traces[t].x_or_radius, tracktext::WordOf(250, Unit::kMetres)) << "trace " << t;
    EXPECT_EQ(added.traces[t].y, example.sections[0].traces[t].y) << "trace " << t;
  }
  const LayoutSection& moved = inserted.sections[2];
  // 50 m is 984250 words. Both centres are rounded on their own, hence the 2 words of slack.
  EXPECT_NEAR(moved.centre_x - example.sections[1].centre_x, 50 * kWordsPerMetre, 2);
  EXPECT_NEAR(moved.centre_y, example.sections[1].centre_y, 1);
  // The index counts the traces of all sections before this one. Sections 0 and 1 hold trace_count
  // each, so section 2 begins at twice that; walls count likewise, the inserted section having as
  // many as section 0.
  EXPECT_EQ(moved.TraceIdx, 2 * inserted.trace_count);
  EXPECT_EQ(moved.WallIdx, 2 * std::int32_t(example.sections[0].walls.size()));
  // Deleting the inserted straight draws the rest back onto its old words.
  EXPECT_TRUE(Edited(inserted, DeleteSection(inserted, 1)) == example);
}

// With no section before it, the new one takes height 0 and the walls of the section that was
// first until now. The pen starts where the old first section started.
TEST(SectionEdits, InsertAtTheStartKeepsTheStartAndHeightZero) {
  const TrackLayout example = ExampleLayout("example.toml");
  const TrackLayout inserted = Edited(example, InsertSection(example, 0, {false, 0, 40, 30}));
  const LayoutSection& added = inserted.sections[0];
  EXPECT_EQ(added.walls, example.sections[0].walls);
  for (const LayoutTrace& t : added.traces) EXPECT_EQ(t.Alt, 0);
  EXPECT_EQ(added.Curvature, tracktext::WordOf(30, Unit::kArc));
  const PenPlace start = StartOf(inserted, 0);
  EXPECT_NEAR(start.x, 0, 1e-4);
  EXPECT_NEAR(start.y, 0, 1e-4);
  // The track heads 0 at its start and the new corner turns 30 degrees left, so what follows sets
  // out at 30.
  EXPECT_NEAR(StartOf(inserted, 1).heading, 30, 1e-6);
}

TEST(SectionEdits, DeletingTheFirstSectionKeepsTheRestInPlace) {
  const TrackLayout example = ExampleLayout("example.toml");
  const TrackLayout deleted = Edited(example, DeleteSection(example, 0));
  ASSERT_EQ(deleted.sections.size(), example.sections.size() - 1);
  for (std::size_t s = 0; s < deleted.sections.size(); ++s) {
    // Both indices drop when the first section's traces and walls go, so they are copied from the
    // result and every other field must match exactly. The numbering itself is checked in
    // ApplyAndRevertRestoreTheWords, which also deletes section 0.
    LayoutSection expected = example.sections[s + 1];
    expected.TraceIdx = deleted.sections[s].TraceIdx;
    expected.WallIdx = deleted.sections[s].WallIdx;
    EXPECT_TRUE(deleted.sections[s] == expected) << "section " << s;
  }
}

// Height in words at fraction u of a section, from 0 at its start to 1 at its end. Note the order:
// delta3 goes with u, delta2 with its square and delta1 with its cube.
double HeightAt(const LayoutTrace& t, double u) { return t.Alt + t.delta3 * u + t.delta2 * u * u + t.delta1 * u * u * u; }

TEST(SectionEdits, SplitKeepsTheCurvesWallsAndTheTail) {
  const TrackLayout example = ExampleLayout("example.toml");
  // Section 0 is a straight and section 4 a corner; only a corner has its arc divided as well.
  for (int section : {0, 4}) {
    const LayoutSection& whole = example.sections[std::size_t(section)];
    const double metres = LengthMetres(whole) * 0.37;
    const TrackLayout split = Edited(example, SplitSection(example, section, metres));
    ASSERT_EQ(split.sections.size(), example.sections.size() + 1);
    const LayoutSection& first = split.sections[std::size_t(section)];
    const LayoutSection& second = split.sections[std::size_t(section) + 1];
    EXPECT_EQ(first.length, tracktext::WordOf(metres, Unit::kMetres));
    // The second half gets what the first leaves over instead of being rounded by itself, so the
    // sums are exact for length and arc alike.
    EXPECT_EQ(first.length + second.length, whole.length);
    EXPECT_EQ(first.Curvature + second.Curvature, whole.Curvature);
    // The fraction is taken from the rounded length word, as SplitSection does, and not from 0.37.
    const double s = double(first.length) / whole.length;
    for (std::size_t t = 0; t < whole.traces.size(); ++t) {
      const LayoutTrace &w = whole.traces[t], &a = first.traces[t], &b = second.traces[t];
      // Exact, because the last delta of a half is worked out as the remainder that reaches the
      // cut height.
      EXPECT_EQ(HeightAt(a, 1), b.Alt) << "trace " << t;
      for (double v : {0.0, 0.25, 0.5, 0.8, 1.0}) {
        // A point v along a half lies at s * v or s + (1 - s) * v of the whole: with s = 0.37, the
        // middles of the halves are at 0.185 and 0.685. The deltas of each half are rounded to
        // words, so between the ends the curves may part by up to 3 words.
        EXPECT_NEAR(HeightAt(a, v), HeightAt(w, s * v), 3) << "trace " << t << " at " << v;
        EXPECT_NEAR(HeightAt(b, v), HeightAt(w, s + (1 - s) * v), 3) << "trace " << t << " at " << v;
      }
    }
    for (std::size_t w = 0; w < whole.walls.size(); ++w) {
      EXPECT_EQ(first.walls[w].From, whole.walls[w].From);
      EXPECT_EQ(second.walls[w].To, whole.walls[w].To);
      EXPECT_EQ(first.walls[w].To, second.walls[w].From);
    }
    // The halves end where the whole ended: the sections after keep their geometry, exactly
    // after a straight, within the rounding of the halves' radii after a corner.
    for (std::size_t k = std::size_t(section) + 1; k < example.sections.size(); ++k) {
      // The split adds one section, so what was section k is now k + 1.
      const LayoutSection& moved = split.sections[k + 1];
      const LayoutSection& kept = example.sections[k];
      // A slack of 0 makes EXPECT_NEAR demand equality, which holds after a straight.
      const int slack = whole.IsStraight() ? 0 : 2;
      EXPECT_NEAR(moved.Orientation, kept.Orientation, 2 * slack) << "split " << section << ", section " << k;
      EXPECT_NEAR(moved.centre_x, kept.centre_x, slack) << "split " << section << ", section " << k;
      EXPECT_NEAR(moved.centre_y, kept.centre_y, slack) << "split " << section << ", section " << k;
      for (std::size_t t = 0; t < kept.traces.size(); ++t) {
        EXPECT_NEAR(moved.traces[t].x_or_radius, kept.traces[t].x_or_radius, slack) << "split " << section << ", section " << k;
        EXPECT_NEAR(moved.traces[t].y, kept.traces[t].y, slack) << "split " << section << ", section " << k;
      }
    }
  }
}

// The check's findings of a layout, one line each.
std::string Findings(const TrackLayout& layout) {
  std::string out;
  for (const trackcheck::Finding& f : trackcheck::CheckTrack(layout).findings) {
    out += f.where + ": " + f.what + "\n";
  }
  return out;
}

// A split leaves nothing for the check to find: the halves' heights meet each other and the
// sections around them exactly, their slopes within the check's tolerance, wherever the cut.
TEST(SectionEdits, SplitLeavesNoNewFinding) {
  const TrackLayout example = ExampleLayout("example.toml");
  // The example must have no findings of its own, or those after a split couldn't be put down to
  // the split.
  ASSERT_EQ(Findings(example), "");
  for (int section = 0; section < int(example.sections.size()); ++section) {
    const double length = LengthMetres(example.sections[std::size_t(section)]);
    // The cuts near the ends are the hard ones. Slopes are rounded to half a word over a half's
    // length, which is next to nothing over a long half but a whole word per metre over one of 0.5
    // m.
    for (double metres : {length / 2, length * 0.37, 1.0, length - 0.5}) {
      const TrackLayout split = Edited(example, SplitSection(example, section, metres));
      EXPECT_EQ(Findings(split), "") << "section " << section << " split at " << metres << " m";
    }
  }
}

// The wall runs from -8 m to -10 m, or -157480 to -196850 words. A quarter of the way is
// -167322.5, which isn't a whole word, so the cut is rounded and the test allows 1.
TEST(SectionEdits, SplitCutsASlantedWallWhereItRuns) {
  TrackLayout layout = ExampleLayout("oval.toml");
  layout.sections[0].walls[0].From = -8 * kWordsPerMetre;
  layout.sections[0].walls[0].To = -10 * kWordsPerMetre;
  const TrackLayout split = Edited(layout, SplitSection(layout, 0, 50));  // a quarter of 200 m
  EXPECT_NEAR(split.sections[0].walls[0].To, -8.5 * kWordsPerMetre, 1);
}

TEST(SectionEdits, LengthAndCornerChangesMoveTheTail) {
  const TrackLayout oval = ExampleLayout("oval.toml");
  const TrackLayout longer = Edited(oval, SetStraightLength(oval, 0, 230));
  EXPECT_EQ(longer.sections[0].length, tracktext::WordOf(230, Unit::kMetres));
  // The straight grows from 200 m to 230 m, so the corner after it moves 30 m, or 590550 words,
  // east.
  EXPECT_NEAR(longer.sections[1].centre_x - oval.sections[1].centre_x, 30 * kWordsPerMetre, 2);
  // A negative arc turns right. The corner is made to turn the other way as well as wider, so this
  // also tests that the sign is carried through.
  const TrackLayout wider = Edited(oval, SetCorner(oval, 1, 70, -180));
  EXPECT_NEAR(ShapeOf(wider.sections[1]).radius, 70, 1e-3);
  EXPECT_NEAR(ShapeOf(wider.sections[1]).arc, -180, 1e-6);
  // Turning right, the far straight lies 140 m to the south.
  EXPECT_NEAR(StartOf(wider, 2).y, -140, 1e-3);
}

// An edit over a set changes in each section only the value edited: the lengths of straights,
// the radii of corners with their own arcs, the arcs with their own radii.
TEST(SectionEdits, EditsOverASetKeepEachSectionsOtherValues) {
  // In this example 2 and 5 are straights, and 1, 3 and 4 corners. A set may hold only the kind
  // that the edit works on; BadInputIsRefusedWithAReason tries the mixed ones.
  const TrackLayout example = ExampleLayout("example.toml");
  const TrackLayout longer = Edited(example, SetStraightLengths(example, {2, 5}, 120));
  for (int s : {2, 5}) EXPECT_EQ(longer.sections[std::size_t(s)].length, tracktext::WordOf(120, Unit::kMetres));
  EXPECT_EQ(longer.sections[0].length, example.sections[0].length);

  const TrackLayout wider = Edited(example, SetCornerRadius(example, {1, 3, 4}, 60));
  const TrackLayout turned = Edited(example, SetCornerArc(example, {3, 4}, 45));
  for (int s : {1, 3, 4}) {
    const CornerShape was = ShapeOf(example.sections[std::size_t(s)]);
    EXPECT_NEAR(ShapeOf(wider.sections[std::size_t(s)]).radius, 60, 1e-6) << s;
    // SetCornerRadius reads the arc back from the stored words and passes it to SetCorner, so this
    // also shows that an arc survives the way to degrees and back without losing a word.
    EXPECT_EQ(wider.sections[std::size_t(s)].Curvature, example.sections[std::size_t(s)].Curvature) << s;
    // Section 1 was left out of the set whose arcs were changed.
    if (s == 1) continue;
    EXPECT_NEAR(ShapeOf(turned.sections[std::size_t(s)]).arc, 45, 1e-6) << s;
    EXPECT_NEAR(ShapeOf(turned.sections[std::size_t(s)]).radius, was.radius, 1e-6) << s;
  }

  // Deleting a set is deleting each of its sections, the last first.
  const TrackLayout deleted = Edited(example, DeleteSections(example, {2, 7}));
  // The order matters for the numbers: with 7 gone first, 2 still names the same section, while
  // deleting 2 first would make the old section 7 into 6.
  const TrackLayout without_7 = Edited(example, DeleteSection(example, 7));
  const TrackLayout one_by_one = Edited(without_7, DeleteSection(without_7, 2));
  EXPECT_TRUE(deleted == one_by_one) << Differences(deleted, one_by_one);
}

TEST(SectionEdits, BadInputIsRefusedWithAReason) {
  const TrackLayout oval = ExampleLayout("oval.toml");
  TrackLayout single = oval;
  single.sections.resize(1);
  const double nan = std::nan("");
  struct Case {
    EditResult result;
    const char* error;
  };
  // The oval has four sections, straights at 0 and 2 and corners at 1 and 3. Inserting at 4 would
  // append, so 5 is the first place refused, while deletion already stops at 4. NaN is answered
  // like a length of 0, a split at exactly 200 m leaves no second half, and an arc of 1e-9 isn't 0
  // but is too small for a word. One section of the wrong kind refuses the edit of a whole set.
  const Case cases[] = {
      {InsertSection(oval, 5, {true, 10}), "there is no section 5 to insert before"},
      {InsertSection(oval, -1, {true, 10}), "there is no section -1 to insert before"},
      {InsertSection(oval, 0, {true, 0}), "a straight's length must be more than 0 m"},
      {InsertSection(oval, 0, {true, nan}), "a straight's length must be more than 0 m"},
      {InsertSection(oval, 0, {true, 1e9}), "a straight's length is out of range (at most 109 km)"},
      {InsertSection(oval, 0, {false, 0, 50, 0}), "a corner's arc must lie between -360 and 360 degrees and not be 0"},
      {InsertSection(oval, 0, {false, 0, 50, 360}), "a corner's arc must lie between -360 and 360 degrees and not be 0"},
      {InsertSection(oval, 0, {false, 0, -5, 90}), "a corner's radius must be more than 0 m"},
      {DeleteSection(oval, 4), "there is no section 4"},
      {DeleteSection(single, 0), "the last section left cannot be deleted"},
      {SplitSection(oval, 0, 0), "the split point must be more than 0 m"},
      {SplitSection(oval, 0, 200), "the split point must lie inside section 0"},
      {SetStraightLength(oval, 1, 10), "section 1 is not a straight"},
      {SetStraightLength(oval, 0, -1), "a straight's length must be more than 0 m"},
      {SetCorner(oval, 0, 10, 10), "section 0 is not a corner"},
      {SetCorner(oval, 9, 10, 10), "there is no section 9"},
      {SetCorner(oval, 1, 1e9, 180), "a corner's length (radius times arc) is out of range (at most 109 km)"},
      {SetCorner(oval, 1, 50, 1e-9), "a corner's arc is smaller than the smallest a track can hold"},
      {SetStraightLengths(oval, {0, 1, 2}, 50), "section 1 is not a straight"},
      {SetCornerRadius(oval, {1, 2}, 50), "section 2 is not a corner"},
      {SetCornerArc(oval, {}, 50), "no section is selected"},
      {DeleteSections(oval, {0, 1, 2, 3}), "a track keeps at least one section: not all can be deleted"},
      {DeleteSections(single, {0}), "the last section left cannot be deleted"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.result.change.has_value()) << c.error;
    // The whole message is compared, so rewording one in the model means changing it here too.
    EXPECT_EQ(c.result.error, c.error);
  }
}

TEST(SectionEdits, ATrackDrawnOutOfRangeIsRefused) {
  const TrackLayout oval = ExampleLayout("oval.toml");
  // 110 km east of the origin lies beyond the largest word.
  const TrackLayout far = Edited(oval, SetStraightLength(oval, 0, 108000));
  const EditResult result = InsertSection(far, 1, {true, 2000});
  EXPECT_FALSE(result.change.has_value());
  EXPECT_EQ(result.error, "section 2 would lie out of range (more than 109 km from the origin)");
}

}  // namespace
}  // namespace trazo
