// The strings ("ASCII") view of the hex object editor: the printable runs
// of the current item and the two after it as text lines, in the text
// viewer window class.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/anchor.h"
#include "lib/dump.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/ovwindow.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "ui/hexobjedit.h"
#include "ui/txview.h"

namespace
{
constexpr ULONG TV_HELP    = 2360;
constexpr ULONG TV_REBUILD = WM_USER + 7;       // mp1: reread the editor's items first
constexpr ULONG TV_LINE_MAX = 1024;

const char *const qrntxv_style[] = {"Rough", "Clean", "R-8<-", "C-8<-"};

struct TxView
{
  OVHEXEDIT *he;
  char       title[128];
  char       footer[128];
};

QRNHEXEDOBJ *tvObj(const OVHEXEDIT *he) { return (he != nullptr) ? (QRNHEXEDOBJ *)he->userData : nullptr; }

ULONG tvBps() { return qrntGetSectorSize(qrntGetDefaultStore()); }

void tvTitle(TxView *tv)
{
  QRNHEXEDOBJ    *ho = tvObj(tv->he);
  QRNTXVIEWDATA  *td = (QRNTXVIEWDATA *)ho->viewData;
  LLONG           rel = (LLONG)(ho->thisSn - ho->startSn);

  if (ho->file != nullptr)
  {
    char size[64] = "";

    char text[512];

    (void)qrntr64XiB(size, "Size: ", qrnHexObjBytes(ho), " '");
    snprintf(text, sizeof(text), " ASCII, Sect:%3lld, %s%s%s", (long long)rel, size, ho->file->name,
             (ho->file->name[0] != 0) ? "' " : "");
    // a long file name shortens the title
    snprintf(tv->title, sizeof(tv->title), "%.*s", (int)sizeof(tv->title) - 1, text);
  }
  else
  {
    snprintf(tv->title, sizeof(tv->title), " ASCII view, at relative sector: %2lld ", (long long)rel);
  }
  snprintf(tv->footer, sizeof(tv->footer),
           "F1=Help F2=NextView F4=Offsets F5=Style:%s F6=Strings:%hu F12=Min Alt+F10=Maximize",
           qrntxv_style[td->style & 3], td->minimum);
}

void tvMove(OVWHANDLE hwnd, QRNHEXEDOBJ *ho, ULN64 sn, BOOL top)
{
  ho->thisSn = sn;
  if (top)
  {
    OVWINDOW *w = ovwWindowData(hwnd);

    if (w != nullptr)
    {
      w->tv.topLine = 0;
    }
  }
  (void)ovwPostMsg(hwnd, TV_REBUILD, (void *)1, nullptr);
}

// The lines of the text, as strings prints its runs: runs of unprintable
// bytes are left out, and so are short runs of text between them.
class TvBuilder
{
public:
  TvBuilder(QRNTXVIEWDATA *td, ULONG base, BOOL decimal, int width)
    : td_(td), base_(base), decimal_(decimal), width_(std::min(width, (int)TV_LINE_MAX - 8))
  {
    line_[0] = 0;
  }

  void run(const BYTE *text, ULONG size)
  {
    BOOL clean = (td_->style & 1) != 0;
    BOOL cut   = (td_->style & 2) != 0;

    startLine(0);
    for (ULONG p = 0; (p < size) && (used_ < td_->textSize); p++)
    {
      BYTE b = text[p];

      if (clean && !OvIsPureAscii((char)b))
      {
        b = 0;
      }
      if ((b == '\n') && (asciiCount_ > 0))
      {
        addLine();
        startLine(p + 1);
        asciiCount_ = 1;
      }
      else if ((asciiCount_ > 0) && ((int)lineLen_ >= width_ - 1))
      {
        addLine();
        startLine(p);
        asciiCount_ = 1;
      }
      if ((b <= 8) || (b == 11) || (b == 12) || (b == 26) || (b == 27))
      {
        splitCount_ += candLen_;
        candLen_ = 0;
        if (asciiCount_ > 0)
        {
          addLine();
          startLine(p);
        }
        asciiCount_ = 0;
        splitCount_++;
        continue;
      }
      if (splitCount_ > 0)
      {
        if (candLen_ < td_->minimum)
        {
          candidate_[candLen_++] = (char)b;
          continue;
        }
        if (cut)
        {
          appendCut();
          addLine();
        }
        startLine(p - candLen_);
        for (ULONG c = 0; c < candLen_; c++)
        {
          appendText((BYTE)candidate_[c]);
        }
        candLen_ = 0;
      }
      appendText(b);
    }
    if (asciiCount_ > 0)
    {
      addLine();
    }
    else if (splitCount_ > 0)
    {
      if (cut)
      {
        appendCut();
        addLine();
      }
      else if (splitCount_ >= size)
      {
        append("------< Sectors have unprintable characters only >------");
        addLine();
      }
    }
  }

private:
  void startLine(ULONG offset)
  {
    char prefix[32] = "";

    if (td_->offsets)
    {
      if (decimal_)
      {
        snprintf(prefix, sizeof(prefix), "%6.6d | ", (int)(offset + base_));
      }
      else
      {
        snprintf(prefix, sizeof(prefix), "%6.6x | ", (offset + base_) & 0xFFFFFF);
      }
    }
    lineLen_ = 0;
    line_[0] = 0;
    append(prefix);
  }

