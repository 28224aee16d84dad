// The terminal console's parts that can be checked without a terminal: the
// key decoder, the painter that turns the screen model into bytes for the
// terminal, and whole runs of the console with standard input a pipe and
// standard output a pseudo-terminal or a file (start, keys, end of input,
// every way out, and plain text where there is no terminal).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "console/ansi.h"
#include "console/key_decoder.h"
#include "console/screen.h"
#include "console/terminal_console.h"
#include "platform/way_out.h"

namespace kelimora {
namespace {

using namespace std::string_literals;

// Byte 0 and a PC key code, as the decoder delivers keys without a character.
std::string Ext(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) {
    s += '\0';
    s += char(c);
  }
  return s;
}

std::string Decode(std::string_view bytes, bool one_by_one) {
  KeyDecoder d;
  std::string keys;
  if (one_by_one) {
    for (char c : bytes) d.Feed(std::string_view(&c, 1), keys);
  } else {
    d.Feed(bytes, keys);
  }
  d.Finish(keys);
  return keys;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string keys;
};

const DecodeCase kDecodeCases[] = {
    {"Ascii", "Ab 1?", "Ab 1?"},
    {"TurkishLetters", "\u015f\u0131\u011f\u00e7\u00f6\u00fc \u015e\u0130\u011e\u00c7",
     "\xfe\xfd\xf0\xe7\xf6\xfc \xde\xdd\xd0\xc7"},
    {"EuroAndTypographicQuotes", "\u20ac\u201c\u201d", "\x80\x93\x94"},
    {"CharactersOutsideTheCodePageDropped", "a\u2713b\U0001F600c\u0100d", "abcd"},
    {"RawWindows1254BytesKept", "\xfe\xfd\xf0", "\xfe\xfd\xf0"},
    {"BrokenUtf8TakenAsRawBytes", "\xc5" "a\xe2\x82z", "\xc5" "a\xe2\x82z"},
    {"OverlongUtf8TakenAsRawBytes", "\xc0\xaf\xe0\x80\xaf", "\xc0\xaf\xe0\x80\xaf"},
    {"EnterIsCrOrLfOrCrLf", "a\rb\nc\r\nd\n\n\r\r", "a\rb\rc\rd\r\r\r\r"},
    {"BackspaceIs8", "\x7f\x08", "\x08\x08"},
    {"ControlKeysPassThrough", "\x01\x09\x1a", "\x01\x09\x1a"},
    {"ArrowsCsi", "\x1b[A\x1b[B\x1b[C\x1b[D", Ext({72, 80, 77, 75})},
    {"ArrowsSs3", "\x1bOA\x1bOB\x1bOC\x1bOD", Ext({72, 80, 77, 75})},
    {"HomeAndEndEveryForm", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     Ext({71, 79, 71, 79, 71, 79, 71, 79})},
    {"PageInsertDelete", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", Ext({73, 81, 82, 83})},
    {"F1ToF4Ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", Ext({59, 60, 61, 62})},
    {"F1ToF12Tilde",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"
     "\x1b[23~\x1b[24~",
     Ext({59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134})},
    {"F1ToF5LinuxConsole", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", Ext({59, 60, 61, 62, 63})},
    {"ModifiersIgnored", "\x1b[1;5A\x1b[3;2~\x1b[1;2P\x1b[15;3~", Ext({72, 83, 59, 63})},
    {"KeypadEnter", "\x1bOM", "\r"},
    {"UnknownSequencesDropped", "a\x1b[99~b\x1b[200~c\x1b[<0;1;2Md\x1b[Ze\x1b[?1;2cf",
     "abcdef"},
    {"LoneEscape", "\x1b", "\x1b"},
    {"EscapeBeforeAKey", "\x1bx\x1b\x1b[A", "\x1bx\x1b" + Ext({72})},
    {"EscapeBeforeEscapeAlone", "\x1b\x1b", "\x1b\x1b"},
    {"SequenceCutByAControlByte", "\x1b[1\r", "\r"},
    {"EscapeBracketAloneIsAltBracket", "\x1b[", "\x1b["},
    {"UnfinishedSequenceDropped", "a\x1b[1;", "a"},
    {"UnfinishedUtf8GivesItsBytes", "a\xc5", "a\xc5"},
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class KeyDecoderTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, DecodesWholeAndSplitAcrossReads) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Decode(c.bytes, false), c.keys);
  EXPECT_EQ(Decode(c.bytes, true), c.keys) << "fed one byte per read";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTest, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, WaitsForTheRestOfASequenceBeforeDelivering) {
  KeyDecoder d;
  std::string keys;
  for (std::string_view part : {"\x1b", "[", "1", "5", ";2"}) {
    d.Feed(part, keys);
    EXPECT_TRUE(d.pending()) << part;
    EXPECT_EQ(keys, "");
  }
  d.Feed("~\xc5", keys);
  EXPECT_EQ(keys, Ext({63}));
  EXPECT_TRUE(d.pending()) << "half a UTF-8 character";
  d.Feed("\x9f", keys);
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(keys, Ext({63}) + "\xfe");
}

// ---- Painter ---------------------------------------------------------------

std::string Paint(ansi::Painter& p, const Screen& s) {
  std::string out;
  p.Update(s, out);
  return out;
}

// A screen drawn once in yellow on cyan, cursor hidden, as the programs
// draw it; the painter has already sent it.
struct Painted {
  Painted() : screen(80, 25), painter(80, 25) {
    screen.TextColor(14);
    screen.TextBackground(3);
    screen.ClrScr();
    screen.SetCursorVisible(false);
    screen.GotoXY(25, 8);
    screen.Write("Kelimora");
    first = Paint(painter, screen);
  }
  std::string Update() { return Paint(painter, screen); }
  Screen screen;
  ansi::Painter painter;
  std::string first;
};

TEST(Painter, SendsEachCellOnceAndNothingWhenUnchanged) {
  Painted p;
  EXPECT_NE(p.first.find("\x1b[?25l"), std::string::npos);
  EXPECT_NE(p.first.find("\x1b[0;93;46m"), std::string::npos);
  EXPECT_NE(p.first.find("Kelimora"), std::string::npos);
  EXPECT_LT(p.first.size(), 80u * 25u + 200u) << "one byte per cell and little more";
  EXPECT_EQ(p.Update(), "");
  p.screen.GotoXY(25, 8);
  p.screen.Write("K");  // the same byte again: nothing changed
  EXPECT_EQ(p.Update(), "");
}

TEST(Painter, SendsOnlyTheChangedCellsWithShortMoves) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> change;
    std::string bytes;
  };
  const Case cases[] = {
      {"OneCell", [](Screen& s) { s.GotoXY(10, 5); s.Write("x"); }, "\x1b[5;10Hx"},
      {"RunOfCells", [](Screen& s) { s.GotoXY(10, 5); s.Write("xyz"); }, "\x1b[5;10Hxyz"},
      {"ShortGapRewritten", [](Screen& s) { s.GotoXY(10, 5); s.Write("x"); s.GotoXY(13, 5); s.Write("y"); },
       "\x1b[5;10Hx  y"},
      {"LongGapJumped", [](Screen& s) { s.GotoXY(10, 5); s.Write("x"); s.GotoXY(31, 5); s.Write("y"); },
       "\x1b[5;10Hx\x1b[20Cy"},
      {"NextRow", [](Screen& s) { s.GotoXY(1, 5); s.Write("x"); s.GotoXY(1, 6); s.Write("y"); },
       "\x1b[5Hx\x1b[6Hy"},
      {"HomeCell", [](Screen& s) { s.GotoXY(1, 1); s.Write("x"); }, "\x1b[Hx"},
      {"ColourChange", [](Screen& s) { s.TextColor(1); s.GotoXY(16, 17); s.Write("\xdf"); },
       "\x1b[17;16H\x1b[34m\xc3\x9f"},
      {"BackgroundChange", [](Screen& s) { s.TextBackground(4); s.GotoXY(2, 2); s.Write("x"); },
       "\x1b[2;2H\x1b[41mx"},
      {"AfterTheLastColumnTheCursorIsPlacedAgain",
       [](Screen& s) { s.GotoXY(80, 3); s.Write("x"); s.GotoXY(1, 4); s.Write("y"); },
       "\x1b[3;80Hx\x1b[4Hy"},
      {"CursorShown", [](Screen& s) { s.SetCursorVisible(true); s.GotoXY(40, 11); },
       "\x1b[11;40H\x1b[?25h"},
  };
  for (const Case& c : cases) {
    Painted p;
    c.change(p.screen);
    EXPECT_EQ(p.Update(), c.bytes) << c.name;
    EXPECT_EQ(p.Update(), "") << c.name;
  }
}

