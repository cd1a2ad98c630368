// Entry point of desktop test programs: a real wx application on the test
// display, then every GoogleTest test, then a clean shutdown.
#include "Platform/WindowSizes.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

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
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp());
    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 2;
    }
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
