#pragma once
// Settings files as bytes: the parts of the private-profile rules this program relies
// on, done on the file's text so that GBK values survive whatever the system's code page.
//   - section and key names compare without regard to ASCII case;
//   - key and value are trimmed of blanks and tabs, and one pair of enclosing quotes
//     is taken off the value;
//   - a set key is updated in place (first occurrence) or appended to its section,
//     and the section is appended when missing;
//   - removing drops every line of that key in its section.
// Lines the program does not touch keep their bytes and line ends.
#include <optional>
#include <string>

namespace lk::ini {

// The key's value, nullopt when the section or key is missing.
std::optional<std::string> Get(const std::string& text, const std::string& section, const std::string& key);
// The text with key = value written into section.
std::string Set(const std::string& text, const std::string& section, const std::string& key,
                const std::string& value);
// The text without key in section; unchanged (same bytes) when it had none.
std::string Remove(const std::string& text, const std::string& section, const std::string& key);

// A text editor's UTF-8: a byte-order mark, or valid UTF-8 holding at least one
// multibyte sequence (a GBK text with Chinese almost never is).
bool LooksUtf8(const std::string& bytes);
// Same text without a leading UTF-8 byte-order mark.
std::string WithoutBom(const std::string& bytes);

}  // namespace lk::ini
