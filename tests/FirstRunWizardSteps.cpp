#include "FirstRunWizardSteps.h"

namespace firstrunwizard {

std::string WizardWindowOnScreen()
{
    std::string found = testsupport::CommandOutput(
        "xdotool search --onlyvisible --name '^Configuration Wizard for Kestrilog$' "
        "2>/dev/null | head -1");
    if (!found.empty())
        found.pop_back();
    return found;
}

bool ActivateWizard()
{
    return testsupport::WaitFor(
        [] {
            // wx keeps calling a hidden and shown again window active until
            // the focus moves: the window manager must name it too.
            const std::string window = WizardWindowOnScreen();
            if (window.empty())
                return false;
            if (Wizard() && Wizard()->IsActive() &&
                testsupport::ActiveWindow() == std::stoul(window))
                return true;
            testsupport::RunCommand("xdotool windowactivate --sync " + window + " >/dev/null 2>&1");
            return false;
        },
        testsupport::defaultWait);
}

} // namespace firstrunwizard
