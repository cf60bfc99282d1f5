/*
 * Runs Application subclasses through execute() and checks how each way of ending (a quit request,
 * a failing service initialise, an exception or a non-exception thrown from start(), a failing
 * service shutdown) shows up in the exit code, the logs, stderr and a message box. In every case
 * the Mainframe must be gone afterwards and the services shut down in reverse order of start.
 * TracedService appends its init, shut and destructor steps to a trace string the test owns and
 * compares. Message boxes go to record_box through set_message_box_shower, and the previous shower
 * is put back at the end. A last test feeds system event codes and watches the activation signal
 * and the Mainframe's tasks.
 */
#include "engine/base/application.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/mainframe.h"
#include "engine/base/service.h"
#include "engine/host/system/error_box.h"
#include "engine/host/system/quit_queue.h"
#include "log_capture.h"
#include "manual_clock.h"
#include "tests/host/system/scoped_env.h"
#include "traced_service.h"

namespace kq {
namespace {

using testing::HasSubstr;
using test::TracedService;

// Each shown box as "caption|text". It is global because the shower is a plain function with no
// captured state, so each case clears it first.
std::vector<std::string> g_boxes;

void record_box(const std::string& caption, const std::string& text)
{
    g_boxes.push_back(caption + "|" + text);
}

// A product with two services; a service, its start or its shutdown can be made to fail.
class TestApplication : public Application
{
public:
    // Each value picks one failure point: the first service's shutdown, the second's initialise,
    // or a throw from start() of a std::runtime_error or of a plain int.
    enum class Failure { none, initialize_error, start_error, start_unknown, shutdown_error };

    TestApplication(Failure failure, std::string& trace)
        : Application("KQ", "Test", "1.0"), m_failure(failure), m_trace(trace)
    {
    }

    void start() override
    {
        Application::start();
        // The first service starts before the second, so a good shutdown traces "shut second
        // ~second shut first ~first ".
        start_service(new TracedService("first", m_trace,
                                        {.shutdown = m_failure == Failure::shutdown_error}));
        start_service(new TracedService("second", m_trace,
                                        {.initialize = m_failure == Failure::initialize_error}));
        if (m_failure == Failure::start_error)
            throw std::runtime_error("start failed");
        if (m_failure == Failure::start_unknown)
            throw 7;
        // Only reached when start() did not throw. The one-shot task posts a quit once the run
        // begins, so the success case leaves through the ordinary quit path with exit code 0.
        Mainframe::add_task([] { host::post_quit(); }, 0, 100, Mainframe::run_once);
    }

