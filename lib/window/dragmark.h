// Drag marking: the rectangle between a mouse drag's start cell and the
// pointer becomes the mark of an output window, entry field, text viewer
// or hex editor; leaving a scrolling view scrolls it towards the pointer.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Lines per row of distance that a view scrolls while the pointer is
// above or below it, and columns per column beside it.
constexpr int OVW_DRAG_SB_VSPEED = 3;
constexpr int OVW_DRAG_TV_VSPEED = 2;
constexpr int OVW_DRAG_HSPEED    = 3;

// TRUE when the window's mark was set and it needs repainting; FALSE for a
// class that holds no mark.  The drag start is the anchor's dragCol and
// dragRow (screen cells); scrolling moves it along with the text.
BOOL ovwSetDragMark(OVWHANDLE hwnd, int16_t newColumn, int16_t newRow);
