// Menu documentation generator: one web page per pulldown (HTML, or PHP
// framed by a web site's include files), with every item of the pulldown
// and its submenus, its help text and links to screenshots.
//
// Menu and help texts are escaped ("&", "<", ">") wherever they land in a
// page, and heading levels stay within H1..H6, so that the HTML pages are
// well formed whatever the texts hold and however deep the menus nest.
#include "lib/window/menudoc.h"

#include <cstring>
#include <ctime>
#include <strings.h>

#include "lib/files.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/helpmgr.h"
#include "lib/window/menubar.h"
#include "lib/window/selist.h"

// Turns the pulldowns of a menu bar into web pages. ovSelPdMenu2Html picks a pulldown by the start
// of its title and hands it to ovPullDownMenu2Html, which opens the page, writes the header, lets
// ovsMenu2Html walk the item list recursively and ends with the footer and a write check. For an
// item, ovsMenu2Html calls ovsShot2Html for the thumbnail and ovsHelp2Html for the help text, all
// on the same open FILE. A NULL html argument selects PHP, and that choice is passed down as php.
// Menu paths travel down already escaped; item texts are escaped on the way into the page.
const char ovwPdHtmlHeader[] =
  "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
  "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
  "<HTML>\n <HEAD>\n  <TITLE>%s</TITLE>\n </HEAD>\n"
  " <BODY BACKGROUND=\"backgrnd.gif\" TEXT=\"#000000\">\n  <H%lu>%s <I>%s</I></H%lu>\n";

// Filled in this order: date, base, word, title, program, base, heading number, title, info,
// heading number. The links written by ovsShot2Html read $LastModDate, which is set here, so a new
// name must be changed in both places.
const char ovwPdPhpHeader[] =
  "<?php\n $LastModDate=\"%s\";\n $MenuBase=\"%s-%s\";\n $MenuItem=\"%s\";\n"
  " $ChapterTitle = \"%s menu documentation for pulldown : \" . $MenuItem;\n"
  " include(\"%s-header.php\")\n?>\n  <H%lu>%s %s</H%lu>\n";

// Holds no conversions and is written with fputs, whereas the PHP footer below is a format that
// takes base.
const char ovwPdHtmlFooter[] = " </BODY>\n</HTML>\n";

const char ovwPdPhpFooter[] = "<?php\n include(\"%s-footer.php\")\n?>\n";

static const char ovsLibraryName[]    = "OV-library";
static const char ovsLibraryVersion[] = "1.0 2026-12-27";
static const char ovsClosingNotice[]  = "menu documentation generator";

#ifdef _WIN32
static const char ovsDirSeparator[] = "\\";
#else
static const char ovsDirSeparator[] = "/";
#endif

static constexpr ULONG  OVS_TEXT_SIZE  = 512;     // paths, help lines and cleaned texts
static constexpr ULONG  OVS_MAX_INDENT = 63;
// Room for "id" and a 32-bit number: 2 + 10 characters and the terminator make 13 bytes at most.
static constexpr size_t OVS_ITEM_NAME  = 16;

// The heading number a level is written with.
static unsigned long ovsHeading(ULONG level)
{
  // HTML defines H1 to H6, so level 0 gives 1 and level 9 gives 6. The result is unsigned long
  // because the templates print it with %lu.
  return (level < 1) ? 1 : (level > 6) ? 6 : level;
}

// Copy of text with "&", "<" and ">" as entities, cut to whole characters
// and entities within size.
static char *ovsEscape(const char *text, char *out, size_t size)
{
  size_t n = 0;
  for (const char *s = (text != nullptr) ? text : ""; *s != 0; s++)
  {
    const char *e = (*s == '&') ? "&amp;" : (*s == '<') ? "&lt;" : (*s == '>') ? "&gt;" : nullptr;
    size_t      l = (e != nullptr) ? strlen(e) : 1;
    // Stops before a piece that would leave no room for the terminator, so an entity is never
    // split: with size 6 a lone "&" fits as five characters plus the terminator, with size 5 the
    // result is empty.
    if (n + l >= size)
    {
      break;
    }
    if (e != nullptr)
    {
      memcpy(out + n, e, l);
    }
    else
    {
      out[n] = *s;
    }
    n += l;
  }
  out[n] = 0;
  return out;
}

