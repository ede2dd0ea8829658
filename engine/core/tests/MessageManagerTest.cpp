/*
 * Checks the HTML log: the exact bytes of the page, the history kept in memory, where the file
 * lands, when lines reach the disk, and the exceptions that carry messages. A message enters the
 * history whether or not a file is written; in the file it is escaped, coloured by kind and
 * followed by closing tags that the next write replaces. Expected pages are put together from
 * Header, the messages and either kClosing, while the log is alive, or Footer, once it has been
 * destroyed.
 */
#include "engine/core/MessageManager.h"

#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "platform/system/System.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <regex>

using namespace Kestrix;

namespace {

const std::string kWhite = "<FONT color=\"#FFFFFF\">";
const std::string kGreen = "<FONT color=\"#00FF00\">";

// The header and closing banner carry the local time; tests compare "DATE".
std::string WithoutDates(const std::string& html) {
    // The day may be padded with a space, hence [ 0-9] for its first digit. The label before the
    // date is captured and put back by $1, so header and banner can still be told apart.
    static const std::regex date("(Log(?: end)?: )[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
    return std::regex_replace(html, date, "$1DATE");
}

// What ends the page while the program runs.
const std::string kClosing = "</FONT></BODY></HTML>";

std::string Header(const std::string& name) {
    // White is opened twice: the second tag belongs to the row of signs and is closed at once, the
    // first stays open for the whole page and is closed by kClosing or Footer.
    return "<HTML><HEAD><TITLE>" + name + " Log</TITLE></HEAD><BODY bgcolor=\"#000000\">" + kWhite + kWhite +
           "======== </FONT>" + kGreen + name + " Log: DATE</FONT>" + kWhite + " ========<BR><BR></FONT>";
}

std::string Footer(const std::string& name) {
    return kWhite + "<BR>======== </FONT>" + kGreen + name + " Log end: DATE</FONT>" + kWhite +
           " ========<BR></FONT></FONT></BODY></HTML>";
}

}  // namespace

TEST(MessageManager, ColorHelpers) {
    EXPECT_EQ(ColorToHtml(1, 1, 1), L"#FFFFFF");
    EXPECT_EQ(ColorToHtml(0, 0, 0), L"#000000");
    // Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 127 = 7F, and 0.25 * 255 = 63.75
    // gives 63 = 3F.
    EXPECT_EQ(ColorToHtml(0.5f, 0.5f, 0.5f), L"#7F7F7F");
    EXPECT_EQ(ColorToHtml(1, 0, 0.25f), L"#FF003F");
    // Values outside 0 to 1 are clamped, so 2 becomes FF and -1 becomes 00.
    EXPECT_EQ(ColorToHtml(2, -1, 1), L"#FF00FF");
    // A gap of 0.00005 counts as the same colour, one of 0.0002 does not.
    EXPECT_FALSE(ColorsDiffer({1, 1, 1}, {1, 1, 0.99995f}));
    EXPECT_TRUE(ColorsDiffer({1, 1, 1}, {1, 1, 0.9998f}));
    EXPECT_EQ(FontTag({0, 1, 0}), L"<FONT color=\"#00FF00\">");
}

// The exact bytes of every message kind, from header to closing banner.
TEST(MessageManager, WritesEveryKind) {
    TestSupport::TempDir dir;
    const std::wstring folder = FromUtf8(dir.Path());
    {
        // The third argument turns the file on, the fourth makes the log close it after each
        // write.
        MessageManager log(L"Game", L"game-log", true, false, folder);
        EXPECT_EQ(log.GetPath(), folder + L"\\game-log.html");
        log.AddMessage(L"plain");
        log.AddMessage(L"hi", MessageHighlight);
        log.Warning(L"careful");
        log.Error(L"bad");
        log.AddMessage(L"fatal", MessageFatal);
        // A kind the log does not know is written like plain text, with no colour tag.
        log.AddMessage(L"odd kind", 17);
        log.AddMessage(L"");
        log.AddMessage(L"a\nb");
        // Ampersands are escaped even where they already begin an entity; otherwise the page would
        // show something other than what was logged.
        log.AddMessage(L"<b>&amp;</b>");
        // A character outside code page 1252 is dropped from the page, not replaced by '?'.
        log.AddMessage(L"caf\u00E9 \u0416!");
        // Abort writes its line before it throws, and the log stays usable: the closing banner
        // still follows when the block ends.
        EXPECT_THROW(log.Abort(L"stop"), FatalError);
    }
    // Warning and Error add a break in front and an exclamation mark behind. AddMessage with
    // MessageFatal changes only the colour.
    const std::string expected =
        Header("Game") + "plain<BR>" + kGreen + "hi<BR></FONT>" + "<FONT color=\"#7F7F7F\"><BR>careful!<BR></FONT>" +
        "<FONT color=\"#FF0000\"><BR>bad!<BR></FONT>" + "<FONT color=\"#FF0000\">fatal<BR></FONT>" +
        "odd kind<BR>" + "<BR>" + "a<BR>b<BR>" + "&lt;b&gt;&amp;amp;&lt;/b&gt;<BR>" + "caf\xE9 !<BR>" +
        "<FONT color=\"#FF0000\">PROGRAM ABORTING: stop<BR><BR></FONT>" + Footer("Game");
    EXPECT_EQ(WithoutDates(TestSupport::ReadFile(dir.File("game-log.html"))), expected);
}

TEST(MessageManager, HistoryAndAbort) {
    // With the file turned off, the history alone records what was logged.
    MessageManager log(L"Game", L"", false, false, L"");
    log.AddMessage(L"");
    log.Warning(L"w");
    log.AddMessage(L"\u0416", MessageHighlight);
    try {
        log.Abort(L"no device");
        FAIL() << "Abort returned";
    } catch (const FatalError& error) {
        // The exception carries the bare reason; the "PROGRAM ABORTING" prefix and the line end go
        // only to the history entry.
        EXPECT_EQ(error.GetMessage(), L"no device");
    }
    const auto& history = log.GetHistory();
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0]->text, L"");
    EXPECT_EQ(history[1]->text, L"\nw!");
    EXPECT_EQ(history[1]->kind, MessageWarning);
    // The history keeps the wide text whole, including the character that the page leaves out.
    EXPECT_EQ(history[2]->text, L"\u0416");
    EXPECT_EQ(history[3]->text, L"PROGRAM ABORTING: no device\n");
    EXPECT_EQ(history[3]->kind, MessageFatal);
    log.ClearHistory();
    EXPECT_TRUE(log.GetHistory().empty());
    EXPECT_EQ(Error().GetMessage(), L"Unknown error");
}

