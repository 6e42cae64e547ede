// Command-line substitution: what a line becomes, whether it is to be
// executed, the errors it reports; and the display form of a line.
#include <string>

#include <gtest/gtest.h>

#include "lib/print.h"
#include "lib/strings.h"
#include "tests/lib/dump_capture.h"
#include "tests/lib/script/script_testing.h"

using namespace scripttest;

namespace
{
// What one call of ovsResolveExpressions left behind, copied into strings so that it outlives the
// local buffers of resolve().
struct Sub
{
  ULONG       rc;
  std::string text;
  std::string message;
};

// Resolves a copy of the line in place and returns code, text and message together. The size is
// the limit told to the function, not that of the buffer, so a test can provoke an overflow with a
// small value.
Sub resolve(const char *line, ULONG syntaxCheck = 0, ULONG size = 512)
{
  char buffer[1024];
  char message[160];
  Sub  s;

  OvCopy(buffer, line, sizeof(buffer));
  // Filled with a non-zero byte, so that an empty message proves the function itself cleared it.
  memset(message, 'Z', sizeof(message));
  // The buffer is passed twice: first as the reference from which error columns are counted, then
  // as the text to be rewritten.
  s.rc      = ovsResolveExpressions(buffer, 0, syntaxCheck, buffer, size, message);
  s.text    = buffer;
  s.message = message;
  return s;
}

struct Case
{
  const char *line;
  // rc_pending means that the resolved text is a command still to be executed, rc_ok that nothing
  // is to run; other codes are errors.
  ULONG       rc;
  const char *result;         // the resolved text, or the message for an error
};

using Substitution = Pool;

// Lines resolved in order in one pool, so later lines see earlier assignments.
TEST_F(Substitution, LinesAndWhetherTheyRun)
{
  // The order of rows matters. $i starts undefined: "say $i++" gives the empty text and leaves 1,
  // "say $i++ $i" gives "1 2", and "$i++" alone gives 2 and leaves 3, the value checked at the
  // end. In "1 . 2 + 3" the operators go from left to right: "12" + 3 is 15.
  static const Case cases[] = {
    {"$x = 6 * 7", rc_ok, "42"},                         // only an assignment: nothing runs
    {"say answer $x", rc_pending, "say answer 42"},
    {"say {{ 1 . 2 + 3 }}", rc_pending, "say 15"},
    {"say cost $$5", rc_pending, "say cost $5"},
    {"say {{ 'ab' X 3 }}", rc_pending, "say ababab"},
    {"say {{ $_ovslevel }}", rc_pending, "say 0"},
    {"say $x -v", rc_pending, "say 42 -v"},              // the option stays text
    {"say $x + 1 items", rc_pending, "say 43 items"},
    {"say $x; note", rc_pending, "say 42; note"},
    {"$a = 1 $b = 2", rc_pending, "1 2"},                // the blank between is text
    {"$a = 1, $b = 2", rc_ok, "2"},                      // the comma operator is not
    {"  $a = 3", rc_ok, "  3"},
    {"$a = 4 ; why", rc_ok, "4 ; why"},
    {"{{ $c = 5 }}", rc_pending, "5"},                   // braces always mark
    {"say {{ 1 }} and $c", rc_pending, "say 1 and 5"},
    {"say $x}}", rc_pending, "say 42"},
    {"say $i++", rc_pending, "say "},                    // undefined is the empty text
    {"say $i++ $i", rc_pending, "say 1 2"},
    {"$i++", rc_ok, "2"},
    {"echo $ 5 $1 a{b} c{", rc_pending, "echo $ 5 $1 a{b} c{"},
    {"$$", rc_ok, "$"},
    {"", rc_ok, ""},
    {"   ", rc_ok, "   "},
    {"; a comment", rc_ok, "; a comment"},
    {"cmd", rc_pending, "cmd"},
  };

  for (const Case &c : cases)
  {
    Sub s = resolve(c.line);

    EXPECT_EQ(s.rc, c.rc) << c.line << " -> " << s.text;
    EXPECT_EQ(s.text, c.result) << c.line;
    if (s.rc != rc_ok)
    {
      // This table has no error rows, so a code other than rc_ok is rc_pending here and must come
      // with an empty message.
      EXPECT_EQ(s.message[0], 0) << c.line;
    }
  }
  EXPECT_EQ(scalar("a"), "4");
  EXPECT_EQ(scalar("b"), "2");
  EXPECT_EQ(scalar("c"), "5");
  EXPECT_EQ(scalar("i"), "3");
}

TEST_F(Substitution, ErrorsLeaveTheLineAndExplain)
{
  // Columns count from 1: in "say {{ 7 / 0 }}" the 7 is character 8. In "say $x Xmas" the X is
  // taken as the repeat operator, which leaves 'mas' as a bad operand at column 9.
  static const Case cases[] = {
    {"say {{ 7 / 0 }}", rc_invalid_data, "Line 0, ERROR near column 8: Divide by zero in '7 / 0 }}'"},
    {"$_x = 1", RC_READ_ONLY_OBJECT, "Line 0, ERROR near column 1: Variable '_x' is read-only!"},
    {"say $x} more", rc_syntax_error, "Line 0, ERROR near column 7: Missing 2nd bracket from '}}'\n"},
    {"say {{ 1 2 }}", rc_syntax_error, "Line 0, ERROR near column 10: Missing '}}' or missing operator\n"},
    {"say {{ 1 ", rc_syntax_error, "Line 0, ERROR near column 10: Missing '}}' or missing operator\n"},
    {"say $x Xmas", rc_error, "Line 0, ERROR near column 9: Invalid operand 'mas'"},
    {"a $y = 1 {{ 1/0 }}", rc_invalid_data, "Line 0, ERROR near column 13: Divide by zero in '1/0 }}'"},
  };

  for (const Case &c : cases)
  {
    Sub s = resolve(c.line);

    EXPECT_EQ(s.rc, c.rc) << c.line;
    // An error must leave the text as it was, even when an earlier part of the line was already
    // evaluated.
    EXPECT_EQ(s.text, c.line);
    EXPECT_EQ(s.message, c.result) << c.line;
  }
  EXPECT_EQ(scalar("y"), "1");                  // what ran before the error stays done
}

TEST_F(Substitution, ErrorColumnsCountFromTheReference)
{
  char  whole[64] = "first#say {{ 1 / 0 }}";
  char  piece[64] = "say {{ 1 / 0 }}";
  char  message[160];
  const char *ref = whole;                     // the piece stands at offset 6 of the line

  // The column is the distance from ref, not from the piece: 8 within the piece plus 6 before it
  // gives 14. The size is 58 because 6 of the 64 bytes lie ahead of the piece.
  EXPECT_EQ(ovsResolveExpressions(ref, 3, 0, whole + 6, 58, message), rc_invalid_data);
  EXPECT_STREQ(message, "Line 3, ERROR near column 14: Divide by zero in '1 / 0 }}'");
  EXPECT_EQ(ovsResolveExpressions(piece, 3, 0, piece, 64, message), rc_invalid_data);
  EXPECT_STREQ(message, "Line 3, ERROR near column 8: Divide by zero in '1 / 0 }}'");
}

TEST_F(Substitution, SyntaxCheckChangesNothing)
{
  // With the syntax check on, the line is parsed but neither rewritten nor evaluated, so the
  // assignment must not create $x, and the result is rc_ok where a real run would give rc_pending.
  Sub s = resolve("say $x {{ $x = 9 }}", 1);

  EXPECT_EQ(s.rc, rc_ok);
  EXPECT_EQ(s.text, "say $x {{ $x = 9 }}");
  EXPECT_EQ(scalar("x"), "<none>");
  // A missing operand is still found, as that needs no evaluation.
  EXPECT_EQ(resolve("say {{ 1 + }}", 1).rc, rc_error);
}

TEST_F(Substitution, TooLargeIsAnError)
{
  static const Case cases[] = {
    {"say 1234567", rc_invalid_data, "Resolved string too large!\n"},
    {"say {{ 'abcdefgh' }}", rc_invalid_data, "Resolved string too large!\n"},
    {"{{ 'ab' X 9 }}", rc_invalid_data, "Resolved string too large!\n"},
    {"say 123", rc_pending, "say 123"},
  };

  for (const Case &c : cases)
  {
    // The limit of 8 includes the terminating zero: "say 123" has 7 characters and just fits. The
    // failing rows exceed it by plain text, by an inserted value and by a repeated string.
    Sub s = resolve(c.line, 0, 8);

    EXPECT_EQ(s.rc, c.rc) << c.line;
    if (c.rc == rc_pending)
    {
      EXPECT_EQ(s.text, c.result);
    }
    else
    {
      EXPECT_NE(s.message.find(c.result), std::string::npos) << s.message;
      EXPECT_EQ(s.text, c.line);
    }
  }
}

TEST_F(Substitution, UnknownVariableWithPedanticSwitch)
{
  // Without this switch an undefined variable becomes the empty text; with it the same reference
  // is an error.
  Switches sw("-p");
  Sub      s = resolve("say $nosuch");

  EXPECT_EQ(s.rc, rc_failed);
  EXPECT_EQ(s.message, "Line 0, ERROR near column 5: Variable 'nosuch' does not exist");
}

TEST_F(Substitution, DebugNamesThePieces)
{
  Switches     sw("-debug");
  PrintCapture cap;

  // The single { is reported as a piece of its own, since only a second one would have opened an
  // expression.
  resolve("a $$ b { $c");
  const std::string &out = cap.text();
  EXPECT_NE(out.find("LITTERAL  'a '\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ESCAPED$  '$'\n"), std::string::npos) << out;
  EXPECT_NE(out.find("LITTERAL  '{'\n"), std::string::npos) << out;
}

class Display : public Pool
{
protected:
  // The expected texts are plain, so ANSI mode is off during the test. The old mode is kept and
  // put back before the pool is torn down, so that later tests find it unchanged.
  void SetUp() override
  {
    Pool::SetUp();
    saved_ = OvGetAnsiMode();
    OvSetAnsiMode(OV_ANSI_OFF);
  }
  void TearDown() override
  {
    OvSetAnsiMode(saved_);
    Pool::TearDown();
  }

