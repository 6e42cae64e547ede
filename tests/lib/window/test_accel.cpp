// Accelerator tables and event hooks on a desktop with injected keys.
#include "tests/lib/window/winharness.h"

#include "lib/window/accel.h"

using namespace wintest;

namespace
{
// Checks how an injected key becomes a message: it stays WM_CHAR or turns into a command or help
// message, depending on the window's own table, the system table and the state of the window.
// Fixture tests bring up a desktop, bind keys, then either inject a key and fetch its message or
// pass a hand-made message to the translation, which rewrites it in place. A translated key also
// queues a footer message for the desktop, so tests count or drain the queue before going on. Key
// candidates and event hooks are tested without the fixture.
class Accel : public Desk
{
protected:
  // The message ovwGetMsg delivers for one injected key.
  OVWQMSG deliver(ULONG code)
  {
    key(code);
    OVWQMSG m = {};
    (void)ovwGetMsg(&m);
    return m;
  }
  size_t footersQueued()
  {
    // queued() hands over the waiting messages and empties the queue, so a count covers what came
    // since the last call. Without that, F6 and F7 in a row would count 1 and then 2.
    size_t n = 0;
    for (const OVWQMSG &m : queued())
    {
      n += (m.msg == WM_SETFOOTER && m.hwnd == OVW_DESKTOP);
    }
    return n;
  }
};
}

TEST_F(Accel, WindowEntriesHideOrFallThroughToTheSystemTable)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE w    = window(desk, 2, 2, 5, 20);
  // Injected keys go to the window in focus, and its table is the one searched first.
  ASSERT_EQ(rc_ok, ovwSetFocus(w));
  // Handle 0 means the system table. F5 and F6 are bound there too, so that the two special window
  // entries differ: OVW_ACCEL_NONE ends the search and the key stays a character, while
  // OVW_ACCEL_UNBOUND lets it go on to 4200.
  ASSERT_EQ(rc_ok, ovwSetAccelerator(0, k_F5, 4100));
  ASSERT_EQ(rc_ok, ovwSetAccelerator(0, k_F6, 4200));
  ASSERT_EQ(rc_ok, ovwSetAccelerator(w, k_F5, OVW_ACCEL_NONE));
  ASSERT_EQ(rc_ok, ovwSetAccelerator(w, k_F6, OVW_ACCEL_UNBOUND));
  ASSERT_EQ(rc_ok, ovwSetAccelerator(w, k_F7, 4300));
  (void)queued();

  struct Case
  {
    ULONG key, msg;
    void *mp1, *mp2;
  } cases[] = {
    {k_F5, WM_CHAR, NULL, (void *)(uintptr_t)k_F5},          // hidden by the window
    {k_F6, WM_COMMAND, (void *)4200, (void *)3},              // falls through
    {k_F7, WM_COMMAND, (void *)4300, (void *)3},              // the window's own
    {k_F1, WM_HELP, NULL, (void *)3},                         // the desktop's help binding
    {k_F8, WM_CHAR, NULL, (void *)(uintptr_t)k_F8},           // bound nowhere
  };
  for (const Case &c : cases)
  {
    OVWQMSG m = deliver(c.key);
    EXPECT_EQ(w, m.hwnd) << ovwKeyDescription(c.key);
    EXPECT_EQ(c.msg, m.msg) << ovwKeyDescription(c.key);
    EXPECT_EQ(c.mp1, m.mp1) << ovwKeyDescription(c.key);
    EXPECT_EQ(c.mp2, m.mp2) << ovwKeyDescription(c.key);
    // A key that was translated leaves one footer message behind, an untouched character none.
    EXPECT_EQ(c.msg == WM_CHAR ? 0u : 1u, footersQueued()) << ovwKeyDescription(c.key);
  }
}

TEST_F(Accel, TranslationEndsTheArrowMode)
{
  OVWHANDLE desk = deskUp();
  // An unbound key must leave the mode as it is; it ends when a binding is found, here the help
  // key.
  ovwa->arrowMode = 1;
  OVWQMSG m = {desk, WM_CHAR, NULL, (void *)(uintptr_t)k_F8};
  EXPECT_FALSE(ovwTranslateAccel(desk, &m));
  EXPECT_EQ(1u, ovwa->arrowMode);
  m = {desk, WM_CHAR, NULL, (void *)(uintptr_t)k_F1};
  EXPECT_TRUE(ovwTranslateAccel(desk, &m));
  EXPECT_EQ(0u, ovwa->arrowMode);
  EXPECT_EQ(1u, footersQueued());
}

TEST_F(Accel, EntryFieldKeepsTypedCharactersOnceTheCursorMoved)
{
  OVWHANDLE desk  = deskUp();
  OVWHANDLE field = window(desk, 20, 0, 1, 40, VISIBLE, OVW_ENTRYFIELD);
  ASSERT_EQ(rc_ok, ovwSetAccelerator(field, '>', 4500));
  ASSERT_EQ(rc_ok, ovwSetAccelerator(field, k_F9, 4600));
  OVWINDOW *data = ovwWindowData(field);
  ASSERT_NE(nullptr, data);

  struct Case
  {
    int16_t cursor;
    ULONG   key, msg;
  } cases[] = {
    {0, '>', WM_COMMAND},
    {3, '>', WM_CHAR},
    {3, k_F9, WM_COMMAND},                   // not a typed character
  };
  for (const Case &c : cases)
  {
    // The cursor is set directly in the window data. At column 0 '>' still works as a command; at
    // column 3 the user is in the middle of text and the same key is typed instead. F9 is a
    // command at either place.
    data->ef.cursorPos = c.cursor;
    OVWQMSG m = {field, WM_CHAR, NULL, (void *)(uintptr_t)c.key};
    (void)ovwTranslateAccel(field, &m);
    EXPECT_EQ(c.msg, m.msg) << c.cursor << " " << c.key;
  }
  (void)queued();
}