TEST(MessageManager, CloseAfterEachWriteTruncatesThenAppends) {
    TestSupport::TempDir dir;
    dir.Write("run.html", "an older log that must go");
    const std::wstring folder = FromUtf8(dir.Path());
    {
        MessageManager log(L"G", L"run", true, true, folder);
        // Already a complete page before the first message, with the older text gone.
        EXPECT_EQ(WithoutDates(dir.Read("run.html")), Header("G") + kClosing);
        log.AddMessage(L"one");
        // Removing the file between writes is survived: the next write starts a new one.
        ASSERT_TRUE(Platform::RemoveFile(dir.File("run.html")));
        log.AddMessage(L"two");
        // No header here: that was written once, when the log was created, and went with the
        // removed file.
        EXPECT_EQ(dir.Read("run.html"), "two<BR>" + kClosing);
    }
    EXPECT_EQ(WithoutDates(dir.Read("run.html")), "two<BR>" + Footer("G"));
}

// Each line reaches the file as it is logged, and a reader (or a program
// killed now) finds a whole page, its tags closed; at the end the closing
// banner stands where the closing tags were, as in a log read only then.
TEST(MessageManager, EveryLineIsOnDiskInAClosedPageWhileRunning) {
    for (bool closeAfterEachWrite : {false, true}) {
        SCOPED_TRACE(closeAfterEachWrite ? "closed after each write" : "kept open");
        TestSupport::TempDir dir;
        const std::wstring folder = FromUtf8(dir.Path());
        {
            MessageManager log(L"G", L"run", true, closeAfterEachWrite, folder);
            EXPECT_EQ(WithoutDates(dir.Read("run.html")), Header("G") + kClosing);
            log.AddMessage(L"one");
            log.Error(L"two");
            // The closing tags stand once, at the very end, so the second message must have been
            // written over those left behind by the first.
            EXPECT_EQ(WithoutDates(dir.Read("run.html")),
                      Header("G") + "one<BR><FONT color=\"#FF0000\"><BR>two!<BR></FONT>" + kClosing);
        }
        EXPECT_EQ(WithoutDates(dir.Read("run.html")),
                  Header("G") + "one<BR><FONT color=\"#FF0000\"><BR>two!<BR></FONT>" + Footer("G"));
    }
}

