// Simplified/traditional Chinese conversion of GBK text, and the
// traditional-interface state every window consults before showing a text.
#pragma once

#include <string>

namespace lk {

enum : int { kConvNone = 0, kConvToSimplified = 3, kConvToTraditional = 4 };

// Generated tables (tools/gen_textconv.py): row = lead byte - 0x81, then two
// bytes per trail byte 0x40..0x7E, 0x80..0xFE. A character without a
// counterpart maps to itself.
extern const unsigned char kToTraditional[126][380];
extern const unsigned char kToSimplified[126][380];

// Same byte length out as in: every double-byte GBK character is replaced by
// its table entry, all other bytes stay. Directions other than 3 and 4 copy.
std::string ConvertText(const std::string& gbk, int direction);

// 0 until the interface script has been switched once in this run, then 4
// (to traditional) or 3 (to simplified). Safe to read from any thread.
int CurrentDirection();
void SetCurrentDirection(int dir);  // the toggle sets 3 or 4; 0 is the start state; others ignored

bool TraditionalInterfaceOn();
void SetTraditionalInterface(bool on);

// ConvertText in the current direction.
std::string Convert(const std::string& gbk);
// For texts about to be shown: converted while the traditional interface is
// on, otherwise an unchanged copy.
std::string ShowText(const std::string& gbk);

}  // namespace lk
