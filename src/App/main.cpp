#include "App/MyApp.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv)
{
    // The usage, or what is wrong with a switch, needs no display: told
    // before the toolkit looks for one.
    if (const std::optional<int> status = MyApp::AnswerWithoutDisplay(argc, argv))
        return *status;
    return wxEntry(argc, argv);
}
