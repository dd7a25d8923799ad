#pragma once
// Where the game's Lua finds a tuning key. The text is read as Lua 5.1 reads it: comments
// ("--", "--[[ ]]", "--[==[ ]==]") and strings (quoted and long ones) are no code, and of
// all the places a key's text stands the one that counts is the assignment the game uses:
// the last field of that name in the TUNING table constructor, or a later
// TUNING.NAME = assignment; for a "local " key the last such local definition in scope
// where the table is built.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lk::editor {

class LuaScan {
 public:
  explicit LuaScan(std::string_view text);

  // Byte position of the key's text at the assignment the game uses; npos when the game
  // has no such assignment. A leading blank of the key stands for "the name starts
  // here" (a tab, a point or a bracket before it is as good as a blank).
  size_t Locate(std::string_view key) const;

  // The first byte in [from, limit) where a comment or a string begins; limit when
  // none does. A value ends there: its write never reaches into one.
  size_t CodeEnd(size_t from, size_t limit) const;

 private:
  enum class Kind { Name, Number, String, Op };
  struct Token {
    Kind kind;
    size_t begin, end;
    int block;  // innermost function/do/if/repeat block (0 is the chunk)
    int encl;   // token index of the enclosing bracket opened in the same block; -1
  };
  struct Constructor {
    int open;   // token index of its '{'
    int close;  // token index of its '}' (the last token when it is not closed)
    int block;
  };

  void Lex();
  void Structure();
  bool Is(int t, Kind k, std::string_view s) const;
  bool Within(int block, int outer) const;  // block is outer or lies inside it

  std::string_view text_;
  std::vector<Token> tokens_;
  std::vector<std::pair<size_t, size_t>> noCode_;  // comments and strings, in order
  std::vector<int> parent_;                         // block -> enclosing block
  std::vector<Constructor> tables_;                 // TUNING = { ... }, in order
};

}  // namespace lk::editor
