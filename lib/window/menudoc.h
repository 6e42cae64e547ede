// Menu documentation: a menu bar's pulldowns written as web pages, one page
// per pulldown with every item of it and of its submenus, the item's help
// text and links to screenshots; static HTML pages, or PHP pages that take
// their frame from the include files of a web site.
#pragma once

#include <cstdio>

#include "lib/ovtypes.h"

struct OVMENUBAR;
struct OVPULLDOWN;
struct OVSELIST;

// Page templates (printf formats).
extern const char ovwPdHtmlHeader[];
extern const char ovwPdPhpHeader[];
extern const char ovwPdHtmlFooter[];
extern const char ovwPdPhpFooter[];

// The page of the first pulldown whose trimmed title begins with the
// selector (without case); 218 when none does.  html NULL: a PHP page.
ULONG ovSelPdMenu2Html(const char *program, OVMENUBAR *bar, const char *selector,
                       const char *html, const char *fname, const char *base, ULONG level);

// Writes the page of one pulldown: 0, 29 when the last write failed, 202
// when the file cannot be created, 218 for a NULL pulldown.  fname NULL or
// empty: base name, "-" and the title's name word, in lower case.
ULONG ovPullDownMenu2Html(const char *program, const char *heading, const char *style,
                          OVPULLDOWN *pulldown, const char *html, const char *fname,
                          const char *base, ULONG level);

// Writes one menu level and its submenus; path is the menu path above it.
void  ovsMenu2Html(FILE *fp, OVSELIST *list, const char *path, const char *base, BOOL php,
                   ULONG level);