TEST_F(Accel, OnlyTheLowNineBitsOfAKeyCount)
{
  OVWHANDLE desk = deskUp();
  // 513 is 512 + 1, so the entry is stored as key 1 and a message with key 1 finds it. The lookup
  // cuts the key in the same way: 512 + k_F1 finds the help binding.
  ASSERT_EQ(rc_ok, ovwSetAccelerator(desk, 513, 4700));
  OVWQMSG m = {desk, WM_CHAR, NULL, (void *)(uintptr_t)1};
  EXPECT_TRUE(ovwTranslateAccel(desk, &m));
  EXPECT_EQ((void *)4700, m.mp1);
  m = {desk, WM_CHAR, NULL, (void *)(uintptr_t)(512 + k_F1)};
  EXPECT_TRUE(ovwTranslateAccel(desk, &m));
  EXPECT_EQ((ULONG)WM_HELP, m.msg);
  (void)queued();
}

TEST_F(Accel, StaleHandlesUseTheSystemTable)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE w    = window(desk, 2, 2, 5, 20);
  ASSERT_EQ(rc_ok, ovwDestroyWindow(w));
  ASSERT_EQ(rc_ok, ovwSetAccelerator(w, k_F4, 4800));            // binds in the system table
  OVWQMSG m = {w, WM_CHAR, NULL, (void *)(uintptr_t)k_F4};
  EXPECT_TRUE(ovwTranslateAccel(w, &m));
  EXPECT_EQ((void *)4800, m.mp1);
  // The message keeps the stale handle although the binding came from the system table; the lookup
  // through the desktop then shows that the entry was not tied to that handle.
  EXPECT_EQ(w, m.hwnd);
  m = {desk, WM_CHAR, NULL, (void *)(uintptr_t)k_F4};
  EXPECT_TRUE(ovwTranslateAccel(desk, &m));
  (void)queued();
}

TEST(AccelCandidate, KeysListsAndMenusKeep)
{
  struct Case
  {
    ULONG key;
    BOOL  candidate;
  } cases[] = {
    {0, TRUE},        {c_A, FALSE},     {2, TRUE},       {c_C, FALSE},    {5, FALSE},
    {6, TRUE},        {14, TRUE},       {15, FALSE},     {8, FALSE},      {13, FALSE},
    {26, TRUE},       {27, FALSE},      {'A', FALSE},    {'<', TRUE},     {'>', TRUE},
    {'=', FALSE},     {254, FALSE},     {255, TRUE},     {270, TRUE},     {s_TAB, FALSE},
    {a_U, FALSE},     {a_C, FALSE},     {k_F1, TRUE},    {k_F10, TRUE},   {k_UP, FALSE},
    {k_DELETE, FALSE}, {340, TRUE},     {a_F5, FALSE},   {365, TRUE},     {a_F10, FALSE},
    {c_LEFT, FALSE},  {c_HOME, FALSE},  {376, TRUE},     {k_F11, FALSE},  {k_F12, FALSE},
    {391, TRUE},      {394, TRUE},      {395, FALSE},    {431, FALSE},    {432, TRUE},
    {511, TRUE},
  };
  // The table probes both sides of the range limits, for example 394 and 395, or 431 and 432, so a
  // limit moved by one shows up here.
  for (const Case &c : cases)
  {
    EXPECT_EQ(c.candidate, ovwIsAccelCandidate(c.key)) << c.key;
  }
}

TEST(EventHooks, AttachDetachAndQuery)
{
  struct Step
  {
    // Attach and detach share one signature, so one table can mix them. The steps build on each
    // other: the second and third fail because the first still holds hook 1, so their order
    // matters.
    ULONG (*op)(ULONG, OVWHANDLE);
    ULONG     hook;
    OVWHANDLE hwnd;
    ULONG     rc;
  } steps[] = {
    {ovwAttachEventHook, 1, 0x1234, rc_ok},
    {ovwAttachEventHook, 1, 0x5678, rc_failed},      // taken
    {ovwAttachEventHook, 1, 0x1234, rc_failed},      // also by the same window
    {ovwDetachEventHook, 1, 0x5678, rc_failed},      // not the attached window
    {ovwAttachEventHook, 10, 0x1234, rc_invalid_data},
    {ovwDetachEventHook, 10, 0x1234, rc_invalid_data},
    {ovwAttachEventHook, 9, 0x9999, rc_ok},
  };
  for (const Step &s : steps)
  {
    EXPECT_EQ(s.rc, s.op(s.hook, s.hwnd)) << s.hook << " " << s.hwnd;
  }
  EXPECT_EQ((OVWHANDLE)0x1234, ovwQueryEventHook(1));
  EXPECT_EQ((OVWHANDLE)0x9999, ovwQueryEventHook(9));
  // An invalid hook number answers 0, the same as a free hook.
  EXPECT_EQ((OVWHANDLE)0, ovwQueryEventHook(10));
  // The hooks stay attached beyond this test, and these handles belong to no window, so both are
  // released.
  EXPECT_EQ(rc_ok, ovwDetachEventHook(1, 0x1234));
  EXPECT_EQ(rc_ok, ovwDetachEventHook(9, 0x9999));
  EXPECT_EQ((OVWHANDLE)0, ovwQueryEventHook(1));
}
