// Compiles the readable window picture (data/calcscrn.txt) into the two screen image
// files, colour and monochrome: a window store with the five windows of the animation
// and, in slots 6 and 7, the hints of a calculator that runs once; each image the cells
// of its rectangle row by row, two bytes per cell (code page 437 character, attribute).
//
//   calcscrn_compiler SOURCE COLOUR_FILE MONO_FILE

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/code_page_437.h"

namespace {

constexpr int ROWS = 24;
constexpr int LEFT = 8;
constexpr int WINDOWS = 5;
constexpr std::array<int, WINDOWS> RIGHT = {40, 40, 41, 58, 72};
constexpr int STORE_LIMIT = 11264;
// Slots 6 and 7: pictures laid over the resident hints as they are.
const std::array<std::string, 2> HINT_PICTURES = {"once-splash", "once-window"};

struct Kind {
  uint8_t colour = 0;
  uint8_t mono = 0;
};

// One picture: code page 437 characters and kind letters, row by row.
struct Picture {
  int width = 0;
  std::vector<std::vector<uint8_t>> chars;
  std::vector<std::string> kinds;
};

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

char32_t NextCodePoint(const std::string& s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t cp = b & (0x3F >> more);
  while (more-- > 0) {
    if (i >= s.size()) Fail("broken UTF-8");
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

uint8_t ToCp437(char32_t cp) {
  const std::optional<uint8_t> ch = pc::UnicodeToCp437(cp);
  if (!ch) Fail("a character outside code page 437: U+" + std::to_string(cp));
  return *ch;
}

// Two hexadecimal digits.
uint8_t Attribute(const std::string& hex) {
  size_t used = 0;
  const int value = std::stoi(hex, &used, 16);
  if (hex.size() != 2 || used != 2 || value < 0)
    Fail("an attribute that is not two hex digits: " + hex);
  return static_cast<uint8_t>(value);
}

struct Source {
  std::map<char, Kind> kinds;
  std::map<std::string, Picture> pictures;
};

Source Read(std::istream& in) {
  Source src;
  std::string line, section, name;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      std::istringstream words(line.substr(1));
      words >> section >> name;
      if (section == "picture") words >> src.pictures[name].width;
      continue;
    }
    if (section == "kinds") {
      std::istringstream words(line);
      char letter = 0;
      std::string colour, mono;
      words >> letter >> colour >> mono;
      src.kinds[letter] = {Attribute(colour), Attribute(mono)};
    } else if (section == "picture") {
      Picture& p = src.pictures[name];
      std::vector<uint8_t> row;
      for (size_t i = 0; i < line.size();) row.push_back(ToCp437(NextCodePoint(line, i)));
      if (static_cast<int>(row.size()) != p.width) Fail(name + ": a row of the wrong width");
      p.chars.push_back(row);
    } else if (section == "colours") {
      src.pictures[name].kinds.push_back(line);
    }
  }
  for (const auto& [pictureName, p] : src.pictures) {
    const bool window = pictureName == "splash" || pictureName == "window";
    if (window && p.chars.size() != ROWS) Fail(pictureName + ": not 24 rows");
    if (p.chars.empty() || p.kinds.size() != p.chars.size())
      Fail(pictureName + ": rows of characters and of colours differ");
    for (const std::string& row : p.kinds) {
      if (static_cast<int>(row.size()) != p.width) Fail(pictureName + ": a colour row's width");
      for (char k : row) {
        if (!src.kinds.count(k)) Fail(pictureName + ": unknown kind " + std::string(1, k));
      }
    }
  }
  return src;
}

constexpr uint8_t FRAME_VERTICAL = 186, FRAME_TOP_RIGHT = 187, FRAME_BOTTOM_RIGHT = 188;
constexpr uint8_t FRAME_HORIZONTAL = 205, FRAME_LEFT_JOIN = 185;
constexpr uint8_t NAME_OPEN = 181, NAME_CLOSE = 198;  // the brackets around the name

// The right edge that closes a window cut before its last column: corners on the top and
// bottom rows, a join where a double line runs into it.
uint8_t CutEdge(const Picture& p, int r, int c) {
  if (r == 0) return FRAME_TOP_RIGHT;
  if (r == ROWS - 1) return FRAME_BOTTOM_RIGHT;
  return p.chars[r][c] == FRAME_HORIZONTAL ? FRAME_LEFT_JOIN : FRAME_VERTICAL;
}

// Whether column c of the top row lies inside the bracketed name, which a cut through
// it would leave broken; such a stage shows the plain frame line there instead.
bool InCutName(const Picture& p, int width, int c) {
  const std::vector<uint8_t>& top = p.chars[0];
  for (int open = c; open >= 0; --open) {
    if (top[open] == NAME_CLOSE) return false;
    if (top[open] != NAME_OPEN) continue;
    for (int close = open; close < p.width; ++close) {
      if (top[close] == NAME_CLOSE) return close >= width - 1;
    }
    return false;
  }
  return false;
}

// Window k's image: the splash for window 1; otherwise the window cut at its right
// column, whose last column becomes the frame's right edge.
std::vector<uint8_t> Image(const Source& src, int k, bool mono) {
  const Picture& p = src.pictures.at(k == 0 ? "splash" : "window");
  const int width = RIGHT[k] - LEFT + 1;
  if (width > p.width) Fail("a picture narrower than its window");
  const bool cut = width < p.width;
  std::vector<uint8_t> bytes;
  for (int r = 0; r < ROWS; ++r) {
    for (int c = 0; c < width; ++c) {
      uint8_t ch = p.chars[r][c];
      char kind = p.kinds[r][c];
      if (cut && c == width - 1) {
        ch = CutEdge(p, r, c);
        kind = 'F';
      } else if (cut && r == 0 && InCutName(p, width, c)) {
        ch = FRAME_HORIZONTAL;
        kind = 'F';
      }
      const Kind& attrs = src.kinds.at(kind);
      bytes.push_back(ch);
      bytes.push_back(mono ? attrs.mono : attrs.colour);
    }
  }
  return bytes;
}

// A picture as it is, cell by cell.
std::vector<uint8_t> Plain(const Source& src, const std::string& name, bool mono) {
  const auto found = src.pictures.find(name);
  if (found == src.pictures.end()) Fail("no picture " + name);
  const Picture& p = found->second;
  std::vector<uint8_t> bytes;
  for (size_t r = 0; r < p.chars.size(); ++r) {
    for (int c = 0; c < p.width; ++c) {
      const Kind& attrs = src.kinds.at(p.kinds[r][c]);
      bytes.push_back(p.chars[r][c]);
      bytes.push_back(mono ? attrs.mono : attrs.colour);
    }
  }
  return bytes;
}

void PutWord(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A window store: size, slot count, the slots' offsets and lengths, the images.
std::vector<uint8_t> Store(const Source& src, bool mono) {
  const int slots = WINDOWS + static_cast<int>(HINT_PICTURES.size());
  std::vector<uint8_t> out(4 + 4 * slots, 0);
  PutWord(out, 2, slots);
  for (int k = 0; k < slots; ++k) {
    const std::vector<uint8_t> image =
        k < WINDOWS ? Image(src, k, mono) : Plain(src, HINT_PICTURES[k - WINDOWS], mono);
    PutWord(out, 4 * (k + 1), static_cast<int>(out.size()));
    PutWord(out, 4 * (k + 1) + 2, static_cast<int>(image.size()));
    out.insert(out.end(), image.begin(), image.end());
  }
  if (out.size() > STORE_LIMIT) Fail("the store does not fit in 11264 bytes");
  PutWord(out, 0, static_cast<int>(out.size()));
  return out;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: calcscrn_compiler SOURCE COLOUR_FILE MONO_FILE\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) Fail(std::string("cannot read ") + argv[1]);
    const Source src = Read(in);
    Write(argv[2], Store(src, false));
    Write(argv[3], Store(src, true));
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