// Leading and trailing blanks removed, at most size - 1 characters kept.
static char *ovsTrim(const char *text, char *out, size_t size)
{
  OvCopy(out, (text != nullptr) ? text : "", (int)size);
  (void)OvStrip(out, out, ' ', ' ');
  return out;
}

// Item text without the decoration menus add: leading blanks, then the
// trailing submenu arrows and blanks.
static void ovsCleanItemText(const char *text, char *out, size_t size)
{
  // One strip pass per character, in this order, with the blank last: "Open >>" loses its arrows
  // first and then the blank they uncover. The cast is needed because 0xAF does not fit a signed
  // char inside braces.
  static const char trail[] = {(char)0xAF, '>', '<', ' '};
  OvCopy(out, (text != nullptr) ? text : "", (int)size);
  (void)OvStrip(out, out, ' ', 0);
  for (char c : trail)
  {
    (void)OvStrip(out, out, ' ', c);
  }
}

// --- help text --------------------------------------------------------------------

static void ovsHelp2Html(FILE *fp, ULONG id, const char *indent)
{
  char **lines = ovwGetHelpText(id);
  char   esc[OVS_TEXT_SIZE];

  ENTER();
  // An id without help text, or with an empty one, writes nothing at all, not even an empty PRE
  // block.
  if (lines == nullptr || lines[0] == nullptr)
  {
    VRETURN();
  }
  fprintf(fp, "%s<P>\n", indent);
  fprintf(fp, "%s<PRE>\n", indent);
  BOOL empty = FALSE;
  for (ULONG i = 1; lines[i] != nullptr && lines[i][0] != '#'; i++)
  {
    if (lines[i][0] == 0)
    {
      // Runs of empty lines shrink to one, so the filler lines that pad a help section do not
      // stretch the page. A line with text resets the state.
      if (!empty)
      {
        fputs("\n", fp);
      }
      empty = TRUE;
      continue;
    }
    empty = FALSE;
    fprintf(fp, "   %s\n", ovsEscape(lines[i], esc, sizeof(esc)));
  }
  fprintf(fp, "%s</PRE>\n", indent);
  VRETURN();
}

// --- screenshots ------------------------------------------------------------------

static void ovsStaticHtmlShots(const char *base, const char *item, const char *path)
{
  char fname[OVS_TEXT_SIZE * 2];
  char image[OVS_TEXT_SIZE * 2];

  ENTER();
  snprintf(fname, sizeof(fname), "%s-shots%s%s.htm", base, ovsDirSeparator, item);
  FILE *fp = fopen(fname, "wb");
  if (fp == nullptr)
  {
    OvPrint("Destination file '%s' cannot be created\n", fname);
    VRETURN();
  }
  // The path serves as page title and as italic heading text, so the slot between them stays
  // empty. It arrives escaped and must not be escaped again.
  fprintf(fp, ovwPdHtmlHeader, path, 1UL, "", path, 1UL);
  // Tries the numbers 1 to 18 and skips gaps: with images 1 and 3 present both are shown, although
  // 2 is missing.
  for (unsigned n = 1; n <= 18; n++)
  {
    snprintf(image, sizeof(image), "%s-shots%s%s-%u.gif", base, ovsDirSeparator, item, n);
    if (!OvFileExists(image))
    {
      continue;
    }
    fputs("  <CENTER>\n", fp);
    fputs("   <A href=\"javascript:history.go(-1)\">\n", fp);
    // The page lies in the same directory as its images, so the link holds the bare image name,
    // while the existence test above needs the whole path.
    fprintf(fp, "    <IMG SRC=\"%s-%u.gif\" WIDTH=\"720\" HEIGHT=\"630\" ALIGN=\"middle\">\n", item,
            n);
    fputs("   </A>\n", fp);
    fprintf(fp, "   <H3>%s :  screenshot %u</H3>\n", path, n);
    fputs("   <I>Click anywhere in the image to return</I> &nbsp;&nbsp; "
          "(<A href=\"javascript:history.go(-1)\">Back</A>)", fp);
    fputs("  </CENTER>\n", fp);
    fputs("  <P><HR><P>\n", fp);
  }
  fputs(ovwPdHtmlFooter, fp);
  fclose(fp);
  VRETURN();
}

