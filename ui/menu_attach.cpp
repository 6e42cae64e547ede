// The bar in use and its mode pulldown.
#include "ui/menus.h"

#include "lib/trace.h"
#include "lib/window/menubar.h"
#include "store/anchor.h"

OVMENUBAR *qrnGetMainMenu()
{
  return (qrna->expertUi != 0) ? &qrnMenus().expert : &qrnMenus().basic;
}

namespace
{
OVPULLDOWN *maModePulldown(const QRNMENUS &menus, ULONG mode, BOOL expert)
{
  OVPULLDOWN *const *table = expert ? menus.expertModes : menus.basicModes;

  if ((mode >= QRNFS_FDISK) && (mode <= QRNFS_EFAT))
  {
    return table[mode - 1];
  }
  return table[QRN_MODE_PULLDOWNS - 1];
}

// The mode each bar was last given while the menus were not made yet:
// start-up sets the mode long before anything shows a menu.
struct MAPENDING
{
  BOOL  set;
  ULONG mode;
};
MAPENDING maPending[2] = {};             // basic, expert
}  // namespace

OVPULLDOWN *qrnModePulldown(ULONG mode, BOOL expert)
{
  return maModePulldown(qrnMenus(), mode, expert);
}

void qrnAttachFsPulldown()
{
  ENTER();
  BOOL expert = (qrna->expertUi != 0) ? TRUE : FALSE;

  if (!qrnMenusBuilt())
  {
    maPending[expert ? 1 : 0] = {TRUE, qrna->fsMode};
    VRETURN();
  }
  OVMENUBAR *bar = expert ? &qrnMenus().expert : &qrnMenus().basic;

  bar->pulldown[QRN_MENU_SLOT_MODE] = qrnModePulldown(qrna->fsMode, expert);
  VRETURN();
}

void qrnAttachPendingPulldowns(QRNMENUS &menus)
{
  for (int variant = 0; variant < 2; variant++)
  {
    if (maPending[variant].set)
    {
      BOOL       expert = (variant == 1) ? TRUE : FALSE;
      OVMENUBAR *bar    = expert ? &menus.expert : &menus.basic;

      bar->pulldown[QRN_MENU_SLOT_MODE] = maModePulldown(menus, maPending[variant].mode, expert);
      maPending[variant].set = FALSE;
    }
  }
}
