// Colour schemes: every colour the window system paints is a role (1-253)
// that the current scheme maps to a PC attribute byte; each scheme also
// carries the border line style and the output window's colour style it
// hands out when selected.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

struct OVSELIST;

constexpr ULONG OVW_SCHEME_TAG = 0xFACEFEED;
constexpr ULONG OVW_SCHEMES    = 7;

// Selectors of ovwColorScheme beside 1-7 and a letter.
constexpr ULONG OVW_SCHEME_QUERY = 0;
constexpr ULONG OVW_SCHEME_NEXT  = 200;
constexpr ULONG OVW_SCHEME_PREV  = 201;

// Border line styles.
constexpr ULONG OVW_LS_DOUBLE    = 0;
constexpr ULONG OVW_LS_3D        = 1;
constexpr ULONG OVW_LS_HALFBLOCK = 2;
constexpr ULONG OVW_LS_FULLBLOCK = 3;
constexpr ULONG OVW_LS_CUSTOM    = 4;

constexpr size_t OVW_LINESTRING = 48;     // four sets of twelve line characters

struct OVWCOLORSCHEME
{
  ULONG       tag;                        // OVW_SCHEME_TAG
  ULONG       style;                      // border line style, OVW_LS_...
  ULONG       sbStyle;                    // output colour style given on selection
  BYTE        monochrome;                 // list boxes show cursor-row blanks as '_'
  char        name[64];
  char        desc[128];
  const BYTE *colors;                     // attribute for each of the 256 roles
};

extern OVWCOLORSCHEME  ovwcschemes[OVW_SCHEMES + 1];   // 1 to 7; 0 unused
extern OVWCOLORSCHEME *ovwcs;                          // the current scheme
extern ULONG           ovwcs_id;                       // its number
extern const char     *ovws_custom;                    // custom line string or NULL

// Attribute byte of a colour role in the current scheme.
inline BYTE ovwRoleAttr(ULONG role)
{
  return ovwcs->colors[role & 0xFF];
}

// Selects colour scheme 1..7 (or a letter, OVW_SCHEME_NEXT, OVW_SCHEME_PREV,
// OVW_SCHEME_QUERY); copies the name out when name is not NULL; returns the
// number of the scheme current before the call.
ULONG ovwColorScheme(ULONG scheme, char *name);

// TRUE when the string (exactly 48 characters) is registered; not copied.
BOOL  ovwSetLinesCustom(const char *lines);

// The caller owns the lists; 0, or 208 (the list is gone, *list NULL).
[[nodiscard]] ULONG OvSelistColorSchemes(OVSELIST **list);
[[nodiscard]] ULONG OvSelistColorPalettes(OVSELIST **list);