    void shutdown() override
    {
        // Drops the Mainframe's tasks before the base shutdown runs.
        Mainframe::unregister_all();
        Application::shutdown();
    }

private:
    Failure m_failure;
    // A reference to the caller's string, which must outlive the application.
    std::string& m_trace;
};

TEST(ApplicationTest, ExecuteEndsEveryWayInAnOrderlyShutdown)
{
    using Failure = TestApplication::Failure;
    struct Case
    {
        const char* title;
        Failure failure;
        int exit_code;
        const char* trace;
        const char* last_line;
        // The expectations branch on this: an empty text selects the success checks.
        const char* error_text;  // empty: no error box
    };
    const Case cases[] = {
        {"a quit request", Failure::none, 0, "shut second ~second shut first ~first ",
         "Shutdown done.", ""},
        // A service that failed to initialise stays registered and is shut down too.
        {"a failing initialise", Failure::initialize_error, 1,
         "shut second ~second shut first ~first ", "Emergency shutdown completed.",
         "initialize failed"},
        {"a failing start", Failure::start_error, 1, "shut second ~second shut first ~first ",
         "Emergency shutdown completed.", "start failed"},
        {"a thrown value that is no exception", Failure::start_unknown, 1,
         "shut second ~second shut first ~first ", "Emergency shutdown completed.",
         "Unknown error"},
        // The product's shutdown, the emergency shutdown and the Mainframe's end each try it.
        {"a failing shutdown", Failure::shutdown_error, 1,
         "shut second ~second shut first shut first shut first ~first ",
         "Emergency shutdown failed.", "shutdown failed"},
    };
    // As on a desktop: the error shows in a message box too, recorded here so that none
    // waits for a click.
    test::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    test::ScopedEnv display("DISPLAY", ":0");
    // The previous shower is kept so it can be put back after all cases.
    const host::MessageBoxShower sdl_box = host::set_message_box_shower(record_box);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh clock, log capture and trace per case, so nothing carries over between cases.
        test::ManualClock clock;
        test::LogCapture logs;
        std::string trace;
        TestApplication application(c.failure, trace);
        g_boxes.clear();
        // Stderr is captured across execute() because the error text is printed there as well as
        // boxed.
        testing::internal::CaptureStderr();
        application.execute();
        const std::string error_box = testing::internal::GetCapturedStderr();
        // Only the shutdown order matters here.
        trace.erase(0, trace.find("shut"));

        EXPECT_EQ(application.exit_code(), c.exit_code);
        // execute() must destroy the Mainframe on every path, failing or not.
        EXPECT_EQ(Mainframe::instance(), nullptr);
        EXPECT_EQ(trace, c.trace);
        const std::string log = logs.text("application");
        // Only the prefix of the seed line is checked, as its value is not fixed.
        EXPECT_THAT(log, HasSubstr("Starting Test...\nVersion 1.0\nPersonal dir \"\"\nRandom seed is "));
        EXPECT_THAT(log, HasSubstr(std::string("\n") + c.last_line + "\n"));
        if (*c.error_text) {
            EXPECT_THAT(log, HasSubstr(std::string("\nFailed! Problem: ") + c.error_text + "\n"));
            EXPECT_THAT(logs.text("error"), HasSubstr(std::string("\n") + c.error_text + "\n"));
            EXPECT_EQ(error_box, std::string("KQ debug message\nApplication error: ") + c.error_text
                                     + "\nPlease contact support.\n");
            EXPECT_EQ(g_boxes, std::vector<std::string>{std::string("KQ debug message|Application error: ") +
                                                        c.error_text + "\nPlease contact support."});
        } else {
            EXPECT_THAT(log, HasSubstr("\nStarted done.\n\nRunning...\nCompleted done.\n\n"
                                       "Shuting down...\nShutdown done.\n"));
            EXPECT_EQ(error_box, "");
            EXPECT_TRUE(g_boxes.empty());
        }
    }
    host::set_message_box_shower(sdl_box);
}

// A quit asked for during a slow start must not wait for the whole start, nor skip the
// shutdown of what did start.
TEST(ApplicationTest, AQuitDuringTheStartEndsItAtTheNextServiceInOrder)
{
    test::ManualClock clock;
    test::LogCapture logs;
    std::string trace;
    struct QuittingApplication : Application
    {
        explicit QuittingApplication(std::string& trace) : Application("KQ", "Test", "1.0"), trace(trace) {}
        void start() override
        {
            Application::start();
            start_service(new TracedService("first", trace));
            // The expected trace shows the second service constructed and destroyed without an
            // init, and "started all " never written: the rest of start() is abandoned.
            host::post_quit();  // as a SIGTERM arriving now
            start_service(new TracedService("second", trace));
            trace += "started all ";
        }
        void shutdown() override
        {
            Mainframe::unregister_all();
            Application::shutdown();
        }
        std::string& trace;
    } application(trace);
    application.execute();
    // Drains quit requests still pending so they do not reach later tests.
    while (host::take_quit()) {
    }

    EXPECT_EQ(application.exit_code(), 0);
    EXPECT_EQ(Mainframe::instance(), nullptr);
    EXPECT_EQ(trace, "init first ~second shut first ~first ");
    EXPECT_THAT(logs.text("application"),
                HasSubstr("\nStart interrupted by a quit request.\n\nShuting down...\nShutdown done.\n"));
    EXPECT_THAT(logs.text("application"), testing::Not(HasSubstr("Running...")));
}

TEST(ApplicationTest, SystemEventsReachTheActivationSignalAndTheMainframe)
{
    std::string trace;
    TestApplication application(TestApplication::Failure::none, trace);
    EXPECT_EQ(Application::instance(), &application);
    std::string emitted;
    application.on_activation().connect([&emitted](bool active) { emitted += active ? "on " : "off "; },
                                     &emitted);
    // No execute() here, so the Mainframe is created and destroyed by hand around the events.
    Mainframe::create();
    Mainframe::add_task([] {}, 0, 10, Mainframe::periodic);
    // Only two of these codes reach the signal, active then inactive. After them the Mainframe
    // reports no work even though a periodic task was added.
    for (int code : {2, 3, 0, 4, 1})
        application.on_system_event(code);
    EXPECT_EQ(emitted, "on off ");
    EXPECT_FALSE(Mainframe::has_work());
    Mainframe::destroy();
}

}
}
