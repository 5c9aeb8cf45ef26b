/*
 * Death tests drive a checked call through PAL::BeginCheckedCall and PAL::EndCheckedCall. They
 * expect a failure to print the call, enclosing function, file and line to stderr and to end the
 * process, with the failed call's error code as exit status, or 1 when that code is 0; a success
 * must end nothing. The message-box tests run headless and expect every button set to print title
 * and text to stderr and return its default answer. The last test expects the headless switch to
 * follow ENGINE_HEADLESS and the presence of DISPLAY or WAYLAND_DISPLAY.
 */
#include "pal/PAL_ErrorReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace error_report_test
{

// Runs in the death-test child: no display, so nothing waits for a click.
void GoHeadless()
{
    // Clearing both display variables makes the child headless even if ENGINE_HEADLESS were
    // ignored, since the last test expects no screen to mean headless.
    setenv("ENGINE_HEADLESS", "1", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

void FailOpen()
{
    GoHeadless();
    PAL::BeginCheckedCall("open", "Loader::ReadTable", 41, "Loader_Table");
    const int fd = open("/nonexistent/brillow/table.bin", O_RDONLY);
    PAL::EndCheckedCall(fd < 0);
}

void FailWithoutCode()
{
    GoHeadless();
    PAL::BeginCheckedCall("CreateSurface", "Renderer::Begin", 9, "Renderer_Begin");
    // Failure is claimed without any call having set an error. The report must say error 0 and the
    // process must exit with 1, because an exit code of 0 would read as success.
    PAL::EndCheckedCall(true);
}

TEST(ErrorReportDeathTest, FailedCallReportsAndExitsWithItsCode)
{
    // The threadsafe style runs the child as a fresh run of the test binary rather than forking
    // the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        FailOpen(), ::testing::ExitedWithCode(ENOENT),
        ::testing::HasSubstr("Error: The \"open\" function failed with error 2: No such file or directory\n"
                             "Enclosing Function: Loader::ReadTable\n"
                             "File: Loader_Table\n"
                             "Line: 42\n"));
}

TEST(ErrorReportDeathTest, FailureWithoutErrorCodeStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        FailWithoutCode(), ::testing::ExitedWithCode(1),
        ::testing::HasSubstr("The \"CreateSurface\" function failed with error 0: Unknown error\n"
                             "Enclosing Function: Renderer::Begin\nFile: Renderer_Begin\nLine: 10\n"));
}

TEST(ErrorReport, SuccessfulCallGoesOn)
{
    PAL::BeginCheckedCall("open", "Test", 1, "Test");
    errno = EINVAL; // a stale code without a failure reports nothing
    PAL::EndCheckedCall(false);
    SUCCEED();
}

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { setenv("ENGINE_HEADLESS", "1", 1); }
};

TEST_F(MessageBoxTest, HeadlessBoxPrintsAndReturnsTheDefaultAnswerOfEachSet)
{
    struct Case
    {
        std::int32_t buttons;
        std::int32_t answer;
    };
    // Unknown button values, 0 and 12345 here, are expected to fall back to the plain OK answer.
    const Case cases[] = {
        {PAL::ButtonsOk, PAL::AnswerOk},
        {PAL::ButtonsOkCancel, PAL::AnswerOk},
        {PAL::ButtonsAbortRetryIgnore, PAL::AnswerAbort},
        {PAL::ButtonsYesNoCancel, PAL::AnswerYes},
        {PAL::ButtonsYesNo, PAL::AnswerYes},
        {PAL::ButtonsRetryCancel, PAL::AnswerRetry},
        {PAL::ButtonsCancelTryContinue, PAL::AnswerCancel},
        {0, PAL::AnswerOk},
        {12345, PAL::AnswerOk},
    };
    EXPECT_TRUE(PAL::IsHeadless());
    for (const Case& c : cases)
    {
        // Capturing around each call checks that every set prints the same single line, title then
        // text, whatever its buttons.
        testing::internal::CaptureStderr();
        EXPECT_EQ(PAL::ShowMessageBox("Script Error", "line 3: unexpected symbol", PAL::KindError, c.buttons),
                  c.answer)
            << "buttons " << c.buttons;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Script Error: line 3: unexpected symbol\n");
    }
}

TEST_F(MessageBoxTest, HeadlessWhenAskedOrWithoutAScreen)
{
    const char* display = std::getenv("DISPLAY");
    // Copies are kept because setenv may overwrite the storage that getenv returned.
    const std::string saved = display != nullptr ? display : "";
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = wayland != nullptr ? wayland : "";

    // DISPLAY is forced so the first two checks depend only on ENGINE_HEADLESS: neither "0" nor an
    // empty value counts as asking for headless.
    setenv("DISPLAY", ":99", 1);
    setenv("ENGINE_HEADLESS", "0", 1);
    EXPECT_FALSE(PAL::IsHeadless());
    setenv("ENGINE_HEADLESS", "", 1);
    EXPECT_FALSE(PAL::IsHeadless());
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(PAL::IsHeadless());

    // Headless is put back to 1, as SetUp left it. Each display variable is restored only when it
    // existed before.
    setenv("ENGINE_HEADLESS", "1", 1);
    if (display != nullptr)
    {
        setenv("DISPLAY", saved.c_str(), 1);
    }
    if (wayland != nullptr)
    {
        setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    }
}

} // namespace error_report_test
