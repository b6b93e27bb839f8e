#pragma once
// The walls table of the section panel as a person reads it: positions and heights in metres,
// the surface by its name with the colour the plan paints its band in (picked from a list, or
// any number typed), the flag word in hexadecimal as the text form writes it. Typed values are
// checked against the column's range before they reach the track.

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

#include "track/gtk_layout.h"

class QTableWidget;

namespace trazo {

// The columns of the walls table.
enum WallColumn { kFrom, kTo, kSurface, kHeight, kSubtype, kFlags, kUnknown1, kUnknown2, kWallColumns };

// The name the table gives a surface: the text form's (kerb, closing, groove), else its word in
// the starter texture file (road, grass, wall2050, surface12).
QString SurfaceLabel(std::int32_t surface);
// The surfaces the surface column lists, in the order it lists them.
const std::vector<std::int32_t>& ListedSurfaces();
// The colour the plan paints the band of a wall in.
QColor BandColour(const kurvex::LayoutWall& wall);

// A wall's field as the table shows it, and back. SetWallCell answers false, with *why naming
// the column and what it takes, for text that is no value of the column or out of its range.
QString WallCellText(const kurvex::LayoutWall& wall, int column);
bool SetWallCell(kurvex::LayoutWall& wall, int column, const QString& text, QString* why);

// The word a column shows, and its name without the unit ("From", "Flags").
std::int32_t kurvex::LayoutWall::*WallColumnWord(int column);
QString WallColumnName(int column);

// Gives the table its columns, their tool tips and the list editor of the surface column.
void SetUpWallTable(QTableWidget* table);
// Fills the table with `walls`, one row each, numbered from 1 at the right as the check's
// findings number a section's walls ("wall 3 of 8").
void ShowWalls(QTableWidget* table, const std::vector<kurvex::LayoutWall>& walls);

}  // namespace trazo
