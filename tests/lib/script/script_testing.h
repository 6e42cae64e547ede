// What the script tests share: a host-variable provider with a few names
// of each form, a pool set up and closed around every test with a check
// that no memory is left behind, and switches set as the program would.
#pragma once

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/script/script.h"

namespace scripttest
{
inline int providerCalls = 0;

// _retc 7; _name the text "disk one" in storage of its own; _label a
// static text; _d_size an array (index n gives n * 100); the constant
// rc_value_error 231 and rc_custom 77.
inline ULONG provider(const char *name, LLONG index, OVSVALUE *value)
{
  providerCalls++;
  if (index == -2)
  {
    if (strcmp(name, "rc_value_error") == 0)
    {
      value->num = 231;
    }
    else if (strcmp(name, "rc_custom") == 0)
    {
      value->num = 77;
    }
    else
    {
      return rc_failed;
    }
    value->defined = 1;
    return rc_ok;
  }
  if (strcmp(name, "_d_size") == 0)
  {
    if (index < 0)
    {
      return RC_BAD_FILENAME;
    }
    value->num     = index * 100;
    value->defined = 1;
    return rc_ok;
  }
  if (index >= 0)
  {
    return ((strcmp(name, "_retc") == 0) || (strcmp(name, "_name") == 0)) ? (ULONG)RC_BAD_FILENAME : (ULONG)rc_failed;
  }
  if (strcmp(name, "_retc") == 0)
  {
    value->num     = 7;
    value->defined = 1;
    return rc_ok;
  }
  if (strcmp(name, "_name") == 0)
  {
    value->size = 64;
    value->str  = (char *)OvAllocMemory(64, 1);
    strcpy(value->str, "disk one");
    value->len     = 8;
    value->defined = 1;
    return rc_ok;
  }
  if (strcmp(name, "_label") == 0)
  {
    value->str     = (char *)"static";
    value->len     = 6;
    value->defined = 1;
    return rc_ok;
  }
  return rc_failed;
}

// Program switches for one test (e.g. "-p"), dropped again at its end.
class Switches
{
public:
  explicit Switches(const char *items)
  {
    std::string line = std::string("quarn ") + items;

    EXPECT_EQ(OvaParseCommandString(line.c_str(), FALSE, nullptr), rc_ok);
  }
  ~Switches() { OvaDropParsedCommand(TRUE); }
};

class Pool : public ::testing::Test
{
protected:
  void SetUp() override
  {
    before_ = ovMemoryBlocksInUse();
    ASSERT_EQ(ovsInitVariablePool(provider), rc_ok);
  }
  void TearDown() override
  {
    ovsTermVariablePool();
    EXPECT_EQ(ovMemoryBlocksInUse(), before_) << "memory left behind";
  }

private:
  long before_ = 0;
};

struct Result
{
  ULONG       rc;
  std::string text;           // the value as text (numbers in decimal)
  bool        isText;
  bool        defined;
  ULONG       kind;
  std::string error;
  std::string rest;           // the text after where evaluation stopped
};

inline Result eval(const char *expr, BOOL skip = FALSE)
{
  OVSEVAL     ctx;
  const char *cursor = expr;
  Result      r;

  r.rc      = ovsEvaluateExpr(expr, 0, skip, &cursor, &ctx);
  r.isText  = (ctx.value.str != nullptr);
  r.defined = (ctx.value.defined != 0) || r.isText;
  r.kind    = ctx.kind;
  r.error   = ctx.error;
  r.rest    = cursor;
  if (r.isText)
  {
    r.text = ctx.value.str;
  }
  else
  {
    r.text = std::to_string((long long)ctx.value.num);
  }
  ovsVal2Zero(&ctx.value);
  return r;
}

// The value of a scalar, as text; "<none>" when it does not exist.
inline std::string scalar(const char *name)
{
  OVSVALUE    v = {};
  std::string s;

  if (ovsGetVariable('$', name, nullptr, &v) != rc_ok)
  {
    return "<none>";
  }
  s = (v.str != nullptr) ? std::string(v.str) : std::to_string((long long)v.num);
  ovsVal2Zero(&v);
  return s;
}

inline void setNumber(const char *name, LLONG n)
{
  OVSVALUE v = {};

  ovsValSetNum(&v, n);
  ASSERT_EQ(ovsSetVariable('$', name, nullptr, &v), rc_ok);
}
}
