#pragma once

// The user's web browser, as the desktop's opener (xdg-open) finds it through
// $BROWSER, replaced for the test process and the programs it starts by a
// script that records the addresses it is asked to open.

#include <filesystem>
#include <string>
#include <vector>

class BrowserRecorder
{
public:
    // The record goes into `folder`.
    explicit BrowserRecorder(const std::filesystem::path& folder);

    // The addresses opened so far, in order.
    std::vector<std::string> Pages() const;
    // Whether `address` has been opened.
    bool Opened(const std::string& address) const;
    // Waits (with a deadline) until `address` has been opened.
    bool WaitForPage(const std::string& address) const;
    // The environment entries that make a started program use the recorder.
    std::vector<std::string> Environment() const;

private:
    std::filesystem::path log;
};