TEST(Painter, CursorMovesAreSentOnlyWhileItIsShown) {
  Painted p;
  p.screen.SetCursorVisible(true);
  p.screen.GotoXY(40, 11);
  p.Update();
  p.screen.Write("ab");
  EXPECT_EQ(p.Update(), "ab") << "the cursor already follows the typed text";
  p.screen.GotoXY(5, 5);
  EXPECT_EQ(p.Update(), "\x1b[5;5H");
  p.screen.SetCursorVisible(false);
  p.screen.GotoXY(6, 6);
  EXPECT_EQ(p.Update(), "\x1b[?25l");
  p.screen.GotoXY(7, 7);
  EXPECT_EQ(p.Update(), "");
}

TEST(Painter, MapsPcColoursToAnsi) {
  const int fg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  const int bg[8] = {40, 44, 42, 46, 41, 45, 43, 47};
  for (int c = 0; c < 16; ++c) {
    Screen s(4, 2);
    s.TextColor(c);
    s.TextBackground(c & 7);
    s.Write("x");
    ansi::Painter p(4, 2);
    std::string want = "\x1b[0;" + std::to_string(fg[c]) + ";" + std::to_string(bg[c & 7]) + "mx";
    std::string out = Paint(p, s);
    EXPECT_NE(out.find(want), std::string::npos) << "PC colour " << c << " sent " << testing::PrintToString(out);
  }
  Screen s(4, 2);
  s.TextColor(14 + 128);  // blinking yellow
  s.Write("x");
  ansi::Painter p(4, 2);
  EXPECT_NE(Paint(p, s).find("\x1b[0;93;40;5mx"), std::string::npos);
  s.TextColor(14);
  s.Write("y");
  EXPECT_EQ(Paint(p, s), "\x1b[25my");
}

