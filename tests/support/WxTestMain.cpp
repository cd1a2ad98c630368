// Entry point of desktop test programs: a real wx application on the test
// display, then every GoogleTest test, then a clean shutdown.
#include "Platform/ModalActivation.h"
#include "Platform/WindowSizes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// An assertion of the toolkit or of ours fails the running test: its dialog
// would wait for an answer nobody gives until the run's deadline.
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                  const wxString& message)
{
    const std::string where = file.utf8_string();
    ADD_FAILURE_AT(where.c_str(), line)
        << "assertion in " << function << "(): " << cond << " " << message;
}

class TestApp : public wxApp
{
public:
    bool OnInit() override
    {
        // Modal log boxes would block a test run: log to stderr instead.
        delete wxLog::SetActiveTarget(new wxLogStderr());
        wxSetAssertHandler(FailOnAssert);
        // As the program does.
        platform::CreateTopLevelWindowsAtTheirSize();
        platform::ActivateModalWindows();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The program's waits for other programs that do their part in the end
    // (a paste's target fetching the clip, the window manager moving the
    // focus) last the common bound: on a loaded machine those programs may
    // wait for a processor longer than the program usually waits for them.
    // The programs the tests start inherit it.
    setenv("KESTRILOG_TEST_WAIT_FOR_OTHERS_MS",
           std::to_string(std::chrono::milliseconds(testsupport::defaultWait).count()).c_str(), 1);
    wxApp::SetInstance(new TestApp());
    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 2;
    }
    int rc = 0;
    {
        // The tests run the program's commands as the user's clicks and keys
        // would: their dialogs come with the keyboard.
        const platform::UserRequestScope asked;
        rc = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
