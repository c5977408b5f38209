// Start-up and the closing sequence, end to end through the built program in a fresh folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "machine/default_palettes.h"
#include "machine/pc.h"
#include "show/show.h"
#include "tests/support/capture_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

// Show owns a fresh folder with a picture and a palette for it, runs the built program there and
// reads back the capture that the run wrote. The tests choose which files exist, then compare exit
// code, output streams and single capture records with the bytes they put in. The count of records
// tells which way a run went: 505 for a whole show, 252 for a run that only fades out. The
// keystroke test steps the machine in this process instead, since it must read the keyboard queue
// after the show has ended.
constexpr size_t kFadeRetraces = 252;
// A key given at retrace 0 waits through the fade-in and is noticed at the first path frame: 252 +
// 1 + 252 = 505.
constexpr size_t kShowWithKeyAtStart = 505;  // fade-in, one path frame, fade-out

struct Show {
  TempFolder folder;
  // The palette has to stay within 0 to 63: the DAC keeps six bits, and the first test compares
  // the captured DAC with these bytes unmasked.
  std::vector<uint8_t> palette = RandomBytes(768, 1, 63);
  std::vector<uint8_t> picture = RandomBytes(64000, 2);
  void WriteBoth() const {
    folder.Write("KORVELIN.PAL", palette);
    folder.Write("KORVELIN.BIN", picture);
  }
  // The arguments are taken by value because the capture option is appended to them, so a caller
  // that passes its own list still gets a capture.
  ProgramResult Run(std::vector<std::string> args = {"--headless", "--key-at", "0"}) const {
    args.push_back("--capture");
    args.push_back(folder.File("capture.raw"));
    return RunKorvelin(folder.Path(), args);
  }
  CaptureFile Capture() const { return CaptureFile(folder.File("capture.raw")); }
};

// Copies the colours out, since a record only points into the CaptureFile it came from and two
// vectors compare by content.
std::vector<uint8_t> DacOf(const CaptureRecord& record) {
  return std::vector<uint8_t>(record.dac, record.dac + 768);
}

}  // namespace

TEST(Startup, BothFilesShowThePictureAndEndWithTheClosingText) {
  Show show;
  show.WriteBoth();
  ProgramResult result = show.Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, ClosingOutput());
  EXPECT_EQ(result.err, "");
  CaptureFile capture = show.Capture();
  // Records() rounds down, so a last record cut short would go unnoticed in the count alone.
  ASSERT_TRUE(capture.Whole());
  ASSERT_EQ(capture.Records(), kShowWithKeyAtStart);
  CaptureRecord first = capture.Retrace(1);
  EXPECT_EQ(first.mode, 0x13);
  EXPECT_EQ(DacOf(first), std::vector<uint8_t>(768, 0));  // black until the fade-in loads
  EXPECT_EQ(DacOf(capture.Retrace(253)), show.palette);
  EXPECT_EQ(capture.Retrace(kShowWithKeyAtStart).mode, 0x13);  // text mode comes after
}

TEST(Startup, ClosingTextIsFourLinesWithAnEmptyThird) {
  std::string text = ClosingOutput();
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    lines.push_back(text.substr(at, end - at));
    // Stepping over CR LF puts the position at the end of the text after the last line, so the
    // loop stops without adding an empty fifth line.
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[2].empty());
  EXPECT_FALSE(lines[0].empty() || lines[1].empty() || lines[3].empty());
  EXPECT_EQ(std::string(ClosingText).back(), '$');
}

TEST(Startup, AMissingOrUnopenableFileClosesInTextModeAndFails) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; they get the Show
    // whose folder they fill as an argument.
    void (*prepare)(const Show&);
    const char* error;
  };
  const Case cases[] = {
      {"palette missing", [](const Show& s) { s.folder.Write("KORVELIN.BIN", s.picture); },
       "KORVELIN: cannot open KORVELIN.PAL\n"},
      {"picture missing", [](const Show& s) { s.folder.Write("KORVELIN.PAL", s.palette); },
       "KORVELIN: cannot open KORVELIN.BIN\n"},
      {"both missing: the picture is never tried", [](const Show&) {},
       "KORVELIN: cannot open KORVELIN.PAL\n"},
      {"a folder as the palette",
       [](const Show& s) { std::filesystem::create_directory(s.folder.File("KORVELIN.PAL")); },
       "KORVELIN: cannot open KORVELIN.PAL\n"},
      {"a FIFO as the picture",
       [](const Show& s) {
         s.folder.Write("KORVELIN.PAL", s.palette);
         // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
         // the program must refuse it rather than wait.
         mkfifo(s.folder.File("KORVELIN.BIN").c_str(), 0600);
       },
       "KORVELIN: cannot open KORVELIN.BIN\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show show;
    c.prepare(show);
    ProgramResult result = show.Run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, ClosingOutput());
    EXPECT_EQ(result.err, c.error);
    CaptureFile capture = show.Capture();
    // No fade-in and no path frame run here, so the capture holds the 252 retraces of the fade-out
    // alone.
    ASSERT_EQ(capture.Records(), kFadeRetraces);
    // The fade runs on the text screen: the first quarter load turns colours 0..63 black.
    EXPECT_EQ(capture.Retrace(1).mode, 0x03);
    EXPECT_EQ(DacOf(capture.Retrace(1)),
              std::vector<uint8_t>(DefaultTextColours().begin(), DefaultTextColours().end()));
    CaptureRecord last = capture.Retrace(kFadeRetraces);
    EXPECT_EQ(last.mode, 0x03);
    // 576 bytes are 192 colours of three bytes, so colours 192 to 255 are left out of this check.
    EXPECT_EQ(std::vector<uint8_t>(last.dac, last.dac + 576), std::vector<uint8_t>(576, 0));
    // Nothing of the picture may reach the screen, even where only the palette is missing and the
    // picture file is there.
    EXPECT_EQ(std::vector<uint8_t>(last.screen, last.screen + 64000),
              std::vector<uint8_t>(64000, 0));
  }
}