static void ovsShot2Html(FILE *fp, const char *base, const char *item, const char *path,
                         const char *indent, BOOL php)
{
  char thumb[OVS_TEXT_SIZE * 2];
  char anchor[OVS_TEXT_SIZE * 3];

  ENTER();
  // Written with "/" on every platform because the same string is tested as a file and put into
  // the page as a link.
  snprintf(thumb, sizeof(thumb), "%s-shots/thumbs/%s.gif", base, item);
  // A PHP page tests for the thumbnail when it is served, so an image added later shows up without
  // generating again. A static page is tested now and gets no link when the thumbnail is absent.
  if (php)
  {
    snprintf(anchor, sizeof(anchor),
             "<A HREF=\"%s-shots.php?item=%s&amp;moddate=<?php print($LastModDate) ?>"
             "&amp;title=%s\">", base, item, path);
    fprintf(fp, "<?php if (is_file(\"%s\")) { ?>\n", thumb);
  }
  else
  {
    if (!OvFileExists(thumb))
    {
      VRETURN();
    }
    snprintf(anchor, sizeof(anchor), "<A HREF=\"%s-shots/%s.htm\">", base, item);
  }
  fprintf(fp, "%s%s\n", indent, anchor);
  fprintf(fp, "%s<IMG SRC=\"%s\" WIDTH=\"171\" HEIGHT=\"150\" ALIGN=\"RIGHT\"></A>\n", indent,
          thumb);
  // The first anchor was closed behind the image, so the same opening tag is written again for the
  // text link.
  fprintf(fp, "%s<P>%sMenu item screenshot(s)</A>\n", indent, anchor);
  if (php)
  {
    fputs("<?php } ?>\n", fp);
  }
  else
  {
    ovsStaticHtmlShots(base, item, path);
  }
  VRETURN();
}

// --- menu levels ------------------------------------------------------------------

void ovsMenu2Html(FILE *fp, OVSELIST *list, const char *path, const char *base, BOOL php,
                  ULONG level)
{
  char indent[OVS_MAX_INDENT + 1];
  char clean[OVS_TEXT_SIZE];
  char text[OVS_TEXT_SIZE];
  char desc[OVS_TEXT_SIZE * 2];
  char itemPath[OVS_TEXT_SIZE];
  char item[OVS_ITEM_NAME];

  ENTER();
  if (fp == nullptr || list == nullptr || list->items == nullptr)
  {
    VRETURN();
  }
  // Menus are static data; one that leads back into itself must not
  // recurse for ever.
  if (level > OVS_MAX_INDENT + 1)
  {
    TRACES(30, "menu nesting beyond %u levels not written\n", (unsigned)OVS_MAX_INDENT);
    VRETURN();
  }
  // The indent stops at 63 blanks to fit its buffer, while the deepest level still written is 64.
  ULONG width = (level > OVS_MAX_INDENT) ? OVS_MAX_INDENT : level;
  memset(indent, ' ', width);
  indent[width] = 0;
  int           L = (int)level;
  unsigned long H = ovsHeading(level);
  for (ULONG i = 0; i < list->count; i++)
  {
    OVSELITEM *it = list->items[i];
    if (it == nullptr)
    {
      continue;
    }
    if (it->flags & OVSEL_SEPARATOR)
    {
      fprintf(fp, "%*s<HR>\n", L, "");
      continue;
    }
    ovsCleanItemText(it->text, clean, sizeof(clean));
    ovsEscape(clean, text, sizeof(text));
    // The path is cut at whole entities, like every escaped text.
    char  *end = OvCopy(itemPath, (path != nullptr) ? path : "", (int)sizeof(itemPath));
    size_t n   = (size_t)(end - itemPath);
    // The path grows only when the separator fits behind it; otherwise the item is shown under its
    // parent's path. ovsEscape then cuts the item's text to the room that is left.
    if (n + strlen(" -&gt; ") < sizeof(itemPath))
    {
      strcpy(end, " -&gt; ");
      n += strlen(" -&gt; ");
      ovsEscape(clean, itemPath + n, sizeof(itemPath) - n);
    }
    // An item without a help id falls back to its value. The result names the anchor, the
    // screenshots and the help text alike: 42 gives "id00042".
    ULONG id = (it->helpid != 0) ? it->helpid : it->value;
    snprintf(item, sizeof(item), "id%05u", (unsigned)id);
    TRACES(70, "item %s: '%s'\n", item, clean);

    fprintf(fp, "%s<H%lu><A name=\"%s\">%s</A></H%lu>\n", indent, H, item, text, H);
    fprintf(fp, "%sFrom main menu: <I>%s</I>\n", indent, itemPath);
    fprintf(fp, "%s<P>%s\n", indent, ovsEscape(it->desc, desc, sizeof(desc)));
    ovsShot2Html(fp, base, item, itemPath, indent, php);
    ovsHelp2Html(fp, id, indent);
    fprintf(fp, "%s<P>\n", indent);
    // Moves the next item below the thumbnail, which is aligned to the right and would otherwise
    // have the following text flow beside it.
    fprintf(fp, "%s<BR clear=all>\n", indent);

    // userdata holds the submenu's address as a number. It is followed just for items flagged
    // OVSEL_SUBMENU.
    OVSELIST *sub = (OVSELIST *)(uintptr_t)it->userdata;
    if ((it->flags & OVSEL_SUBMENU) && sub != nullptr)
    {
      if (sub->astatus & OVSEL_DYNAMIC)
      {
        // miscInfo counts as text only with OVSEL_MISC_DESC set; a pulldown's list uses the same
        // field for a pointer to the running menu bar. Reusing desc is fine here, as the item's
        // description is already written.
        if ((sub->astatus & OVSEL_MISC_DESC) && sub->miscInfo != nullptr)
        {
          fprintf(fp, "%*s<P>Selection of this item leads to a dynamic created submenu, to "
                      "select a %s\n", L, "", ovsEscape(sub->miscInfo, desc, sizeof(desc)));
        }
        else
        {
          fprintf(fp, "%*s<P>Selection of this item leads to a submenu with dynamicly created "
                      "contents\n", L, "");
        }
      }
      else
      {
        // The submenu gets this item's path as its prefix and one heading level more. The buffers
        // belong to the call, so itemPath stays intact while the submenu is written.
        ovsMenu2Html(fp, sub, itemPath, base, php, level + 1);
      }
    }
  }
  fprintf(fp, "%*s<P>\n", L, "");
  VRETURN();
}