  void append(const char *text)
  {
    for (; (*text != 0) && (lineLen_ < TV_LINE_MAX); text++)
    {
      line_[lineLen_++] = *text;
    }
    line_[lineLen_] = 0;
  }

  void appendText(BYTE b)
  {
    if ((b == '\n') || (b == '\r'))
    {
      splitCount_ = 0;
      return;
    }
    if (b == '\t')
    {
      append("    ");
    }
    else
    {
      char one[2] = {(char)b, 0};

      append(one);
    }
    asciiCount_++;
    splitCount_ = 0;
  }

  void appendCut()
  {
    char text[64];

    snprintf(text, sizeof(text), "------------8<---------- %5u", splitCount_);
    append(text);
  }

  void addLine()
  {
    if (used_ < td_->textSize)
    {
      td_->text[used_] = qrnTxViewAddLine(line_);
      used_ += (td_->text[used_] != nullptr) ? 1 : 0;
    }
  }

  QRNTXVIEWDATA *td_;
  ULONG          base_;
  BOOL           decimal_;
  int            width_;
  // plain buffers: a line breaks at the window's width, long before the end
  char           line_[TV_LINE_MAX + 8];
  ULONG          lineLen_ = 0;
  char           candidate_[32];
  ULONG          candLen_ = 0;
  ULONG          asciiCount_ = 0;
  ULONG          splitCount_ = 0;
  ULONG          used_       = 0;
};

void tvFreeLines(QRNTXVIEWDATA *td)
{
  for (ULONG i = 0; i <= td->textSize; i++)
  {
    OvFreeMemory(td->text[i]);
    td->text[i] = nullptr;
  }
}
}

char *qrnTxViewAddLine(const char *text)
{
  size_t len  = strlen(text);
  char  *line = (char *)OvAllocMemory(1, len + 1);

  if (line != nullptr)
  {
    memcpy(line, text, len);
  }
  return line;
}

