// The variable pool: levels, name spaces, arrays and hashes, host names,
// constants and the dump.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/lib/dump_capture.h"
#include "tests/lib/script/script_testing.h"

using namespace scripttest;

namespace
{
// A number value is not released by the tests that make one, while a value from key() holds text
// and goes to ovsVal2Zero before its test ends.
OVSVALUE num(LLONG n)
{
  OVSVALUE v = {};

  ovsValSetNum(&v, n);
  return v;
}

// The length excludes the terminating zero. EXPECT is used because the fatal ASSERT macros need a
// function that returns void. The caller releases the value with ovsVal2Zero.
OVSVALUE key(const char *text)
{
  OVSVALUE v = {};

  EXPECT_EQ(ovsValSetText(&v, text, (ULONG)strlen(text)), rc_ok);
  return v;
}

// "k" and the number, built without operator+ on a temporary (which g++ 12
// mistakes for an overlapping copy).
std::string keyName(int i)
{
  std::string name = "k";

  name += std::to_string(i);
  return name;
}

// Reads a variable and renders the result so that its kind shows: text in single quotes, a plain
// decimal number, or undef. Text '5' and number 5 therefore compare as different. A read that is
// meant to fail passes its code in expectRc and is rendered all the same.
std::string element(char sigil, const char *name, OVSVALUE *index, ULONG expectRc = rc_ok)
{
  OVSVALUE    v = {};
  std::string s;

  EXPECT_EQ(ovsGetVariable(sigil, name, index, &v), expectRc) << name;
  // v starts zeroed, so a failing read that leaves it untouched ends up in the undef branch.
  if (v.str != nullptr)
  {
    s = std::string("'") + v.str + "'";
  }
  else if (v.defined == 0)
  {
    s = "undef";
  }
  else
  {
    s = std::to_string((long long)v.num);
  }
  ovsVal2Zero(&v);
  return s;
}

using VarPool = Pool;

TEST_F(VarPool, InnerLevelShadowsAndTheOuterValueComesBack)
{
  setNumber("x", 1);
  ASSERT_EQ(ovsAddVarPoolLevel(), rc_ok);
  EXPECT_EQ(scalar("x"), "1");                 // outer levels are read
  setNumber("x", 2);                           // but written only inside
  EXPECT_EQ(scalar("x"), "2");
  EXPECT_EQ(scalar("_ovslevel"), "1");
  ovsDelVarPoolLevel();
  EXPECT_EQ(scalar("x"), "1");
  EXPECT_EQ(scalar("_ovslevel"), "0");
}

// The inner delete reports rc_ok although x exists only at level 0, and x is still there once the
// level is gone. The same call repeated at level 0 does remove it.
TEST_F(VarPool, DeletingFromInsideLeavesOuterVariables)
{
  setNumber("x", 1);
  ASSERT_EQ(ovsAddVarPoolLevel(), rc_ok);
  EXPECT_EQ(ovsDelVariable('$', "x", nullptr), rc_ok);
  ovsDelVarPoolLevel();
  EXPECT_EQ(scalar("x"), "1");
  EXPECT_EQ(ovsDelVariable('$', "x", nullptr), rc_ok);
  EXPECT_EQ(scalar("x"), "<none>");
}

TEST_F(VarPool, NamesIgnoreCaseHashKeysDoNot)
{
  OVSVALUE upper = key("K");
  OVSVALUE lower = key("k");
  OVSVALUE one   = num(1);
  OVSVALUE two   = num(2);

  setNumber("Name", 5);
  EXPECT_EQ(scalar("NAME"), "5");
  ASSERT_EQ(ovsSetVariable('$', "h", &upper, &one), rc_ok);
  ASSERT_EQ(ovsSetVariable('$', "H", &lower, &two), rc_ok);
  // The hash sigil without an index gives the number of keys. Two means that "h" and "H" named one
  // hash, while "K" and "k" became separate keys in it.
  EXPECT_EQ(element('%', "h", nullptr), "2");
  EXPECT_EQ(element('$', "h", &upper), "1");
  EXPECT_EQ(element('$', "h", &lower), "2");
  ovsVal2Zero(&upper);
  ovsVal2Zero(&lower);
}

// The type of the index picks the name space: no index is the scalar, the number 0 an array
// element and the text "0" a hash key. All three share the name x and keep their own values 5, 10
// and 20.
TEST_F(VarPool, ScalarsArraysAndHashesAreThreeNameSpaces)
{
  OVSVALUE zero = num(0);
  OVSVALUE k    = key("0");
  OVSVALUE a    = num(10);
  OVSVALUE b    = num(20);

  setNumber("x", 5);
  ASSERT_EQ(ovsSetVariable('$', "x", &zero, &a), rc_ok);
  ASSERT_EQ(ovsSetVariable('$', "x", &k, &b), rc_ok);
  EXPECT_EQ(scalar("x"), "5");
  EXPECT_EQ(element('$', "x", &zero), "10");
  EXPECT_EQ(element('$', "x", &k), "20");
  ovsVal2Zero(&k);
}

TEST_F(VarPool, ArrayGrowsWithEmptySlotsAndRemovedValuesReadUndefined)
{
  OVSVALUE i3  = num(3);
  OVSVALUE i1  = num(1);
  OVSVALUE i7  = num(7);
  OVSVALUE neg = num(-1);
  OVSVALUE one = num(1);

  // Storing at index 3 of a new array makes four elements, 0 to 3, with the first three undefined.
  ASSERT_EQ(ovsSetVariable('$', "a", &i3, &one), rc_ok);
  EXPECT_EQ(element('@', "a", nullptr), "4");
  EXPECT_EQ(element('$', "a", &i1), "undef");
  EXPECT_EQ(element('$', "a", &neg), "undef");
  EXPECT_EQ(element('$', "a", &i7), "undef");   // beyond the end: no failure
  EXPECT_EQ(ovsDelVariable('$', "a", &i3), rc_ok);
  EXPECT_EQ(element('$', "a", &i3), "undef");
  EXPECT_EQ(element('@', "a", nullptr), "4");   // the element stays
  // Deleting past the end succeeds and extends the array as a store would: index 7 takes it from 4
  // to 8 elements.
  EXPECT_EQ(ovsDelVariable('$', "a", &i7), rc_ok);
  EXPECT_EQ(element('@', "a", nullptr), "8");
  EXPECT_EQ(ovsSetVariable('$', "a", &neg, &one), rc_ok);
  EXPECT_EQ(element('@', "a", nullptr), "8");   // a negative index stores nothing
}

// Differs from the existing array above, whose size a negative index left at 8: here the array is
// created by the call, with element 0 present but undefined, and the value 1 is stored nowhere.
TEST_F(VarPool, NegativeIndexOnANewArrayMakesOneEmptyElement)
{
  OVSVALUE neg = num(-5);
  OVSVALUE one = num(1);
  OVSVALUE i0  = num(0);

  ASSERT_EQ(ovsSetVariable('$', "n", &neg, &one), rc_ok);
  EXPECT_EQ(element('@', "n", nullptr), "1");
  EXPECT_EQ(element('$', "n", &i0), "undef");
}

// The index 4000000000 is above the signed 32-bit limit of 2147483647 but still fits in 32
// unsigned bits. The failed store must not leave an array behind, so even reading the count fails.
TEST_F(VarPool, HugeIndexIsOutOfMemoryNotACrash)
{
  OVSVALUE big = num(4000000000LL);
  OVSVALUE one = num(1);

  EXPECT_EQ(ovsSetVariable('$', "a", &big, &one), rc_alloc_error);
  EXPECT_EQ(element('@', "a", nullptr, rc_failed), "undef");   // nothing half made
  setNumber("b", 0);
  EXPECT_EQ(ovsSetVariable('$', "c", &one, &one), rc_ok);
  // Since a delete beyond the end extends the array, it can run out of memory just like a store.
  EXPECT_EQ(ovsDelVariable('$', "c", &big), rc_alloc_error);
}

TEST_F(VarPool, ArrayIndexingDoesNotWalkTheElements)
{
  // Walking to each element would take about 50000 steps on average, so some 5 billion for each of
  // the two loops.
  const LLONG count = 100000;               // a walk per index would take minutes
  OVSVALUE    index = {};
  OVSVALUE    value = {};
  LLONG       sum   = 0;
  auto        start = std::chrono::steady_clock::now();

  for (LLONG i = 0; i < count; i++)
  {
    ovsValSetNum(&index, i);
    ovsValSetNum(&value, i);
    ASSERT_EQ(ovsSetVariable('$', "big", &index, &value), rc_ok);
  }
  for (LLONG i = 0; i < count; i++)
  {
    ovsValSetNum(&index, i);
    ASSERT_EQ(ovsGetVariable('$', "big", &index, &value), rc_ok);
    sum += value.num;
  }
  // The sum is 100000 * 99999 / 2 = 4999950000, which no longer fits in 32 bits, hence LLONG.
  EXPECT_EQ(sum, count * (count - 1) / 2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(VarPool, StoredValuesAreCopiesAndAlwaysDefined)
{
  OVSVALUE text  = key("hello");
  OVSVALUE undef = {};

  ASSERT_EQ(ovsSetVariable('$', "t", nullptr, &text), rc_ok);
  text.str[0] = 'J';
  EXPECT_EQ(scalar("t"), "hello");
  ASSERT_EQ(ovsSetVariable('$', "u", nullptr, &undef), rc_ok);
  // An undefined value is stored as the number 0. Had the pool kept it undefined, element() would
  // return undef.
  EXPECT_EQ(element('$', "u", nullptr), "0");
  ovsVal2Zero(&text);
}

TEST_F(VarPool, HostNamesReadThroughTheProviderAndAreReadOnly)
{
  OVSVALUE two = num(2);
  OVSVALUE one = num(1);

  // Counts the reads that reach the provider. The six that follow, failing ones included, cost one
  // call each.
  providerCalls = 0;
  EXPECT_EQ(element('$', "_retc", nullptr), "7");
  EXPECT_EQ(element('$', "_name", nullptr), "'disk one'");     // its storage is released
  EXPECT_EQ(element('$', "_label", nullptr), "'static'");      // static text is copied
  EXPECT_EQ(element('$', "_d_size", &two), "200");
  EXPECT_EQ(element('$', "_d_size", nullptr, RC_BAD_FILENAME), "undef");
  EXPECT_EQ(element('$', "_nosuch", nullptr, rc_failed), "undef");
  EXPECT_EQ(providerCalls, 6);
  EXPECT_EQ(element('$', "_OVSlevel", nullptr), "0");
  EXPECT_EQ(element('$', "_ovsother", nullptr, rc_failed), "undef");
  EXPECT_EQ(providerCalls, 6);                                  // the pool's own names

  EXPECT_EQ(ovsSetVariable('$', "_x", nullptr, &one), RC_READ_ONLY_OBJECT);
  EXPECT_EQ(ovsSetVariable('$', "_ovslevel", nullptr, &one), RC_READ_ONLY_OBJECT);
  // _rc is the host-style name that accepts a store, in either case, yet it still cannot be
  // deleted.
  EXPECT_EQ(ovsSetVariable('$', "_RC", nullptr, &one), rc_ok);
  EXPECT_EQ(element('$', "_rc", nullptr), "1");
  EXPECT_EQ(ovsDelVariable('$', "_rc", nullptr), RC_READ_ONLY_OBJECT);
  EXPECT_EQ(element('$', "_rc", nullptr), "1");
}

TEST_F(VarPool, WithoutProviderHostNamesAreUnknown)
{
  // The fixture's pool has to be ended before one without a provider can be set up.
  ovsTermVariablePool();
  ASSERT_EQ(ovsInitVariablePool(nullptr), rc_ok);
  EXPECT_EQ(element('$', "_retc", nullptr, rc_failed), "undef");
  OVSVALUE v = {};
  // The same word gives 231 in the Constants test, so it needs the provider. Without one the
  // result is rc_error, not the rc_failed of an unknown word.
  EXPECT_EQ(ovsGetConstant("rc_value_error", &v), rc_error);
}

// These sigils serve for counts and for deleting a whole hash; a store goes through '$', with the
// index choosing array or hash.
TEST_F(VarPool, SetOfUnknownArrayOrHashSigilFails)
{
  OVSVALUE one = num(1);

  EXPECT_EQ(ovsSetVariable('@', "a", &one, &one), rc_failed);
  EXPECT_EQ(ovsSetVariable('%', "h", nullptr, &one), rc_failed);
}

TEST_F(VarPool, HashElementsCannotBeDeletedButTheHashCan)
{
  OVSVALUE k   = key("k");
  OVSVALUE one = num(1);

  ASSERT_EQ(ovsSetVariable('$', "h", &k, &one), rc_ok);
  EXPECT_EQ(ovsDelVariable('$', "h", &k), rc_failed);
  EXPECT_EQ(ovsDelVariable('%', "h", nullptr), rc_ok);
  EXPECT_EQ(element('%', "h", nullptr, rc_failed), "undef");
  ovsVal2Zero(&k);
}

TEST_F(VarPool, Constants)
{
  // rc is the result of the lookup and value the constant found: the word "rc_failed" is looked up
  // with rc_ok and yields 218. Words match in either case.
  struct Case
  {
    const char *word;
    ULONG       rc;
    LLONG       value;
  };
  static const Case cases[] = {
    {"TRUE", rc_ok, 1},                 {"false", rc_ok, 0},
    {"rc_app_quit", rc_ok, 229},        {"RC_WRITE_PROTECT", rc_ok, 19},
    {"rc_not_a_cmd", rc_ok, 1041},      {"rc_cmd_unknown", rc_ok, 222},
    {"rc_pending", rc_ok, 217},         {"rc_failed", rc_ok, 218},
    {"rc_value_error", rc_ok, 231},     {"rc_custom", rc_ok, 77},     // from the provider
    {"nosuch", rc_failed, 0},
  };

  for (const Case &c : cases)
  {
    OVSVALUE v = {};

    EXPECT_EQ(ovsGetConstant(c.word, &v), c.rc) << c.word;
    if (c.rc == rc_ok)
    {
      EXPECT_EQ(v.num, c.value) << c.word;
      EXPECT_NE(v.defined, 0u);
    }
    ovsVal2Zero(&v);
  }
}

TEST_F(VarPool, ManyHashKeysStayFindableNewestFirstInTheDump)
{
  OVSVALUE v = {};

  for (int i = 0; i < 300; i++)
  {
    OVSVALUE k = key(keyName(i).c_str());

    ovsValSetNum(&v, i);
    ASSERT_EQ(ovsSetVariable('$', "h", &k, &v), rc_ok);
    // The key can be released at once because the pool holds its own copy; the lookups below build
    // fresh ones.
    ovsVal2Zero(&k);
  }
  for (int i = 0; i < 300; i += 37)
  {
    OVSVALUE k = key(keyName(i).c_str());

    EXPECT_EQ(element('$', "h", &k), std::to_string(i));
    ovsVal2Zero(&k);
  }
  EXPECT_EQ(element('%', "h", nullptr), "300");

  PrintCapture cap;
  ovsDumpVarPool();
  EXPECT_LT(cap.text().find("h{'k299'}"), cap.text().find("h{'k0'}"));
}

TEST_F(VarPool, DumpShowsLevelsKindsAndValues)
{
  OVSVALUE i1  = num(1);
  OVSVALUE k   = key("key");
  OVSVALUE val = key("text");
  OVSVALUE n   = num(255);

  setNumber("g", 255);
  ASSERT_EQ(ovsAddVarPoolLevel(), rc_ok);
  ASSERT_EQ(ovsSetVariable('$', "s", nullptr, &val), rc_ok);
  ASSERT_EQ(ovsSetVariable('$', "a", &i1, &n), rc_ok);
  ASSERT_EQ(ovsSetVariable('$', "h", &k, &val), rc_ok);

  PrintCapture cap;
  ovsDumpVarPool();
  // Fills with spaces up to width and leaves longer text alone. The comparison comes first because
  // width - size is unsigned and would wrap to a huge count.
  auto pad = [](std::string text, size_t width) { return text + std::string(width > text.size() ? width - text.size() : 0, ' '); };

  // The innermost level is printed first. Array a has two elements, but the undefined a[0] gets no
  // line. A scalar's name takes 30 columns and " <SCALAR>" 9 more, so padding to 40 lines its
  // colon up with those of the elements.
  EXPECT_EQ(cap.text(),
            "\nVariable dump for pool level: 1\n"
            " $" + pad(pad("s", 30) + " <SCALAR>", 40) + " : 'text'\n"
            " @" + pad("a", 30) + " <ARRAY>\n"
            " $" + pad("a[1]", 40) + " : 0x00000000000000ff = 255\n"
            " %" + pad("h", 30) + " <HASH>\n"
            " $" + pad("h{'key'}", 40) + " : 'text'\n"
            "\nVariable dump for pool level: 0\n"
            " $" + pad(pad("g", 30) + " <SCALAR>", 40) + " : 0x00000000000000ff = 255\n");
  ovsVal2Zero(&k);
  ovsVal2Zero(&val);
}
}