// --- pages ------------------------------------------------------------------------

ULONG ovPullDownMenu2Html(const char *program, const char *heading, const char *style,
                          OVPULLDOWN *pulldown, const char *html, const char *fname,
                          const char *base, ULONG level)
{
  char title[128];
  char info[52];
  char word[128];
  char name[OV_PATH_SIZE];
  char etitle[OVS_TEXT_SIZE];
  char einfo[OVS_TEXT_SIZE];
  BOOL php = (html == nullptr) ? TRUE : FALSE;

  ENTER();
  if (pulldown == nullptr)
  {
    RETURN(rc_failed);
  }
  program = (program != nullptr) ? program : "";
  base    = (base != nullptr) ? base : "";
  ovsTrim(pulldown->title, title, sizeof(title));
  // A title may carry a prefix that ends in '=': "1=File" gives the word "file" for the default
  // file name and the PHP MenuBase, while the headings keep the whole title.
  const char *eq = strchr(title, '=');
  OvCopy(word, (eq != nullptr) ? eq + 1 : title, sizeof(word));
  (void)OvStrToLower(word);
  ovsTrim(pulldown->info, info, sizeof(info));
  ovsEscape(title, etitle, sizeof(etitle));
  ovsEscape(info, einfo, sizeof(einfo));

  if (fname != nullptr && fname[0] != 0)
  {
    OvCopy(name, fname, sizeof(name));
  }
  else
  {
    // The whole name is lowered afterwards, base included: base "App" and word "file" give
    // "app-file" before the extension is set.
    snprintf(name, sizeof(name), "%s-%s", base, word);
    (void)OvStrToLower(name);
  }
  (void)OvFnameExtension(name, php ? "php" : "htm");
  TRACES(30, "pulldown '%s' to '%s'\n", title, name);
  // a fixed page name in a shared folder: never through a planted link
  FILE *fp = OvCreateResultFile(name);
  if (fp == nullptr)
  {
    OvPrint("Destination file '%s' cannot be created\n", name);
    RETURN(rc_invalid_file);
  }

  unsigned long H = ovsHeading(level);
  if (php)
  {
    char      date[32];
    time_t    now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    strftime(date, sizeof(date), "%d-%b-%Y", &tm);
    fprintf(fp, ovwPdPhpHeader, date, base, word, etitle, program, base, H, etitle, einfo, H);
  }
  else
  {
    fprintf(fp, ovwPdHtmlHeader, einfo, H, etitle, einfo, H);
    // html goes out as it stands, without escaping, here and once more before the footer, so it
    // must be markup that may appear twice on a page.
    fprintf(fp, "%s\n", html);
  }
  // The page heading uses level itself, so the items start one level below it. etitle begins the
  // menu path because ovsMenu2Html expects a path that is already escaped.
  ovsMenu2Html(fp, pulldown->items, etitle, base, php, level + 1);
  fprintf(fp, "  <HR>  %sHTML created by : %s %s %s\n", php ? "PHP and " : "", ovsLibraryName,
          ovsLibraryVersion, ovsClosingNotice);
  if (heading != nullptr && heading[0] != 0)
  {
    // One buffer serves heading and style in turn; that works because the heading is printed
    // before the style is escaped.
    char esc[OVS_TEXT_SIZE];
    fprintf(fp, "  <BR>  For application : %s", ovsEscape(heading, esc, sizeof(esc)));
    if (style != nullptr && style[0] != 0)
    {
      fprintf(fp, "  with button/indicator: %s\n", ovsEscape(style, esc, sizeof(esc)));
    }
    else
    {
      fputs("\n", fp);
    }
  }
  if (php)
  {
    fprintf(fp, ovwPdPhpFooter, base);
  }
  else
  {
    fprintf(fp, "%s\n", html);
    fputs(ovwPdHtmlFooter, fp);
  }
  // Output is buffered: a full disk shows only once the page is flushed.
  BOOL  failed = (fflush(fp) != 0 || ferror(fp) != 0) ? TRUE : FALSE;
  ULONG rc     = rc_ok;
  // fclose can report a write error of its own and has to run after a failed flush too, to release
  // the file. The success line is printed only when flush, error flag and close are all good.
  if (fclose(fp) != 0)
  {
    failed = TRUE;
  }
  if (failed)
  {
    OvPrint("Error writing to '%s', disk might be full\n", name);
    rc = rc_write_fault;
  }
  else
  {
    OvPrint("Generated: %-27.27s for:%-14.14s = %s\n", name,
            (pulldown->title != nullptr) ? pulldown->title : "", info);
  }
  RETURN(rc);
}

