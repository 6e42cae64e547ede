// A NULL-ended list of texts packed into one array of characters when the
// program is compiled.
//
// As an array of pointers every entry is an address the loader relocates, and
// so writes, at each start, also in the runs that never show the texts. The
// packed form holds no address; the pointer list is filled on its first use.
//
//   QRN_PACKED_TEXTS(helpChars, "#000 Title", "", " text", NULL);
//   ovwRegisterHelpText(1, "name", "descr", qrnTextList<helpChars>());
#pragma once

#include <cstddef>
#include <initializer_list>

template <size_t Size, size_t Count>
struct QrnPackedTexts
{
  static constexpr size_t count = Count;
  char                    chars[Size];     // each text followed by its '\0'
};

// Sizes of a list, up to its first NULL.
constexpr size_t qrnPackedSize(std::initializer_list<const char *> texts)
{
  size_t size = 0;
  for (const char *t : texts)
  {
    if (t == nullptr)
    {
      break;
    }
    while (*t++ != '\0')
    {
      size++;
    }
    size++;
  }
  return (size != 0) ? size : 1;
}

constexpr size_t qrnPackedCount(std::initializer_list<const char *> texts)
{
  size_t count = 0;
  for (const char *t : texts)
  {
    if (t == nullptr)
    {
      break;
    }
    count++;
  }
  return count;
}

template <size_t Size, size_t Count>
constexpr QrnPackedTexts<Size, Count> qrnPackTexts(std::initializer_list<const char *> texts)
{
  QrnPackedTexts<Size, Count> packed{};
  size_t                      at = 0;
  for (const char *t : texts)
  {
    if (t == nullptr)
    {
      break;
    }
    do
    {
      packed.chars[at++] = *t;
    } while (*t++ != '\0');
  }
  return packed;
}

#define QRN_PACKED_TEXTS(name, ...)                                                        \
  constexpr auto name = qrnPackTexts<qrnPackedSize({__VA_ARGS__}), qrnPackedCount({__VA_ARGS__})>( \
    {__VA_ARGS__})

// The list as the text users take it: NULL-ended, the texts never to be changed.
template <const auto &Packed>
char **qrnTextList()
{
  static char  *list[Packed.count + 1];    // zero until first use: no page written at start
  static char **made = [] {
    const char *t = Packed.chars;
    for (size_t i = 0; i < Packed.count; i++)
    {
      list[i] = const_cast<char *>(t);
      while (*t++ != '\0')
      {
      }
    }
    return list;
  }();
  return made;
}