  // Checks the return code itself and returns the text, which is compared for failing lines too.
  std::string show(const char *line, ULONG expectRc = rc_ok, ULONG size = 512)
  {
    char out[1024];

    EXPECT_EQ(ovsResolveVariables(line, out, size), expectRc) << line;
    return out;
  }

private:
  BYTE saved_ = 0;
};

TEST_F(Display, ReferencesShowTheirValues)
{
  // The result here is the display form even when the code is an error, never a message. A value
  // follows its reference as {=42}, with strings in quotes; {=?} stands for an unknown variable,
  // {=[]} for an array named without an index and {=!} for a reference that cannot be parsed.
  static const Case cases[] = {
    {"echo $x and $t", rc_ok, "echo $x{=42} and $t{='hi'}"},
    {"$nosuch end", rc_failed, "$nosuch{=?} end"},
    {"$_d_size x", RC_BAD_FILENAME, "$_d_size{=[]} x"},
    {"$_d_size[2] $$ $ 1", rc_ok, "$_d_size[2]{=200} $ $ 1"},
    {"$a[$i++] ok", rc_failed, "$a[$i++]{=?} ok"},
    {"$a[1 end", rc_syntax_error, "e{=!}nd"},
    {"x $a[", rc_error, "x {=!}"},
  };

  setNumber("x", 42);
  EXPECT_EQ(resolve("$t = 'hi'").rc, rc_ok);
  for (const Case &c : cases)
  {
    EXPECT_EQ(show(c.line, c.rc), c.result);
  }
  EXPECT_EQ(scalar("i"), "<none>");             // shown, never changed
}

TEST_F(Display, FullOutputIs207)
{
  setNumber("x", 42);
  // "echo $x{=42}" does not fit into 8 bytes. The 5 characters that remain are as many as "echo "
  // has, so the reference is not shown in part. On the next line "echo" fits exactly, with its
  // terminating zero as the fifth byte.
  EXPECT_EQ(show("echo $x", rc_invalid_data, 8).size(), 5u);
  EXPECT_EQ(show("echo", rc_ok, 5), "echo");
}
}
