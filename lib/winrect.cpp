// The rectangle sums of the screen code: the window system and the terminal
// drawing below it clip with the same two.
#include "lib/winrect.h"

// Tests whether a rectangle's edges are in order, swapping them on request, and works out which
// part of a one-row string falls inside a clip rectangle; both treat edges as inclusive.
BOOL ovwNormalRect(BOOL fix, OVRECT *rect)
{
  if (rect->top <= rect->bottom && rect->left <= rect->right)
  {
    return TRUE;
  }
  if (fix)
  {
    if (rect->top > rect->bottom)
    {
      int16_t t = rect->top;
      rect->top = rect->bottom;
      rect->bottom = t;
    }
    if (rect->left > rect->right)
    {
      int16_t t = rect->left;
      rect->left = rect->right;
      rect->right = t;
    }
  }
  return FALSE;
}

int16_t ovwCalculateStringClip(int16_t row, int16_t col, int16_t length, const OVRECT *clip,
                               int16_t *offset)
{
  *offset = 0;
  if (clip == NULL)
  {
    return length;
  }
  if (row < clip->top || row > clip->bottom || col > clip->right)
  {
    return 0;
  }
  if (col < clip->left)
  {
    int d = clip->left - col;
    *offset = (int16_t)d;
    if (d >= length)
    {
      return 0;
    }
    // With clip columns 10 to 19, a string of 30 at column 5 skips 5, and the smaller of 10 and 25
    // leaves 10 visible.
    int width = clip->right - clip->left + 1;
    return (int16_t)((width < length - d) ? width : length - d);
  }
  int width = clip->right - col + 1;
  return (int16_t)((width < length) ? width : length);
}
