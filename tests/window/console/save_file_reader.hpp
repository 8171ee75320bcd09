// A reader of the graphics save file written from the file's description, for the tests: the
// base-80 code, the header, the records and the pieces they hold. Records are cut only between
// pieces, so the reader joins them and takes the pieces one after the other, noting where each
// ends; a record end that falls inside a piece is a fault of the file.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace braxo::testing_support {

// Code value of a character: 0..9 the digits, 10..23 the capitals BGIJKMOQRUVXYZ, 24..49 the
// lower-case letters, 50..79 the signs in this order: ! " $ % ^ & ( ) , . / < > ? - = + _ [ ] { }
// ; : @ # ~ \ | `.  -1 for a character outside the code.
inline int code_value(char c) {
  static const std::string capitals = "BGIJKMOQRUVXYZ";
  static const std::string signs = "!\"$%^&(),./<>?-=+_[]{};:@#~\\|`";
  if (c >= '0' && c <= '9') return c - '0';
  if (std::size_t k = capitals.find(c); k != std::string::npos) return 10 + static_cast<int>(k);
  if (c >= 'a' && c <= 'z') return 24 + (c - 'a');
  if (std::size_t k = signs.find(c); k != std::string::npos) return 50 + static_cast<int>(k);
  return -1;
}

struct SaveItem {
  char kind = ' ';  // F picture, L line, T text, P polygon, S logo, E end
  // Attributes in force: colour, line style, size class, width, height, direction.
  int colour = 0, style = 0, size = 0, width = 0, height = 0, direction = 0;
  std::vector<int> numbers;  // F: picture number; L: x1 y1 x2 y2; T: x y; P: n fill flag frame
                             // then x y per point; S: x y size
  std::string text;          // T: the text; F: the picture title
};

struct SaveFile {
  bool ok = true;
  std::string error;
  std::string title;
  std::vector<SaveItem> items;
};

inline SaveFile read_save_file(const std::vector<std::string>& records) {
  SaveFile f;
  auto fail = [&f](const std::string& why) {
    if (f.ok) f.error = why;
    f.ok = false;
  };
  const std::string head = "00** LUMBIX SAVE FILE";
  if (records.empty() || records[0].compare(0, head.size(), head) != 0) {
    fail("no header");
    return f;
  }
  std::size_t first = 1;
  std::string title_line = records[0].substr(head.size());
  if (title_line.empty() && records.size() > 1) title_line = records[first++];
  if (title_line.compare(0, 3, " * ") == 0) f.title = title_line.substr(3);

  std::string s;
  std::set<std::size_t> record_ends;
  for (std::size_t r = first; r < records.size(); ++r) {
    if (records[r].size() > 80) fail("record over 80 characters");
    s += records[r];
    record_ends.insert(s.size());
  }
  std::set<std::size_t> piece_ends;
  std::size_t p = 0;
  auto end_piece = [&] { piece_ends.insert(p); };
  auto c1 = [&]() {
    if (p >= s.size()) {
      fail("cut short");
      return 0;
    }
    const int v = code_value(s[p++]);
    if (v < 0) fail("not a code character");
    return v;
  };
  auto c2 = [&]() {
    const int high = c1();
    return 80 * high + c1();
  };
  SaveItem state;
  while (f.ok && p < s.size()) {
    const char letter = s[p++];
    SaveItem item = state;
    item.kind = letter;
    item.numbers.clear();
    item.text.clear();
    switch (letter) {
      case 'F': {
        item.numbers.push_back(c1());
        end_piece();
        // A title follows when the next character is a code character, not a record letter.
        if (p < s.size() && code_value(s[p]) >= 0) {
          const int length = c1();
          end_piece();
          item.text = s.substr(p, static_cast<std::size_t>(length));
          p += static_cast<std::size_t>(length);
          end_piece();
        }
        f.items.push_back(item);
        continue;
      }
      case 'C': state.colour = c1(); break;
      case 'D': state.style = c1(); break;
      case 'N': state.size = c1(); break;
      case 'W': state.width = c1(); break;
      case 'H': state.height = c1(); break;
      case 'A': state.direction = c2(); break;
      case 'L':
        for (int k = 0; k < 4; ++k) item.numbers.push_back(c2());
        f.items.push_back(item);
        break;
      case 'T': {
        item.numbers.push_back(c2());
        item.numbers.push_back(c2());
        const int length = c1();
        end_piece();
        if (p + static_cast<std::size_t>(length) > s.size()) fail("text cut short");
        item.text = s.substr(p, static_cast<std::size_t>(length));
        p += static_cast<std::size_t>(length);
        f.items.push_back(item);
        break;
      }
      case 'P': {
        const int n = c2();
        item.numbers = {n, c1(), c1(), c1()};
        for (int k = 0; k < n && f.ok; ++k) {
          end_piece();
          item.numbers.push_back(c2());
          item.numbers.push_back(c2());
        }
        f.items.push_back(item);
        break;
      }
      case 'S':
        if (p >= s.size() || s[p++] != '1') fail("logo piece without 1");
        for (int k = 0; k < 3; ++k) item.numbers.push_back(c2());
        f.items.push_back(item);
        break;
      case 'E': f.items.push_back(item); break;
      default: fail(std::string("unknown record letter ") + letter);
    }
    end_piece();
  }
  for (std::size_t e : record_ends)
    if (!piece_ends.contains(e)) fail("a record ends inside a piece at " + std::to_string(e));
  return f;
}

}  // namespace braxo::testing_support