TEST(Painter, ShowsBytesAsWindows1254InUtf8) {
  const std::pair<uint8_t, std::string> glyphs[] = {
      {223, "\u00df"}, {254, "\u015f"}, {253, "\u0131"}, {240, "\u011f"}, {221, "\u0130"},
      {128, "\u20ac"}, {'A', "A"},
      {1, " "}, {9, " "}, {26, " "}, {127, " "},  // control bytes show as blanks
      {0x81, "?"}, {0x9E, "?"},                  // unassigned bytes
      {0xAD, "-"},                                // the soft hyphen, which may take no column
  };
  for (const auto& [byte, text] : glyphs) {
    Screen s(4, 1);
    s.SetCursorVisible(false);
    s.GotoXY(2, 1);
    s.Put(byte);
    ansi::Painter p(4, 1);
    std::string out = Paint(p, s);
    EXPECT_EQ(out.substr(out.size() - text.size()), text) << int(byte);
  }
}

TEST(Painter, InvalidateClearsAndDrawsEverythingAgain) {
  Painted p;
  p.painter.Invalidate();
  std::string again = p.Update();
  EXPECT_EQ(again.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(again.find("\x1b[?25l"), std::string::npos) << "the cursor hidden again";
  EXPECT_NE(again.find("\x1b[0;93;46m"), std::string::npos);
  EXPECT_NE(again.find("Kelimora"), std::string::npos);
  EXPECT_GT(again.size(), 80u * 25u);
  EXPECT_EQ(p.Update(), "");
}

// ---- Whole runs of the terminal console ----------------------------------
// Each runs in a child process with standard input a pipe holding `input`
// and standard output a file, as when the programs are run with redirected
// input and output.

int g_cleanup_fd = -1;
void MarkCleanup() { (void)!write(g_cleanup_fd, "C", 1); }

struct ChildRun {
  int status = 0;      // as waitpid gives it
  std::string output;  // what the console sent to standard output
  std::string report;  // what the child wrote to its report pipe
  std::string cleanups;
};

std::string Slurp(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof(buf))) > 0) s.append(buf, size_t(n));
  return s;
}