// Without a key a headless run never ends on its own: with neither a key nor a limit it is bad
// use before anything is written, and a show that waits for a key none gives stops.
TEST(Startup, WithoutAKeyAHeadlessRunStopsInsteadOfHanging) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--headless"}, "needs --key-at N or --max-retraces N"},
      {{"--headless", "--max-retraces", "100000"}, "waits for a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Show show;
    ProgramResult result = show.Run(c.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // Run asked for a capture in both cases, so its absence shows that a run stopped with code 2
    // leaves none behind.
    EXPECT_FALSE(std::filesystem::exists(show.folder.File("capture.raw")));
  }
}

TEST(Startup, ShortLongAndLowerCaseFilesLoadWhatTheyHold) {
  struct Case {
    const char* name;
    const char* palName;
    const char* binName;
    size_t palSize, binSize;
  };
  // Three palette bytes fill colour 0 alone. A picture of 32200 bytes ends 40 bytes past offset
  // 32160, so block 0 below still finds a byte and blocks 1 to 3 must read 0. The long files carry
  // 32 and 100 bytes more than the show has room for.
  const Case cases[] = {
      {"short files", "KORVELIN.PAL", "KORVELIN.BIN", 3, 32200},
      {"long files", "KORVELIN.PAL", "KORVELIN.BIN", 800, 64100},
      {"lower-case names", "korvelin.pal", "korvelin.bin", 768, 64000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show show;
    // Bytes above 63 too: the DAC keeps their low six bits.
    std::vector<uint8_t> palette = RandomBytes(c.palSize, 3);
    std::vector<uint8_t> picture = RandomBytes(c.binSize, 4);
    show.folder.Write(c.palName, palette);
    show.folder.Write(c.binName, picture);
    ProgramResult result = show.Run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    CaptureFile capture = show.Capture();
    ASSERT_EQ(capture.Records(), kShowWithKeyAtStart);
    std::vector<uint8_t> expected(768, 0);
    for (size_t i = 0; i < std::min<size_t>(768, palette.size()); ++i)
      expected[i] = palette[i] & 63;
    CaptureRecord frame = capture.Retrace(253);
    EXPECT_EQ(DacOf(frame), expected);
    // Zoom 51 on the centre: picture rows 100 to 103 fill screen rows 0-50, 51-101, ...
    for (int block = 0; block < 4; ++block) {
      // 32160 is row 100, column 160 (100 * 320 + 160). Block 1 therefore compares offset 32480
      // with the left pixel of screen row 51, and block 3 compares offset 33120 with that of row
      // 153.
      size_t offset = 32160 + 320 * block;
      uint8_t want = offset < picture.size() ? picture[offset] : 0;
      EXPECT_EQ(frame.screen[51 * block * 320], want) << "block row " << block;
    }
  }
}

TEST(Startup, TheClosingSequenceTakesOneKeystrokeOfSeveral) {
  for (int keys : {1, 3}) {
    Show show;
    show.WriteBoth();
    Pc pc(RunShow, show.folder.Path());
    pc.SetConsole([](ConsoleStream, std::string_view) {});
    // The keys are pushed before the first step, so all of them are already waiting at the first
    // check; with three pushed, two must be left at the end.
    for (int k = 0; k < keys; ++k) pc.keyboard().Push(0x3920);
    PcEvent event;
    while ((event = pc.Step()) == PcEvent::kRetrace) {
    }
    ASSERT_EQ(event, PcEvent::kExit);
    EXPECT_EQ(pc.Retraces(), kShowWithKeyAtStart);
    EXPECT_EQ(pc.keyboard().Count(), keys - 1);
  }
}