TEST(MessageManager, PathRules) {
    TestSupport::TempDir dir;
    const std::wstring folder = FromUtf8(dir.Path());
    {
        MessageManager disabled(L"Game", L"", false, false, folder);
        disabled.AddMessage(L"x");
        EXPECT_EQ(disabled.GetHistory().size(), 1u);
        // Checked while the log is alive and again after its end, since the closing banner must
        // not create a file either.
        EXPECT_TRUE(Platform::ListFolder(dir.Path()).empty());
    }
    EXPECT_TRUE(Platform::ListFolder(dir.Path()).empty());
    {
        // The name stands in for an empty log name.
        MessageManager named(L"Named", L"", true, false, folder);
        EXPECT_EQ(named.GetPath(), folder + L"\\Named.html");
    }
    EXPECT_TRUE(Platform::FileExists(dir.File("Named.html")));
    {
        // Without a folder the log name is the file name itself, no ".html" added.
        const std::wstring absolute = folder + L"\\plain.txt";
        MessageManager bare(L"Game", absolute, true, false, L"");
        EXPECT_EQ(bare.GetPath(), absolute);
    }
    EXPECT_TRUE(Platform::FileExists(dir.File("plain.txt")));
    {
        // A relative name lands in the executable's folder.
        MessageManager relative(L"Game", L"rel.log", false, false, L"");
        (void)relative;
        // A folder that does not exist must neither throw nor stop the history from filling.
        MessageManager missing(L"Game", L"x", true, false, folder + L"\\no\\such\\folder");
        missing.AddMessage(L"kept");
        EXPECT_EQ(missing.GetHistory().size(), 1u);
    }
}

TEST(MessageManager, RelativeNameLandsBesideTheProgram) {
    const std::string exe = Platform::ExecutablePath();
    // The platform layer uses "/" while GetPath reports "\", so the same place is spelled in both
    // ways below.
    const std::string native = exe.substr(0, exe.rfind('/')) + "/kx_relative_log_test";
    {
        MessageManager log(L"Game", L"kx_relative_log_test", true, false, L"");
        EXPECT_EQ(log.GetPath(), FromUtf8(exe.substr(0, exe.rfind('/'))) + L"\\kx_relative_log_test");
    }
    EXPECT_TRUE(Platform::FileExists(native));
    // The log lies outside any TempDir, so it has to be removed by hand. The checks above are
    // EXPECT, not ASSERT, so this line is reached even when they fail.
    Platform::RemoveFile(native);
}

TEST(MessageManager, ShorthandsNeedNoLog) {
    // With a null log published, the three calls below must simply return.
    TestSupport::ScopedGlobal<MessageManager> noLog(nullptr);
    LogMessageText(L"nobody listens");
    LogWarning(L"w");
    LogError(L"e");
    MessageManager log(L"Game", L"", false, false, L"");
    {
        TestSupport::ScopedGlobal<MessageManager> published(&log);
        LogWarning(L"w");
        LogError(L"e");
        LogMessageText(L"m", MessageHighlight);
    }
    // Three entries and not six: the calls made before this log was published left nothing in it.
    ASSERT_EQ(log.GetHistory().size(), 3u);
    EXPECT_EQ(log.GetHistory()[0]->kind, MessageWarning);
    EXPECT_EQ(log.GetHistory()[1]->text, L"\ne!");
    EXPECT_EQ(log.GetHistory()[2]->kind, MessageHighlight);
}

// Code behind a C library's callback catches std::exception; the message must
// survive as UTF-8, copies included, and a kind must still be told apart.
TEST(MessageManager, ErrorsAreStandardExceptionsWithAUtf8Message) {
    const std::wstring message = L"bad file \u00e9\u0416\U0001F600.png";
    try {
        throw FileError(message);
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "bad file \xC3\xA9\xD0\x96\xF0\x9F\x98\x80.png");
        // Catching by reference keeps the thrown type, so the cast can find it. ASSERT is needed
        // because the next line dereferences the result.
        ASSERT_NE(dynamic_cast<const FileError*>(&caught), nullptr);
        // Copies only the Error part of the FileError; the message must survive that.
        const Error copy = *dynamic_cast<const FileError*>(&caught);
        EXPECT_EQ(copy.GetMessage(), message);
        EXPECT_STREQ(copy.what(), caught.what());
        // Compares addresses, where STREQ compares text: the copy needs its own buffer, or what()
        // would dangle once the caught exception is gone.
        EXPECT_NE(copy.what(), caught.what());
    }
    EXPECT_STREQ(Error().what(), "Unknown error");
}