ULONG ovSelPdMenu2Html(const char *program, OVMENUBAR *bar, const char *selector,
                       const char *html, const char *fname, const char *base, ULONG level)
{
  char title[128];

  ENTER();
  if (bar == nullptr)
  {
    OvPrint("\nNo menu bar to document\n");
    RETURN(rc_failed);
  }
  selector   = (selector != nullptr) ? selector : "";
  size_t len = strlen(selector);
  // The second limit keeps the loop inside the pulldown array should count be larger than its 32
  // slots.
  for (ULONG i = 0; i < bar->count && i < OVMENU_PULLDOWNS; i++)
  {
    OVPULLDOWN *pd = bar->pulldown[i];
    if (pd == nullptr)
    {
      continue;
    }
    ovsTrim(pd->title, title, sizeof(title));
    // Compares as many characters as the selector has, so "fi" finds "File". An empty selector
    // compares none and takes the first pulldown present. The first match ends the search.
    if (strncasecmp(title, selector, len) == 0)
    {
      RETURN(ovPullDownMenu2Html(program, bar->heading, bar->style, pd, html, fname, base, level));
    }
  }
  TRACES(30, "no pulldown for '%s'\n", selector);
  // the first word names a pulldown: a file name there finds none, and the
  // user should learn which words do and where a file name goes
  OvPrint("\nNo pulldown menu is named '%s', the menu bar has:", selector);
  for (ULONG i = 0; i < bar->count && i < OVMENU_PULLDOWNS; i++)
  {
    if (bar->pulldown[i] != nullptr)
    {
      // Trimmed in the same way as for the comparison, so a title shown here works as a selector.
      ovsTrim(bar->pulldown[i]->title, title, sizeof(title));
      OvPrint(" %s", title);
    }
  }
  OvPrint("\nA file name for the pages is given with -f:filename\n");
  RETURN(rc_failed);
}
