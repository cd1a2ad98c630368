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

bool WizardIsActive()
{
    // wx keeps calling a hidden and shown again window active until the
    // focus moves: the window manager must name it too.
    const std::string window = WizardWindowOnScreen();
    return !window.empty() && Wizard() && Wizard()->IsActive() &&
           testsupport::ActiveWindow() == std::stoul(window);
}

bool ActivateWizard()
{
    return testsupport::WaitFor(
        [] {
            if (WizardIsActive())
                return true;
            const std::string window = WizardWindowOnScreen();
            if (!window.empty())
                testsupport::RunCommand("xdotool windowactivate --sync " + window +
                                        " >/dev/null 2>&1");
            return false;
        },
        testsupport::defaultWait);
}

} // namespace firstrunwizard
