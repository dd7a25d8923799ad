#!/usr/bin/env python3
"""Copies C++ sources for clang, which has no -fexec-charset: every non-ASCII character
inside a narrow string or character literal becomes octal escapes of its GB18030 bytes,
so the literals hold the same GBK bytes as in the GCC builds. Comments and identifiers
stay UTF-8. Usage: gbk_source.py OUT_ROOT SRC_ROOT FILE... (FILE relative to SRC_ROOT);
a copy is rewritten only when its content changes."""
import os
import sys


def escape(ch):
    return "".join("\\%03o" % b for b in ch.encode("gb18030"))


def convert(text, name):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            paren = text.index("(", i)
            delim = text[i + 2:paren]
            j = text.index(")" + delim + '"', paren) + len(delim) + 2
            body = text[i:j]
            if any(ord(ch) > 127 for ch in body):
                sys.exit("%s: a raw string with non-ASCII text cannot be converted" % name)
            out.append(body)
            i = j
        elif c in "\"'":
            prefix_start = i
            while prefix_start > 0 and text[prefix_start - 1] in "uU8L":
                prefix_start -= 1
            prefixed = prefix_start < i and not (prefix_start > 0 and (text[prefix_start - 1].isalnum() or text[prefix_start - 1] == "_"))
            j = i + 1
            lit = [c]
            while j < n and text[j] != c:
                if text[j] == "\\":
                    lit.append(text[j:j + 2])
                    j += 2
                    continue
                ch = text[j]
                if ord(ch) > 127:
                    if prefixed:
                        sys.exit("%s: a prefixed literal with non-ASCII text cannot be converted" % name)
                    lit.append(escape(ch))
                else:
                    lit.append(ch)
                j += 1
            lit.append(c)
            out.append("".join(lit))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main():
    out_root, src_root, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    for rel in files:
        with open(os.path.join(src_root, rel), encoding="utf-8") as f:
            text = convert(f.read(), rel)
        dest = os.path.join(out_root, rel)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        try:
            with open(dest, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        with open(dest, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
