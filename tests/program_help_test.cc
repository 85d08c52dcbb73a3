// The help of each program, written once for every platform, as each platform shows
// it: every form marker resolved, every line, the options' lines too, within an
// 80-column terminal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/program_options.h"
#include "core/text.h"
#include "faketool/fake_tool_program.h"
#include "monitor/monitor_program.h"
#include "setter/setter_program.h"

namespace tav {
namespace {

// Collects what a program writes to its standard output, so that both tests can compare it as one
// string; error text is dropped. The first test feeds short strings to write_help_text and
// compares the results exactly, style by style. The second builds the full help of three programs
// in all three styles and checks properties that hold for each of the nine texts.
struct CapturedOutput : ProgramOutput {
  std::string output;
  void write_output(std::string_view text) override { output += text; }
  void write_error(std::string_view) override {}
};

TEST(ProgramHelpTest, EachFormMarkerShowsTheFormOfTheStyle) {
  // A marker without its closing braces swallows the rest of the text, so "cut {{x||y" leaves "cut
  // ". An empty form shows nothing, and a third form changes neither of these two styles.
  const struct {
    const char* help;
    const char* posix;
    const char* dos;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"a {{x||Y}} b", "a x b", "a Y b"},
      {"{{||only DOS}}{{only POSIX||}}", "only POSIX", "only DOS"},
      {"(--node N | --dropfile PATH){{ A|| B}}", "(--node N | --dropfile PATH) A",
       "(--node N | --dropfile PATH) B"},
      {"cut {{x||y", "cut ", "cut "},
      {"a {{x||Y||w}} b", "a x b", "a Y b"},
      {"{{||||only Windows}}", "", ""},
  };
  for (const auto& c : cases) {
    // write_output appends, so each style needs a fresh object; a shared one would still hold the
    // previous text.
    CapturedOutput posix;
    write_help_text(posix, c.help, OptionStyle::posix);
    EXPECT_EQ(posix.output, c.posix) << c.help;
    CapturedOutput dos;
    write_help_text(dos, c.help, OptionStyle::dos);
    EXPECT_EQ(dos.output, c.dos) << c.help;
  }
  // The Windows style shows the DOS form, or the third where there is one.
  const struct {
    const char* help;
    const char* windows;
  } windows_cases[] = {
      {"a {{x||Y}} b", "a Y b"},
      {"a {{x||Y||w}} b", "a w b"},
      {"{{||||only Windows}}", "only Windows"},
  };
  for (const auto& c : windows_cases) {
    CapturedOutput windows;
    write_help_text(windows, c.help, OptionStyle::windows);
    EXPECT_EQ(windows.output, c.windows) << c.help;
  }
}

TEST(ProgramHelpTest, EveryProgramsHelpIsWholeAndFitsInEachStyle) {
  for (const OptionStyle style : {OptionStyle::posix, OptionStyle::dos, OptionStyle::windows}) {
    for (const ProgramDescription& description :
         {kMonitorProgram, kSetterProgram, kFakeToolProgram}) {
      const ProgramCall program = program_call(description, style);
      CapturedOutput streams;
      write_help_text(streams, program.help_head, style);
      Text<2048> options;
      append_option_help(options.sink(), program.rules);
      // The option lines join the head directly, without passing through write_help_text, so a
      // marker left in them stays visible to the searches below.
      streams.output += options.view();
      write_help_text(streams, program.help_tail, style);
      EXPECT_NE(streams.output.find(program.name), std::string::npos) << streams.output;
      EXPECT_EQ(streams.output.find("{{"), std::string::npos) << streams.output;
      EXPECT_EQ(streams.output.find("}}"), std::string::npos) << streams.output;
      std::istringstream lines(streams.output);
      for (std::string line; std::getline(lines, line);) {
        // The size counts bytes without the newline that getline removes: 80 pass, 81 fail.
        EXPECT_LE(line.size(), 80u) << program.name << ": " << line;
      }
    }
  }
}

}  // namespace
}  // namespace tav
