// Text arrays: NULL-terminated arrays of separately allocated lines, read
// from text files (optionally only their help sections), word-wrapped from
// strings, and searched.
#include <cctype>
#include <cstring>

#include "lib/memory.h"
#include "lib/strings.h"
#include "lib/trace.h"

static constexpr int    OV_TXT_LINESIZE = 4096;   // fgets buffer: 4,095 characters a line
static constexpr int    OV_TXT_PADLINES = 50;     // empty lines before a ";#" title and at the end
static constexpr size_t OV_TXT_PATTERN  = 126;
static constexpr size_t OV_TXT_COMPARE  = 510;

static char *ovTextLine(const char *src, size_t len)
{
  char *line = (char *)OvAllocMemory(len + 1, 1);
  if (line != nullptr)
  {
    memcpy(line, src, len);                       // zero-filled: terminated
  }
  return line;
}

// Decides for one raw line whether it is taken and updates the section state.
static BOOL ovHelpLineTaken(const char *line, BOOL help, BOOL *inside)
{
  if (strncmp(line, ";;HELP", 6) == 0)
  {
    *inside = TRUE;
    return !help;
  }
  if (strncmp(line, ";;ENDHELP", 9) == 0)
  {
    *inside = FALSE;
    return FALSE;
  }
  return *inside;
}

char **ovFile2Text(FILE *fp, int *lines, BOOL help)
{
  char   buf[OV_TXT_LINESIZE];
  char **text = nullptr;
  int    count = 0;
  BOOL   inside;

  ENTER();
  if (lines != nullptr)
  {
    *lines = 0;
  }
  if (fp == nullptr)
  {
    RETPTR(text);
  }

  rewind(fp);
  inside = !help;
  while (fgets(buf, sizeof(buf), fp) != nullptr)
  {
    if (ovHelpLineTaken(buf, help, &inside))
    {
      count += (strncmp(buf, ";#", 2) == 0) ? 1 + OV_TXT_PADLINES : 1;
    }
  }

  int room = count + OV_TXT_PADLINES;             // lines the array may hold
  text = (char **)OvAllocMemory((size_t)room + 1, sizeof(char *));
  if (text != nullptr)
  {
    int  stored = 0;
    BOOL failed = FALSE;

    rewind(fp);
    inside = !help;
    while (!failed && fgets(buf, sizeof(buf), fp) != nullptr)
    {
      if (!ovHelpLineTaken(buf, help, &inside))
      {
        continue;
      }
      if (strncmp(buf, ";#", 2) == 0 && stored != 0)
      {
        // Each title starts a new screen in the help viewer.
        for (int i = 0; i < OV_TXT_PADLINES && stored < room && !failed; i++)
        {
          failed = ((text[stored++] = ovTextLine("", 0)) == nullptr);
        }
      }
      // The stream may have changed between the passes; never overrun.
      if (failed || stored >= room)
      {
        break;
      }
      const char *src = buf;
      if (help && *src != 0)
      {
        src++;                                    // the ';' that hides help from scripts
      }
      failed = ((text[stored++] = ovTextLine(src, strcspn(src, "\r\n"))) == nullptr);
    }
    for (int i = 0; i < OV_TXT_PADLINES && stored < room && !failed; i++)
    {
      failed = ((text[stored++] = ovTextLine("", 0)) == nullptr);
    }
    if (lines != nullptr)
    {
      *lines = room;
    }
  }
  TRACES(70, "lines: %d", room);
  RETPTR(text);
}

char **ovString2Text(const char *str, int *width, int *lines)
{
  char **text = nullptr;
  int    count = 0;
  int    longest = 0;

  ENTER();
  if (lines != nullptr)
  {
    *lines = 0;
  }
  if (str == nullptr || width == nullptr)
  {
    RETPTR(text);
  }
  size_t w = (*width > 0) ? (size_t)*width : 1;
  size_t maxlines = 3 * strlen(str) / w + 8;

  text = (char **)OvAllocMemory(maxlines + 1, sizeof(char *));
  if (text != nullptr)
  {
    const char *p = str;
    while (*p != 0 && (size_t)count < maxlines)
    {
      size_t cut = strcspn(p, "\n");
      if (cut > w)
      {
        size_t k = w;
        while (k > 0 && p[k] != ' ')
        {
          k--;
        }
        cut = (k > 0) ? k : w;
      }
      if ((text[count] = ovTextLine(p, cut)) == nullptr)
      {
        ovFreeText(text);
        RETPTR(nullptr);
      }
      count++;
      if ((int)cut > longest)
      {
        longest = (int)cut;
      }
      p += cut;
      if (*p == '\n' || (*p == ' ' && p[1] != ' '))
      {
        p++;
      }
    }
    *width = longest;
    if (lines != nullptr)
    {
      *lines = count;
    }
  }
  RETPTR(text);
}

void ovFreeText(char **text)
{
  if (text != nullptr)
  {
    for (char **line = text; *line != nullptr; line++)
    {
      OvFreeMemory(*line);
    }
    OvFreeMemory(text);
  }
}

BOOL ovTextSearch(char **text, const char *str, BOOL casesens, BOOL word,
                  BOOL backward, BOOL titles, int *line, int *column)
{
  char pattern[OV_TXT_PATTERN + 2];
  char copy[OV_TXT_COMPARE + 2];
  int  count = 0;
  int  first;
  int  step;

  ENTER();
  if (text == nullptr || str == nullptr || line == nullptr || column == nullptr)
  {
    BRETURN(FALSE);
  }
  OvCopy(pattern, str, OV_TXT_PATTERN + 1);
  if (word)
  {
    strcat(pattern, " ");
  }
  if (!casesens)
  {
    OvStrToLower(pattern);
  }
  while (text[count] != nullptr)
  {
    count++;
  }
  if (backward)
  {
    first = (*line >= count) ? count - 1 : *line - 1;  // line 0 (or above the text): nothing
    step  = -1;
  }
  else
  {
    first = (*line >= count || *line < 0) ? 0 : *line + 1;
    step  = 1;
  }
  for (int i = first; i >= 0 && i < count; i += step)
  {
    if (titles && text[i][0] != '#')
    {
      continue;
    }
    char *end = OvCopy(copy, text[i], OV_TXT_COMPARE + 1);
    end[0] = ' ';
    end[1] = 0;
    if (!casesens)
    {
      OvStrToLower(copy);
    }
    const char *hit = strstr(copy, pattern);
    if (hit == nullptr)
    {
      continue;
    }
    if (word && hit != copy && hit[-1] != ' ')
    {
      continue;                                   // only the first occurrence counts
    }
    *line   = i;
    *column = (int)(hit - copy);
    TRACES(70, "found at line %d column %d", *line, *column);
    BRETURN(TRUE);
  }
  BRETURN(FALSE);
}
