#pragma once
// A byte string of fixed capacity: a length and a character array, so that
// records holding texts stay trivially copyable and own no heap memory.
// Capacities are chosen so that no text the calculator builds is ever cut;
// should one still overflow, it is cut at the capacity, never written past it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

template <std::size_t N>
struct FixedText {
  uint16_t length;
  char chars[N];

  static constexpr std::size_t capacity() { return N; }
  std::size_t size() const { return length; }
  bool empty() const { return length == 0; }
  std::string_view view() const { return {chars, length}; }
  std::string str() const { return std::string(view()); }
  char operator[](std::size_t i) const { return chars[i]; }
  char back() const { return chars[length - 1]; }

  void clear() { length = 0; }
  void assign(std::string_view text) {
    length = static_cast<uint16_t>(std::min(text.size(), N));
    std::copy_n(text.data(), length, chars);
  }
  void append(std::string_view text) {
    std::size_t n = std::min(text.size(), N - length);
    std::copy_n(text.data(), n, chars + length);
    length = static_cast<uint16_t>(length + n);
  }
  void append(char c) { append(std::string_view(&c, 1)); }
  // Inserts before position pos (0-based; clamped to the end).
  void insert(std::size_t pos, std::string_view text) {
    std::string s = str();
    s.insert(std::min(pos, s.size()), text);
    assign(s);
  }
  void erase(std::size_t pos, std::size_t count = 1) {
    std::string s = str();
    if (pos < s.size()) s.erase(pos, count);
    assign(s);
  }
  void set(std::size_t i, char c) {
    if (i < length) chars[i] = c;
  }
  void popBack() {
    if (length > 0) --length;
  }

  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  bool operator==(std::string_view text) const { return view() == text; }
};

}  // namespace engine
