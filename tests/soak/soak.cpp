// A long soak of the real program in real time: random keys, clicks, resizes,
// bursts and pauses on an 80 x 25 pseudo-terminal, in one mode for a given time.
//
//   tallypop_soak --program PATH --mode once|ems|disk|dos|kitty --seconds N --seed S --dir DIR
//   tallypop_soak -c LINE      (the program's $SHELL: runs the flood's command line only)
//
// Run once, the calculator is started, worked and left (Esc, Off, Paste, Rem) over
// and over; resident, the machine boots to its prompt with TALLYPOP asleep and the
// calculator is popped up with the hot key over the prompt and sent back to sleep,
// pasting into the prompt, over and over; kitty is EMS on a terminal with the kitty
// keyboard protocol, where the hot key is Right Shift + SpaceBar pressed and
// released, and keys come as presses and releases. Now and then, resident, a host
// command floods the bridge (HOST at the prompt) while the calculator pops up over
// it. Throughout it checks that the program lives (its standard error stays empty:
// the sanitizers halt on their first report), that the screen its output draws
// keeps the window's picture intact and holds no sequence the terminal does not
// know, that a computation typed in a burst always shows its result (no key lost),
// that keys typed into a terminal too small do nothing, that an incremental screen
// equals a full redraw, that a flood's last line arrives, and that every end gives
// the terminal back with exit status 0. Prints one summary line.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "soak/flood_command.h"
#include "soak/pty_program.h"
#include "soak/random_input.h"
#include "soak/vterm_screen.h"
#include "soak/window_layout.h"

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;

// Quiet for this long, the program has taken every key sent: an error's beep
// (12 ticks, 0.66 s) is the longest the calculator works on a key without drawing.
constexpr int SETTLED_MS = 1000;
// A step whose log line failed shows the message, beeps and waits 36 ticks more.
constexpr int LOG_MESSAGE_MS = 3000;

struct Config {
  std::string program;
  std::string self;  // this program: the $SHELL that runs the flood
  std::string mode = "once";
  int seconds = 300;
  uint64_t seed = 1;
  std::string dir;
};

