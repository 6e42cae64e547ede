// The bar in use and its mode pulldown.
#include "ui/menus.h"

#include "lib/trace.h"
#include "lib/window/menubar.h"
#include "store/anchor.h"

OVMENUBAR *qrnGetMainMenu()
{
  return (qrna->expertUi != 0) ? &expertmenu : &basic_menu;
}

OVPULLDOWN *qrnModePulldown(ULONG mode, BOOL expert)
{
  OVPULLDOWN *const *table = expert ? qrnExpertModePulldowns : qrnBasicModePulldowns;

  if ((mode >= QRNFS_FDISK) && (mode <= QRNFS_EFAT))
  {
    return table[mode - 1];
  }
  return table[QRN_MODE_PULLDOWNS - 1];
}

void qrnAttachFsPulldown()
{
  ENTER();
  OVMENUBAR *bar = qrnGetMainMenu();

  bar->pulldown[QRN_MENU_SLOT_MODE] = qrnModePulldown(qrna->fsMode, (bar == &expertmenu) ? TRUE : FALSE);
  VRETURN();
}