// Runs `body` on a terminal console in a child process, with standard
// input a pipe holding `input`, and standard output a pseudo-terminal in
// raw mode (so that the bytes arrive as sent) or, with to_terminal false,
// a file.
ChildRun RunChild(const std::string& input, const std::function<void(TerminalConsole&, FILE* report)>& body,
                  bool to_terminal = true) {
  int out_fd = -1, out_child = -1;
  if (to_terminal) {
    out_fd = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(out_fd, 0);
    EXPECT_EQ(grantpt(out_fd), 0);
    EXPECT_EQ(unlockpt(out_fd), 0);
    out_child = open(ptsname(out_fd), O_RDWR | O_NOCTTY);
    EXPECT_GE(out_child, 0);
    termios raw;
    tcgetattr(out_child, &raw);
    cfmakeraw(&raw);
    tcsetattr(out_child, TCSANOW, &raw);
  } else {
    char path[] = "/tmp/kelimora-console-XXXXXX";
    out_child = mkstemp(path);
    EXPECT_GE(out_child, 0);
    unlink(path);
    out_fd = dup(out_child);
  }
  int in[2], report[2], cleanup[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(report), 0);
  EXPECT_EQ(pipe(cleanup), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    alarm(10);  // a console that hangs fails the test instead of stalling it
    dup2(in[0], 0);
    dup2(out_child, 1);
    close(out_fd);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);  // the terminate handler's message is expected noise
    close(in[0]);
    close(in[1]);
    close(report[0]);
    close(cleanup[0]);
    g_cleanup_fd = cleanup[1];
    FILE* rep = fdopen(report[1], "w");
    setvbuf(rep, nullptr, _IONBF, 0);
    TerminalConsole::SetCleanup(MarkCleanup);
    {
      std::unique_ptr<TerminalConsole> con = TerminalConsole::Start();
      body(*con, rep);
    }
    _exit(0);
  }
  close(in[0]);
  close(out_child);
  // The terminal's side is read while the child runs, so that it never
  // waits for room; it reads as ended (EIO) once the child has gone.
  ChildRun run;
  std::thread reader;
  if (to_terminal) reader = std::thread([&] { run.output = Slurp(out_fd); });
  (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  close(report[1]);
  close(cleanup[1]);
  run.report = Slurp(report[0]);
  run.cleanups = Slurp(cleanup[0]);
  waitpid(pid, &run.status, 0);
  if (to_terminal) {
    reader.join();
  } else {
    lseek(out_fd, 0, SEEK_SET);
    run.output = Slurp(out_fd);
  }
  close(out_fd);
  close(report[0]);
  close(cleanup[0]);
  return run;
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(TerminalConsole, PipedInputGivesKeysAndThenEndsTheKeySource) {
  ChildRun run = RunChild("ab\xc5\x9f\x1b[A\r\x1b", [](TerminalConsole& con, FILE* rep) {
    con.TextColor(14);
    con.TextBackground(3);
    con.ClrScr();
    con.GotoXY(25, 11);
    con.Write("Giris dosyasi: ");
    std::string text = con.ReadText();
    int escape = con.ReadKey();
    int after_end = con.ReadKey();
    bool pressed = con.KeyPressed();
    std::fprintf(rep, "text=%s escape=%d end=%d pressed=%d", text.c_str(), escape, after_end,
                 int(pressed));
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(run.report, "text=ab\xfe escape=27 end=-1 pressed=1");
  EXPECT_EQ(run.output.rfind(ansi::kTakeOver, 0), 0u) << "the terminal is taken over first";
  EXPECT_NE(run.output.find("Giris dosyasi: "), std::string::npos);
  EXPECT_NE(run.output.find("\x1b[11;40H\x1b[?25hab\xc5\x9f"), std::string::npos)
      << "the cursor shown after the prompt, the echo in UTF-8";
  EXPECT_TRUE(EndsWith(run.output, ansi::kGiveBack)) << "and given back last";
  EXPECT_EQ(run.cleanups, "C");
}

TEST(TerminalConsole, EveryWayOutGivesTheTerminalBackOnce) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    bool exited;    // ended by _exit / exit rather than killed by a signal
    int code;       // exit status or signal
  };
  const Case cases[] = {
      {"NormalEnd", [] {}, true, 0},
      // Killed by the signal itself, so that a shell loop around the
      // program sees the signal and stops.
      {"CtrlC", [] { raise(SIGINT); }, false, SIGINT},
      {"Terminated", [] { raise(SIGTERM); }, false, SIGTERM},
      {"HungUp", [] { raise(SIGHUP); }, false, SIGHUP},
      {"Fault", [] { raise(SIGSEGV); }, false, SIGSEGV},
      {"Abort", [] { std::abort(); }, false, SIGABRT},
      {"Terminate", [] { std::terminate(); }, false, SIGABRT},
      {"ExitWithoutDestructor", [] { std::exit(3); }, true, 3},
  };
  for (const Case& c : cases) {
    ChildRun run = RunChild("", [&](TerminalConsole& con, FILE*) {
      con.ClrScr();
      con.Write("x");
      con.Flush();
      c.leave();
    });
    if (c.exited) {
      ASSERT_TRUE(WIFEXITED(run.status)) << c.name;
      EXPECT_EQ(WEXITSTATUS(run.status), c.code) << c.name;
    } else {
      ASSERT_TRUE(WIFSIGNALED(run.status)) << c.name;
      EXPECT_EQ(WTERMSIG(run.status), c.code) << c.name;
    }
    EXPECT_TRUE(EndsWith(run.output, ansi::kGiveBack)) << c.name;
    EXPECT_EQ(run.output.find(ansi::kGiveBack), run.output.size() - ansi::kGiveBack.size())
        << c.name << ": given back once";
    EXPECT_EQ(run.cleanups, "C") << c.name;
  }
}

// Threads beside the main one (writing, backing memory, sorting) take no
// ending signal: a Ctrl-C or SIGTERM that came to one of them would run
// the step there while the main thread went on drawing over the terminal
// just given back. Faults stay with the thread that makes them.
TEST(WayOut, HelperThreadsLeaveTheEndingSignalsToTheMainThread) {
  sigset_t before, in_helper, after;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  way_out::HelperThread([&in_helper] { pthread_sigmask(SIG_SETMASK, nullptr, &in_helper); }).join();
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_TRUE(sigismember(&in_helper, sig)) << sig;
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << sig << ": the caller's mask is back";
  }
  EXPECT_FALSE(sigismember(&in_helper, SIGSEGV));
}

}  // namespace
}  // namespace kelimora

namespace kelimora {
namespace {

// With standard output a file or a pipe nothing is drawn and no escape
// sequence is sent; what the screen shows at the end comes out as lines.
TEST(TerminalConsole, OutputThatIsNoTerminalGetsTheLastPictureAsPlainLines) {
  ChildRun run = RunChild("a\xc5\x9f\r", [](TerminalConsole& con, FILE*) {
    con.TextColor(14);
    con.TextBackground(3);
    con.ClrScr();
    con.GotoXY(25, 9);
    con.Write("Kelimora 2.4.1");
    con.GotoXY(25, 11);
    con.Write("Giris dosyasi: ");
    con.ReadText();
    con.GotoXY(16, 17);
    con.Write(std::string(3, char(223)));
  }, /*to_terminal=*/false);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
  EXPECT_EQ(run.output, "Kelimora 2.4.1\nGiris dosyasi: a\xc5\x9f\n\xc3\x9f\xc3\x9f\xc3\x9f\n");
  EXPECT_EQ(run.cleanups, "C");
}

}  // namespace
}  // namespace kelimora