enum class Shown { WINDOW, PROMPT, TOO_SMALL, ENDED, OTHER };

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class Soak {
 public:
  explicit Soak(const Config& config)
      : config_(config), terminal_(SCREEN_ROWS, SCREEN_COLS), input_(config.seed, terminal_) {
    terminal_.setKittyKeyboard(config_.mode == "kitty");
    std::filesystem::create_directories(config_.dir);
    findingsLog_.open(config_.dir + "/findings.log", std::ios::app);
    // Every byte sent and every resize, with the second it came at: what led to a
    // finding.
    inputLog_.open(config_.dir + "/input.log", std::ios::app);
  }

  int run() {
    started_ = Clock::now();
    deadline_ = started_ + std::chrono::seconds(config_.seconds);
    if (config_.mode == "once")
      runOnce();
    else
      runResident();
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    std::printf(
        "soak %s: seed %llu, %ld keys, %ld pop-ups, %ld computations checked, %ld resizes, "
        "%ld floods (%ld popped up over), %.0f s, peak RSS %.1f MiB, %zu findings\n",
        config_.mode.c_str(), static_cast<unsigned long long>(config_.seed), keys_, popUps_,
        checks_, resizes_, floods_, floodPopUps_, seconds, double(peakRssKiB_) / 1024.0,
        findings_.size());
    if (!findings_.empty()) std::printf("  see %s/findings.log\n", config_.dir.c_str());
    return findings_.empty() ? 0 : 1;
  }

 private:
  bool timeLeft() const { return Clock::now() < deadline_; }

  // --- the program and its terminal -------------------------------------------

  void start(std::vector<std::string> args) {
    program_.reset();
    terminal_.reset();
    resize(SCREEN_ROWS, SCREEN_COLS, false);
    args.insert(args.begin(), config_.program);
    ++starts_;
    LaunchOptions options;
    options.argv = args;
    options.directory = config_.dir + "/drive";
    std::filesystem::create_directories(options.directory);
    stderrLog_ = config_.dir + "/stderr-" + std::to_string(starts_) + ".log";
    std::filesystem::remove(stderrLog_);
    options.stderrLog = stderrLog_;
    options.rows = rows_;
    options.cols = cols_;
    options.shell = config_.self;
    program_ = std::make_unique<PtyProgram>(options);
    args_ = args;
  }

  void resize(int rows, int cols, bool tell = true) {
    rows_ = rows;
    cols_ = cols;
    terminal_.resize(rows, cols);
    if (!tell || !program_) return;
    program_->resize(rows, cols);
    inputLog_ << stamp() << "(resized to " << rows << " x " << cols << ")\n";
  }

  // The second of the run, for the input log.
  std::string stamp() const {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ",
                  std::chrono::duration<double>(Clock::now() - started_).count());
    return text;
  }

  // Reads what the program wrote within timeoutMs into the terminal, and answers
  // what the terminal answers. The number of bytes read.
  size_t pump(int timeoutMs) {
    if (!program_) return 0;
    const std::string bytes = program_->receive(timeoutMs);
    if (!bytes.empty()) {
      terminal_.feed(bytes);
      const std::string answer = terminal_.takeOutgoing();
      if (!answer.empty()) program_->send(answer);
    }
    sampleRss();
    return bytes.size();
  }

  void sampleRss() {
    const auto now = Clock::now();
    if (now - lastRss_ < std::chrono::milliseconds(500)) return;
    lastRss_ = now;
    const long kib = program_->rssKiB();
    peakRssKiB_ = std::max(peakRssKiB_, kib);
    // After the first pop-up has settled, the resident set of one process may grow
    // while caches and the sanitizers' quarantine fill, but not without bound.
    if (kib > 0 && popUps_ > 0) {
      if (settledRssKiB_ == 0) settledRssKiB_ = kib;
      if (kib > settledRssKiB_ * 3 && !rssReported_) {
        rssReported_ = true;
        finding("the resident set grew from " + std::to_string(settledRssKiB_) + " KiB to " +
                std::to_string(kib) + " KiB");
      }
    }
  }

  void send(const std::string& bytes) {
    if (!program_) return;
    inputLog_ << stamp() << Printable(bytes) << "\n";
    if (!program_->send(bytes)) finding("the terminal refused input");
  }

  // Reads until the program has been quiet for quietMs (true), or limitMs passed.
  bool quiet(int quietMs, int limitMs = 20000) {
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    auto lastOutput = Clock::now();
    while (Clock::now() < limit) {
      if (ended()) return true;
      if (pump(50) > 0)
        lastOutput = Clock::now();
      else if (Clock::now() - lastOutput >= std::chrono::milliseconds(quietMs))
        return true;
    }
    return false;
  }

  bool waitFor(const std::function<bool()>& done, int limitMs) {
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
      if (done()) return true;
      if (Clock::now() >= limit) return false;
      pump(50);
    }
  }

  void pause(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until && !ended()) pump(50);
  }

  bool ended() { return program_ && program_->poll().has_value(); }

  // --- what the screen shows --------------------------------------------------

  bool fits() const { return rows_ >= SCREEN_ROWS && cols_ >= SCREEN_COLS; }
  int originRow() const { return fits() ? (rows_ - SCREEN_ROWS) / 2 : 0; }
  int originCol() const { return fits() ? (cols_ - SCREEN_COLS) / 2 : 0; }

  // Text of the PC screen's row (from 1) from column col (from 1).
  std::string pcText(int row, int col, int width) const {
    return terminal_.rowText(originRow() + row - 1, originCol() + col - 1, width);
  }
  std::string field(Field f) const { return pcText(f.row, f.col, f.width); }
  std::string display() const { return Trim(field(DISPLAY_LINE)); }
  std::string status() const { return field(STATUS_LINE); }
  // The message of a printer or log file that failed.
  bool logMessageShown() const {
    const std::string text = display();
    for (const char* start : {"Printer", "LPT ", "Disk Full", "DOS Error"})
      if (text.rfind(start, 0) == 0) return true;
    return false;
  }

  // The complete window; the table list covers the right block's keys.
  bool windowShown() const {
    return (pcText(20, 42, int(MODE_KEYS_ROW.size())) == MODE_KEYS_ROW ||
            status() == TABLE_HEADING) &&
           pcText(23, 11, 23).find(BOTTOM_KEYS_ROW) != std::string::npos;
  }
  bool screenHas(std::string_view text) const {
    return terminal_.allText().find(text) != std::string::npos;
  }
  // The text shows, wrapped at any blank.
  bool screenHasWrapped(std::string_view text) const {
    auto squeeze = [](std::string_view from) {
      std::string out;
      for (const char c : from)
        if (c != ' ' && c != '\n') out += c;
      return out;
    };
    return squeeze(terminal_.allText()).find(squeeze(text)) != std::string::npos;
  }
  // A row of the machine's screen holds exactly this text.
  bool hasLine(const std::string& text) const {
    for (int row = 1; row <= SCREEN_ROWS; ++row)
      if (Trim(pcText(row, 1, SCREEN_COLS)) == text) return true;
    return false;
  }
  // The last line of the machine's screen that holds anything.
  std::string lastLine() const {
    for (int row = SCREEN_ROWS; row >= 1; --row) {
      const std::string line = Trim(pcText(row, 1, SCREEN_COLS));
      if (!line.empty()) return line;
    }
    return "";
  }
  // No stage of the window's opening or closing shows: their frames all start in
  // the picture's top left corner and end in its bottom left corner.
  bool windowGone() const {
    return pcText(1, PICTURE_LEFT, 1) != "\xE2\x95\x94" &&
           pcText(PICTURE_BOTTOM, PICTURE_LEFT, 1) != "\xE2\x95\x9A";
  }
  bool atPrompt() const { return windowGone() && lastLine().rfind(std::string(PROMPT), 0) == 0; }

  Shown shown() {
    if (ended()) return Shown::ENDED;
    if (!fits()) return screenHasWrapped(TOO_SMALL) ? Shown::TOO_SMALL : Shown::OTHER;
    if (windowShown()) return Shown::WINDOW;
    if (resident() && atPrompt()) return Shown::PROMPT;
    return Shown::OTHER;
  }

  // Waits until the screen settles on something the soak knows.
  Shown settle(int limitMs = 20000) {
    quiet(SETTLED_MS, limitMs);
    if (logMessageShown()) quiet(LOG_MESSAGE_MS, limitMs);
    Shown now = shown();
    if (now != Shown::OTHER) return now;
    waitFor([&] { return (now = shown()) != Shown::OTHER; }, limitMs);
    return now;
  }

  bool resident() const { return config_.mode != "once"; }
  // The parking mode of the resident machine (lower case).
  std::string parking() const { return config_.mode == "kitty" ? "ems" : config_.mode; }

  // --- findings ---------------------------------------------------------------

  void finding(const std::string& what) {
    findings_.push_back(what);
    const double at = std::chrono::duration<double>(Clock::now() - started_).count();
    std::ostringstream entry;
    entry << "[" << config_.mode << " seed " << config_.seed << " at " << int(at) << " s] " << what
          << "\n"
          << "--- screen (" << rows_ << " x " << cols_ << ") ---\n"
          << terminal_.allText() << "--- last input ---\n"
          << Printable(lastInput_) << "\n\n";
    findingsLog_ << entry.str() << std::flush;
    std::fprintf(stderr, "soak %s: FINDING at %d s: %s\n", config_.mode.c_str(), int(at),
                 what.c_str());
  }

  static std::string Printable(const std::string& bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
      if (c >= 0x20 && c < 0x7F && c != '\\') {
        out += char(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
      }
    }
    return out;
  }

  void checkTerminalOutput() {
    for (const std::string& sequence : terminal_.unknownSequences())
      if (unknownSeen_.insert(sequence).second)
        finding("the program wrote a sequence the terminal does not know: " + sequence);
    if (const int bad = terminal_.replacementCells(); bad > 0 && !replacementReported_) {
      replacementReported_ = true;
      finding(std::to_string(bad) + " cells show the replacement character (output not UTF-8)");
    }
  }

  using Picture = std::vector<std::vector<std::string>>;  // [row][column] cell texts

  // The picture of the window, the fields the calculator writes left blank.
  Picture picture() const {
    Picture cells;
    for (int row = 1; row <= PICTURE_BOTTOM; ++row) {
      std::vector<std::string>& line = cells.emplace_back();
      for (int col = PICTURE_LEFT; col <= PICTURE_RIGHT; ++col) {
        bool changing = row == TABLE_LINE.row && col >= TABLE_LINE.col &&
                        col < TABLE_LINE.col + TABLE_LINE.width;
        for (const Field& f : CHANGING_FIELDS)
          changing |= row == f.row && col >= f.col && col < f.col + f.width;
        line.push_back(changing ? std::string() : pcText(row, col, 1));
      }
    }
    return cells;
  }

  // The first row (from 1) where two pictures differ, 0 when none; the table
  // list's place is left out while it is open.
  int pictureDifference(const Picture& now, const Picture& reference) const {
    const bool tableOpen = status() == TABLE_HEADING;
    for (int row = 1; row <= PICTURE_BOTTOM; ++row)
      for (int col = PICTURE_LEFT; col <= PICTURE_RIGHT; ++col) {
        if (tableOpen && row >= TABLE_TOP && row <= TABLE_BOTTOM && col >= TABLE_LEFT &&
            col <= TABLE_RIGHT)
          continue;
        const size_t r = size_t(row - 1), c = size_t(col - PICTURE_LEFT);
        if (now[r][c] != reference[r][c]) return row;
      }
    return 0;
  }

  static std::string Joined(const std::vector<std::string>& cells) {
    std::string line;
    for (const std::string& cell : cells) line += cell.empty() ? "?" : cell;
    return line;
  }

  // The window's picture equals the one first seen in this variant of the program
  // (the first is taken with no list open).
  void checkPicture() {
    checkTerminalOutput();
    const bool mono = std::find(args_.begin(), args_.end(), "--mono") != args_.end();
    const std::string variant =
        (resident() ? "resident" : "once") + std::string(mono ? "|mono" : "");
    Picture& reference = references_[variant];
    if (reference.empty()) {
      if (status() != TABLE_HEADING) reference = picture();
      return;
    }
    Picture now = picture();
    if (pictureDifference(now, reference) == 0) return;
    quiet(SETTLED_MS);  // something may still be drawing
    if (!windowShown()) return;
    now = picture();
    if (const int row = pictureDifference(now, reference); row != 0 && !pictureReported_) {
      pictureReported_ = true;
      finding("the window's picture changed on row " + std::to_string(row) + ": '" +
              Joined(now[size_t(row - 1)]) + "' instead of '" + Joined(reference[size_t(row - 1)]) +
              "'");
    }
  }

  // --- working the calculator ------------------------------------------------

  void click(KeyCell key, int rowOffset = 0) {
    terminal_.click(originRow() + key.row - 1 + rowOffset, originCol() + key.col + 1, 1,
                    VTERM_MOD_NONE);
    const std::string bytes = terminal_.takeOutgoing();
    lastInput_ = bytes;
    send(bytes);
  }

  // Closes the history view and the table list where one is open.
  void closeViews() {
    for (int i = 0; i < 4 && shown() == Shown::WINDOW; ++i) {
      const std::string heading = status();
      if (heading == HISTORY_HEADING)
        click(KEY_HIST);
      else if (heading == TABLE_HEADING)
        send("\r");
      else
        return;
      quiet(SETTLED_MS);
    }
  }

  // A computation typed in one burst from a cleared calculator shows its result:
  // the keys of a burst are neither lost nor reordered. The result, or empty.
  std::string checkComputation() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      closeViews();
      if (shown() != Shown::WINDOW) return "";
      // Clear twice clears all; Float leaves any mode; and again after it.
      for (const KeyCell key : {KEY_CLEAR, KEY_CLEAR, KEY_FLOAT, KEY_CLEAR, KEY_CLEAR}) {
        terminal_.click(originRow() + key.row - 1, originCol() + key.col + 1, 1, VTERM_MOD_NONE);
      }
      send(terminal_.takeOutgoing());
      quiet(SETTLED_MS);
      const long a = input_.uniform(1, 9999), b = input_.uniform(1, 999),
                 c = input_.uniform(0, 99999);
      const std::string typed =
          std::to_string(a) + "*" + std::to_string(b) + "+" + std::to_string(c) + "=";
      const std::string expected = std::to_string(a * b + c);
      lastInput_ = typed;
      send(typed);
      keys_ += long(typed.size());
      if (waitFor([&] { return display() == expected || ended(); }, 15000) &&
          display() == expected) {
        ++checks_;
        return expected;
      }
      if (shown() != Shown::WINDOW) return "";
      if (attempt == 1)
        finding("typed " + typed + " and the display shows '" + display() + "', not " + expected);
    }
    return "";
  }

  // Keys and clicks sent while the terminal is too small do nothing; Esc is left
  // out, as it would leave. Grown again, the window shows as it was.
  void tooSmall() {
    settle();
    const std::string before = display() + "|" + status();
    resize(input_.uniform(5, 24), input_.uniform(20, 79));
    ++resizes_;
    if (!waitFor([&] { return screenHasWrapped(TOO_SMALL) || ended(); }, 10000)) {
      finding("no message in a terminal of " + std::to_string(cols_) + " x " +
              std::to_string(rows_));
      resize(SCREEN_ROWS, SCREEN_COLS);
      return;
    }
    const std::string keys = input_.burst(input_.uniform(1, 30), 0, 0);
    lastInput_ = keys;
    send(keys);
    quiet(SETTLED_MS);
    resize(SCREEN_ROWS, SCREEN_COLS);
    if (!waitFor([&] { return windowShown() || ended(); }, 10000)) {
      finding("the window did not come back after the terminal grew");
      return;
    }
    quiet(SETTLED_MS);
    if (display() + "|" + status() != before)
      finding("keys typed into a terminal too small changed the calculator: '" + before +
              "' became '" + display() + "|" + status() + "'");
  }

  // Every cell of the screen drawn change by change equals the screen drawn whole:
  // one more column keeps the window where it is and makes the program redraw.
  // A key can keep the calculator busy without drawing for longer than a beep
  // (a big computation under the sanitizers): a screen that changes while it is
  // redrawn is no fault of the drawing, so a difference counts only when a second
  // check, after a longer quiet, finds one too.
  void redrawCheck() {
    std::string first;
    for (int attempt = 0; attempt < 2; ++attempt) {
      quiet(LOG_MESSAGE_MS);
      const std::string difference = redrawDifference();
      if (difference.empty()) return;
      if (attempt == 1)
        finding("the screen drawn by changes differs from the full redraw at " + first +
                "; again at " + difference);
      first = difference;
    }
  }

  // Where the screen as drawn so far differs from the screen drawn whole, or empty.
  std::string redrawDifference() {
    std::vector<Cell> before;
    for (int r = 0; r < SCREEN_ROWS; ++r)
      for (int c = 0; c < SCREEN_COLS; ++c) before.push_back(terminal_.cell(r, c));
    resize(SCREEN_ROWS, SCREEN_COLS + 1);
    ++resizes_;
    quiet(400);
    resize(SCREEN_ROWS, SCREEN_COLS);
    quiet(400);
    if (shown() != Shown::WINDOW && shown() != Shown::PROMPT) return "";
    for (int r = 0; r < SCREEN_ROWS; ++r)
      for (int c = 0; c < SCREEN_COLS; ++c) {
        const Cell now = terminal_.cell(r, c);
        const Cell& was = before[size_t(r * SCREEN_COLS + c)];
        if (now == was) continue;
        char where[112];
        std::snprintf(where, sizeof where,
                      "row %d, column %d: '%s' %06x/%06x drawn whole, '%s' %06x/%06x by changes",
                      r + 1, c + 1, now.text.c_str(), now.fg, now.bg, was.text.c_str(), was.fg,
                      was.bg);
        return where;
      }
    return "";
  }

  // A burst in a larger terminal, where the window is drawn centred.
  void largerTerminal() {
    resize(input_.uniform(SCREEN_ROWS, 50), input_.uniform(SCREEN_COLS, 160));
    ++resizes_;
    if (!waitFor([&] { return windowShown() || ended(); }, 10000)) {
      finding("the window is not centred in a terminal of " + std::to_string(cols_) + " x " +
              std::to_string(rows_));
    } else {
      burst();
    }
    resize(SCREEN_ROWS, SCREEN_COLS);
    ++resizes_;
  }

  void burst() {
    const int count = input_.chance(0.1) ? input_.uniform(100, 300) : input_.uniform(1, 40);
    const std::string bytes = input_.burst(count, originRow(), originCol());
    lastInput_ = bytes;
    keys_ += count;
    const int how = input_.uniform(0, 9);
    if (how < 6) {
      send(bytes);
    } else {
      // In pieces: cut anywhere (a sequence split across reads), sent back to back
      // or a few milliseconds apart.
      for (size_t at = 0; at < bytes.size();) {
        const size_t piece = size_t(input_.uniform(1, 16));
        send(bytes.substr(at, piece));
        at += piece;
        if (how >= 8) pump(input_.uniform(0, 8));
      }
    }
  }

  // One random step with the window up; what shows after it.
  Shown step() {
    const int action = input_.uniform(0, 99);
    if (action < 60) {
      burst();
    } else if (action < 68) {
      pause(input_.uniform(100, 3000));
    } else if (action < 80) {
      checkComputation();
    } else if (action < 88) {
      tooSmall();
    } else if (action < 94) {
      redrawCheck();
    } else {
      largerTerminal();
    }
    const Shown now = settle();
    if (now == Shown::WINDOW) checkPicture();
    return now;
  }

  // A window just opened: up to `steps` random steps while it stays up.
  Shown workWindow(int steps) {
    ++popUps_;
    quiet(SETTLED_MS);
    checkPicture();
    Shown now = Shown::WINDOW;
    for (int i = 0; i < steps && timeLeft() && now == Shown::WINDOW; ++i) now = step();
    return now;
  }

  enum class Leave { ESC, OFF, PASTE, REM };

  // Leaves the calculator by one of its ways out; the pasted text when Paste was
  // chosen right after a computation was checked.
  std::string leave(Leave how) {
    std::string expected;
    closeViews();
    if (how == Leave::PASTE) expected = checkComputation();
    if (shown() != Shown::WINDOW) return "";
    switch (how) {
      case Leave::ESC:
        lastInput_ = "\x1b";
        send("\x1b");
        break;
      case Leave::OFF:
        click(KEY_OFF);
        break;
      case Leave::PASTE:
        click(KEY_PASTE);
        break;
      case Leave::REM:
        click(KEY_REM);
        break;
    }
    if (!waitFor([&] { return windowGone() || ended(); }, 20000))
      finding("the window stayed after leaving it");
    return expected;
  }

  Leave someLeave() {
    const int pick = input_.uniform(0, 99);
    return pick < 40 ? Leave::ESC : pick < 60 ? Leave::OFF : pick < 95 ? Leave::PASTE : Leave::REM;
  }

  // The program ended: with status 0, the terminal as it was, nothing on standard
  // error (a sanitizer's report lands there).
  void checkEnd(const std::string& expectedStdout) {
    if (!waitFor([&] { return ended(); }, 30000)) {
      finding("the program did not end");
      return;
    }
    pump(100);
    const int status = *program_->status();
    if (status != 0) finding("exit status " + std::to_string(status));
    if (terminal_.altScreen()) finding("the terminal was left on the alternate screen");
    if (terminal_.mouseMode() != 0) finding("mouse reports were left on");
    if (!terminal_.cursorVisible()) finding("the cursor was left hidden");
    if (terminal_.kittyFlags() != 0) finding("the keyboard protocol flags were left pushed");
    if (!program_->lineModesRestored()) finding("the terminal was left without line modes");
    const std::string out = program_->takeStdout();
    if (!expectedStdout.empty() && out != expectedStdout + "\n")
      finding("standard output held '" + Printable(out) + "', not the pasted " + expectedStdout);
    if (expectedStdout.empty() && std::count(out.begin(), out.end(), '\n') > 1)
      finding("standard output held more than one line: '" + Printable(out) + "'");
    checkStderr();
  }

  void checkStderr() {
    std::ifstream in(stderrLog_);
    std::stringstream text;
    text << in.rdbuf();
    if (!text.str().empty()) finding("standard error: " + text.str().substr(0, 4000));
  }

  // The terminal closed under the open window: the program ends by the hang-up
  // (status 1, or 129 for its SIGHUP) and the sanitizers have nothing to say.
  void checkHangUp() {
    lastInput_ = "(hang-up)";
    program_->hangUp();
    if (!waitFor([&] { return ended(); }, 30000)) {
      finding("the program did not end when its terminal closed");
      return;
    }
    const int status = *program_->status();
    if (status != 1 && status != 128 + SIGHUP)
      finding("exit status " + std::to_string(status) + " after the terminal closed");
    std::ifstream in(stderrLog_);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("Sanitizer") != std::string::npos ||
        text.str().find("runtime error") != std::string::npos)
      finding("standard error after the terminal closed: " + text.str().substr(0, 4000));
  }

  // Restarts the program after an end the soak did not ask for, when one was
  // already checked; false when the time is up.
  void stopProgram() {
    if (program_ && !ended()) {
      kill(program_->pid(), SIGTERM);
      waitFor([&] { return ended(); }, 10000);
    }
    program_.reset();
  }

  // --- run once ------------------------------------------------------------------

  void runOnce() {
    int failedStarts = 0;
    while (timeLeft()) {
      std::vector<std::string> args;
      if (input_.chance(0.2)) args.push_back("--mono");
      start(args);
      if (!waitFor([&] { return windowShown() || ended(); }, 30000) || ended()) {
        finding("the window did not open");
        if (ended()) checkEnd("");
        stopProgram();
        if (++failedStarts >= 3) return;  // it cannot start at all
        continue;
      }
      failedStarts = 0;
      const Shown now = workWindow(input_.uniform(2, 12));
      if (now == Shown::WINDOW && input_.chance(0.05)) {
        checkHangUp();
        stopProgram();
        continue;
      }
      std::string pasted;
      if (now == Shown::WINDOW)
        pasted = leave(someLeave());
      else if (now != Shown::ENDED)
        finding("the screen shows neither the window nor an end");
      // An end by a chosen key (Space on the highlight) is an end like the others.
      checkEnd(pasted);
      stopProgram();
    }
  }

  // --- resident ------------------------------------------------------------------

  // Sends a line to the prompt and waits for the prompt to come back.
  void command(const std::string& line) {
    lastInput_ = line + "\r";
    send(lastInput_);
    keys_ += long(line.size() + 1);
    quiet(300);
  }

  // An empty prompt: whatever a paste or stray keys left on the line is rubbed out.
  bool cleanPrompt() {
    if (windowShown()) leave(Leave::ESC);
    send(std::string(40, '\x7f'));
    quiet(300);
    if (!waitFor([&] { return lastLine() == PROMPT || ended(); }, 10000)) {
      finding("the prompt line is not empty after rubbing it out: '" + lastLine() + "'");
      return false;
    }
    return !ended();
  }

  // Installs TALLYPOP again (after Rem took it out); false when it did not go to
  // sleep. `hotKeyFailed`: the hot key had just not woken it, so a copy still
  // resident is a finding.
  bool install(bool hotKeyFailed) {
    command("CLS");
    command("TALLYPOP " + Upper(parking()));
    const bool done = waitFor(
        [&] { return screenHas("Going to Sleep.") || screenHas("Already Installed") || ended(); },
        30000);
    lastHotKeyFailed_ = false;
    if (done && screenHas("Already Installed")) {
      lastHotKeyFailed_ = hotKeyFailed;
      if (hotKeyFailed) finding("the hot key did not wake the resident calculator");
      return waitFor([&] { return atPrompt(); }, 10000);
    }
    if (!done || ended()) {
      finding("TALLYPOP " + config_.mode + " did not go to sleep");
      return false;
    }
    return waitFor([&] { return atPrompt(); }, 10000);
  }

  // A command at the prompt, with its output checked: keys reach the prompt too.
  void promptCommand() {
    const int pick = input_.uniform(0, 9);
    if (pick < 5) {
      const std::string word = "SOAK" + std::to_string(input_.uniform(0, 999999));
      command("ECHO " + word);
      if (!waitFor([&] { return hasLine(word); }, 10000))
        finding("ECHO " + word + " printed nothing");
    } else if (pick < 7) {
      command("MEM");
      if (!waitFor([&] { return screenHas("TALLYPOP"); }, 10000))
        finding("MEM does not list the resident TALLYPOP");
    } else if (pick < 8) {
      command("CLS");
    } else if (pick < 9) {
      command("VER");
    } else {
      command("DIR");
    }
    quiet(300);
  }

  // The hot key as the terminal sends it: Ctrl+Space stands for it without the
  // kitty protocol; with it, Right Shift and the SpaceBar are reported as they go
  // down and up.
  std::string hotKey() {
    if (!terminal_.kittyKeyboard()) return std::string(1, '\0');
    if (!terminal_.kittyKeysReported() && !kittyOffReported_) {
      kittyOffReported_ = true;
      finding("the kitty keyboard protocol is not on (flags " +
              std::to_string(terminal_.kittyFlags()) + ")");
    }
    return "\x1b[57447;2u\x1b[32;2u\x1b[32;2:3u\x1b[57447;1:3u";
  }

  bool popUp() {
    lastInput_ = hotKey();
    send(lastInput_);
    return waitFor([&] { return windowShown() || ended(); }, 20000) && !ended();
  }

  // A pop-up over a program that runs: CLOCK draws every tick and counts the
  // times its drawing was changed under it; DOSBUSY holds DOS inside one call,
  // so the calculator wakes over a busy DOS. Each must end as if nothing had
  // happened. False once the machine ended.
  bool popUpOverProgram() {
    const bool clock = input_.chance(0.5);
    const std::string line = clock ? "CLOCK 8" : "DOSBUSY 4";
    const std::string done = clock ? "CLOCK: " : "DOSBUSY: done";
    command("CLS");
    lastInput_ = line + "\r";
    send(lastInput_);
    keys_ += long(lastInput_.size());
    pause(input_.uniform(300, 1500));
    if (!clock && parking() == "disk") {
      // Swapping to disk needs DOS: over a busy DOS the pop-up is given up with a
      // beep, and the calculator stays asleep.
      const int bells = terminal_.bells();
      lastInput_ = hotKey();
      send(lastInput_);
      waitFor([&] { return terminal_.bells() > bells || !windowGone() || ended(); }, 10000);
      if (!windowGone())
        finding("the calculator woke on disk over a busy DOS");
      else if (terminal_.bells() == bells && !ended())
        finding("a pop-up over a busy DOS on disk was given up without a beep");
      if (!waitFor([&] { return screenHas(done) || ended(); }, 30000))
        finding(line + " did not end after the hot key");
      waitFor([&] { return atPrompt() || ended(); }, 20000);
      return !ended();
    }
    const bool woke = popUp();
    if (woke && workWindow(input_.uniform(1, 4)) == Shown::WINDOW)
      leave(input_.chance(0.5) ? Leave::ESC : Leave::OFF);
    if (!waitFor([&] { return screenHas(done) || ended(); }, 30000))
      finding(line + " did not end after the pop-up");
    else if (screenHas("CLOCK: its drawing was changed") || screenHas("DOSBUSY: int 13h"))
      finding(line + " saw the pop-up: '" + lastLine() + "'");
    waitFor([&] { return atPrompt() || ended(); }, 20000);
    // Not woken: taken out by a Space on Rem earlier, or the hot key failed.
    if (!woke && !ended()) install(true);
    return !ended();
  }

  // A pop-up over a host command that floods the bridge: a quarter of a MiB to four
  // MiB of random bytes as base64 text, read in the bridge's full-size reads on a
  // task's stack, with the calculator woken and worked while it streams and put to
  // sleep by Esc. The command's last line must arrive and the prompt come back.
  // False once the machine ended.
  bool popUpOverFlood() {
    const int number = input_.uniform(0, 999999);
    const std::string word = FloodWord(number);
    const int kib = input_.uniform(256, 4096);
    command("CLS");
    lastInput_ = "HOST " + FloodCommand(kib, number) + "\r";
    send(lastInput_);
    keys_ += long(lastInput_.size());
    ++floods_;
    // The hot key only once the command's output shows (keys of the line still in
    // the BIOS buffer would be the calculator's; a blank screen is only the bridge's
    // screen before the command wrote).
    const auto flowing = [&] { return base64Shown() || hasLine(word) || ended(); };
    if (!waitFor(flowing, 30000)) {
      finding("HOST did not start the flood: '" + lastLine() + "'");
      return waitFor([&] { return atPrompt() || ended(); }, 20000) && !ended();
    }
    pause(input_.uniform(0, 200));
    const bool streaming = !hasLine(word);
    const bool woke = popUp();
    if (woke) {
      if (streaming) ++floodPopUps_;
      // Only the soak's Esc leaves: a key of a burst that left would send the rest
      // of the burst to the command (echoed, and a Ctrl+S among it would stop its
      // output), and a Ctrl+Space there would wake the calculator again.
      input_.setChoosing(false);
      const Shown now = workWindow(input_.uniform(1, 3));
      input_.setChoosing(true);
      if (now == Shown::WINDOW)
        leave(Leave::ESC);
      else if (now != Shown::ENDED)
        finding("the window over the flood closed without Esc");
    }
    if (!waitFor([&] { return hasLine(word) || ended(); }, 120000))
      finding("the flood's last line " + word + " did not arrive");
    waitFor([&] { return atPrompt() || ended(); }, 20000);
    // Not woken: taken out by a Space on Rem earlier, or the hot key failed. Typed
    // at the prompt, not into the flood.
    if (!woke && !ended()) install(true);
    return !ended();
  }

  // A row holds a whole line of the flood: 76 characters of base64.
  bool base64Shown() const {
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      const std::string line = pcText(row, 1, SCREEN_COLS);
      if (line.find_first_not_of(
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") == 76)
        return true;
    }
    return false;
  }

  void runResident() {
    std::filesystem::remove_all(config_.dir + "/drive");
    start({parking()});
    if (!waitFor([&] { return screenHas("Going to Sleep.") || ended(); }, 30000) ||
        !waitFor([&] { return atPrompt() || ended(); }, 10000) || ended()) {
      finding("the resident machine did not come to its prompt");
      if (ended()) checkEnd("");
      return;
    }
    bool installed = true;
    while (timeLeft() && !ended()) {
      cleanPrompt();
      if (!installed && !(installed = install(false))) break;
      if (input_.chance(0.5)) promptCommand();
      if (input_.chance(0.15)) {
        if (!popUpOverProgram()) break;
        continue;
      }
      if (input_.chance(0.1)) {
        if (!popUpOverFlood()) break;
        continue;
      }
      if (!popUp()) {
        if (ended()) break;
        // Rem (or Space on it) takes TALLYPOP out; installing again tells whether
        // it was still resident, and then the hot key failed.
        const std::string before = terminal_.allText();
        if (!install(true)) break;
        if (lastHotKeyFailed_)
          findingsLog_ << "--- screen before the hot key failed ---\n" << before;
        if (!popUp()) {
          finding("the hot key did not wake the calculator after installing it again");
          break;
        }
      }
      const Shown now = workWindow(input_.uniform(1, 10));
      if (now == Shown::ENDED) {
        finding("the machine ended while the calculator was up");
        break;
      }
      if (now == Shown::WINDOW) {
        const Leave how = someLeave();
        const std::string pasted = leave(how);
        if (!waitFor([&] { return atPrompt() || ended(); }, 20000)) {
          finding("the prompt did not come back after the calculator went to sleep");
          break;
        }
        quiet(300);
        if (!pasted.empty() && lastLine() != std::string(PROMPT) + pasted)
          finding("the pasted " + pasted + " did not arrive at the prompt: '" + lastLine() + "'");
        if (how == Leave::REM) installed = false;
      } else if (now != Shown::PROMPT) {
        finding("the screen shows neither the window nor the prompt");
        break;
      }
    }
    if (!ended()) {
      if (windowShown()) leave(Leave::ESC);
      waitFor([&] { return atPrompt() || ended(); }, 20000);
      cleanPrompt();
      command("EXIT");
    }
    checkEnd("");
    if (parking() == "disk")
      for (const char* name : {"C100", "C101"})
        if (std::filesystem::exists(config_.dir + "/drive/" + name))
          finding(std::string("the swap file ") + name + " was left behind after EXIT");
    program_.reset();
  }

  Config config_;
  VtermScreen terminal_;
  RandomInput input_;
  std::unique_ptr<PtyProgram> program_;
  std::vector<std::string> args_;
  std::string stderrLog_;
  std::ofstream findingsLog_, inputLog_;
  int rows_ = SCREEN_ROWS, cols_ = SCREEN_COLS;
  Clock::time_point started_, deadline_, lastRss_;
  long keys_ = 0, popUps_ = 0, checks_ = 0, resizes_ = 0, starts_ = 0;
  long floods_ = 0, floodPopUps_ = 0;  // floods, and hot keys before their last line
  long peakRssKiB_ = 0, settledRssKiB_ = 0;
  bool lastHotKeyFailed_ = false;
  bool kittyOffReported_ = false;
  bool rssReported_ = false, replacementReported_ = false, pictureReported_ = false;
  std::string lastInput_;
  std::vector<std::string> findings_;
  std::set<std::string> unknownSeen_;
  std::map<std::string, Picture> references_;
};

int Usage() {
  std::cerr << "usage: tallypop_soak --program PATH --mode once|ems|disk|dos|kitty --seconds N "
               "--seed S --dir DIR\n";
  return 2;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) {
  // HOST at the machine's prompt runs this program as its shell.
  if (argc == 3 && std::string(argv[1]) == "-c") return soak::FloodShell(argv[2]);
  soak::Config config;
  config.self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--program")
      config.program = value;
    else if (key == "--mode")
      config.mode = value;
    else if (key == "--seconds")
      config.seconds = std::atoi(value.c_str());
    else if (key == "--seed")
      config.seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (key == "--dir")
      config.dir = value;
    else
      return soak::Usage();
  }
  if (!config.program.empty()) config.program = std::filesystem::absolute(config.program).string();
  if (!config.dir.empty()) config.dir = std::filesystem::absolute(config.dir).string();
  if (config.program.empty() || config.dir.empty() ||
      (config.mode != "once" && config.mode != "ems" && config.mode != "disk" &&
       config.mode != "dos" && config.mode != "kitty"))
    return soak::Usage();
  signal(SIGPIPE, SIG_IGN);
  return soak::Soak(config).run();
}