ULONG qrnReadTxView(OVWHANDLE hwnd, OVHEXEDIT *he, BOOL reread)
{
  QRNHEXEDOBJ   *ho = tvObj(he);
  QRNTXVIEWDATA *td = (QRNTXVIEWDATA *)ho->viewData;

  ENTER();
  if (reread)
  {
    ULONG rc = qrnReadAllBuffers(ho->thisSn, ho->sectors, 0, he);

    if (rc != rc_ok)
    {
      RETURN(rc);
    }
  }
  tvFreeLines(td);
  if ((he->curr->data == nullptr) || (he->curr->size == 0))
  {
    RETURN(rc_ok);
  }
  ULONG size = td->textSize;
  BYTE *text = (BYTE *)OvAllocMemory(3, size);

  if (text == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  memcpy(text, he->curr->data, std::min(size, he->curr->size));
  if ((he->next->data != nullptr) && (he->next->size != 0))
  {
    memcpy(text + size, he->next->data, std::min(size, he->next->size));
    if ((he->nex2->data != nullptr) && (he->nex2->size != 0))
    {
      memcpy(text + 2 * size, he->nex2->data, std::min(size, he->nex2->size));
    }
  }
  OVWINDOW *w     = ovwWindowData(hwnd);
  int       width = (w != nullptr) ? w->client.right - w->client.left + 1 : 80;
  TvBuilder build(td, (ULONG)((ho->thisSn - ho->startSn) * tvBps()), he->decimal ? TRUE : FALSE, width);

  build.run(text, 3 * size);
  OvFreeMemory(text);
  RETURN(rc_ok);
}

ULONG qrnTxViewDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  TxView      *tv = (TxView *)ovwQueryWindowPtr(hwnd, OVW_DLG_DATA);
  OVHEXEDIT   *he = (tv != nullptr) ? tv->he : nullptr;
  QRNHEXEDOBJ *ho = tvObj(he);

  if (he == nullptr)
  {
    return OVW_RC_BADHANDLE;
  }
  if ((ho == nullptr) || (ho->viewData == nullptr))
  {
    return 0;
  }
  QRNTXVIEWDATA *td = (QRNTXVIEWDATA *)ho->viewData;
  ULN64          n  = ho->sectors;
  ULN64          S  = qrnHexObjSectors(ho);
  ULN64          last = (S > n) ? S - n : 0;

  switch (msg)
  {
    case WM_INITDLG:
      (void)ovwDefDlgProc(hwnd, msg, mp1, mp2);
      (void)ovwPostMsg(hwnd, TV_REBUILD, (void *)(uintptr_t)((he->curr->data == nullptr) ? 1 : 0), nullptr);
      return 0;

    case TV_REBUILD:
      (void)qrnReadTxView(hwnd, he, mp1 != nullptr);
      tvTitle(tv);
      (void)ovwInvalidateWindow(hwnd, TRUE, FALSE);
      return 0;

    case WM_CHAR:
      switch ((ULONG)(uintptr_t)mp2)
      {
        case k_F2: (void)ovwDismissDlg(hwnd, QRN_HE_NEXTVIEW); return 0;
        case k_F3: (void)ovwDismissDlg(hwnd, OVHE_LEAVE_ALL);  return 0;
        case k_F4:
          td->offsets = !td->offsets;
          (void)ovwPostMsg(hwnd, TV_REBUILD, nullptr, nullptr);
          return 0;
        case k_F5:
          td->style = (USHORT)((td->style + 1) % 4);
          (void)ovwPostMsg(hwnd, TV_REBUILD, nullptr, nullptr);
          return 0;
        case k_F6:
          td->minimum = (USHORT)((td->minimum >= 9) ? 1 : td->minimum + 1);
          (void)ovwPostMsg(hwnd, TV_REBUILD, nullptr, nullptr);
          return 0;
        case k_PGUP:
        case a_PGUP:
          if (ho->thisSn > n)
          {
            tvMove(hwnd, ho, ho->thisSn - n, FALSE);
          }
          else
          {
            tvMove(hwnd, ho, 0, TRUE);
          }
          return 0;
        case k_PGDN:
        case a_PGDN:
          tvMove(hwnd, ho, (ho->thisSn + n < S) ? ho->thisSn + n : last, FALSE);
          return 0;
        case c_END:  tvMove(hwnd, ho, last, FALSE);        return 0;
        case c_HOME: tvMove(hwnd, ho, ho->startSn, TRUE);  return 0;
        case a_F5:
        case a_F10:
          (void)ovwDefDlgProc(hwnd, msg, mp1, mp2);
          (void)ovwPostMsg(hwnd, TV_REBUILD, nullptr, nullptr);
          return 0;
        default:
        {
          ULONG rc = ovwDefDlgProc(hwnd, msg, mp1, mp2);

          (void)ovwInvalidateWindow(hwnd, FALSE, FALSE);
          return rc;
        }
      }

    default:
      return ovwDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

ULONG qrnTxViewPopup(OVHEXEDIT *he)
{
  QRNHEXEDOBJ    *ho = tvObj(he);
  QRNALTVIEWPLACE place;

  ENTER();
  if ((ho == nullptr) || !qrnAltViewPlace(he, QRN_HEV_TEXT, &place))
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  QRNTXVIEWDATA td = {};
  TxView        tv = {};

  td.offsets  = 1;
  td.style    = 1;
  td.minimum  = 3;
  td.textSize = ho->sectors * tvBps();
  td.lines    = place.lines;
  td.text     = (char **)OvAllocMemory(td.textSize + 1, sizeof(char *));
  if (td.text == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  ho->viewData = &td;
  tv.he        = he;
  tvTitle(&tv);
  OVWHANDLE win = qrnAltViewWindow(&place, TV_HELP, tv.title, tv.footer, td.text, 0, 0);
  ULONG     rc  = rc_alloc_error;

  if (win != 0)
  {
    rc = ovwDlgBox(OVW_DESKTOP, OVW_DESKTOP, qrnTxViewDlgProc, win, &tv);
    TRACES(30, "text view result %u\n", rc);
    rc = (rc <= OVW_DLG_CANCEL) ? 0 : rc;
  }
  tvFreeLines(&td);
  OvFreeMemory(td.text);
  ho->viewData = nullptr;
  RETURN(rc);
}
